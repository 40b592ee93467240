// The properties of one screen layout item: what it is, its text, its place and size in pixels,
// its frame, alignment, font and colour. The layout editor opens it for a double-clicked item
// and for Insert Item; the caller turns the answer into Layout... commands.
#pragma once

#include <QDialog>
#include <string>
#include <string_view>

#include "definitions/layout_file.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace desktop {

class LayoutItemDialog : public QDialog {
 public:
  LayoutItemDialog(const definitions::LayoutItem& item, QWidget* parent);

  // The item as edited. Its text is spelt as a layout file spells it (a label without quotes);
  // the field reference of a field item is read by the caller's parse of ItemLine.
  [[nodiscard]] definitions::LayoutItem Item() const;
  // The item as one line of a layout file, without the leading tab.
  [[nodiscard]] std::string ItemLine() const;
  // The keywords of the item's properties, as LayoutProps takes them.
  [[nodiscard]] std::string Keywords() const;

 private:
  void ShowKind();

  QComboBox* kind_;
  QLineEdit* text_;
  QLineEdit* command_;
  QSpinBox* x_;
  QSpinBox* y_;
  QSpinBox* width_;
  QSpinBox* height_;
  QCheckBox* border_;
  QCheckBox* auto_size_;
  QComboBox* align_;
  QLineEdit* font_;
  QSpinBox* points_;
  QCheckBox* bold_;
  QCheckBox* italic_;
  QCheckBox* underline_;
  QCheckBox* strike_out_;
  QLineEdit* color_;
};

}  // namespace desktop
