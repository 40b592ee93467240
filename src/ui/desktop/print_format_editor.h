// The print format editor: the page (grid, margins, headers, footers, page font), and for each
// record type of the current set its cell (size, gaps, border, new page) and its elements (text
// or field reference, rectangle, alignment, border, font). It reads and writes print format files
// through the core (ReadPrintFormatFile, WritePrintFormatFile) and previews the format being
// edited over the hit list. Closing with unsaved changes asks message 458.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "definitions/print_format_file.h"
#include "definitions/record_type.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace desktop {

class PrintFormatEditor : public QDialog {
 public:
  // Edits the file at `path` (a new format when empty or missing), offering `record_types` and
  // their fields.
  PrintFormatEditor(const std::string& path, std::vector<definitions::RecordType> record_types,
                    QWidget* parent);

  // Writes the format to `path`; false after the core's message.
  bool SaveAs(const std::string& path);
  [[nodiscard]] const definitions::PrintFormat& Format();
  [[nodiscard]] bool Modified() const { return modified_; }
  [[nodiscard]] const std::string& Path() const { return path_; }

  void done(int result) override;

 private:
  void Load(const std::string& path);
  void ShowPage();
  void TakePage();
  void ShowSection();
  void TakeSection();
  void ShowElement(int row);
  void TakeElement();
  void AddElement(const std::string& text);
  void RemoveElement();
  void Preview();
  void Save();
  void OpenFile();
  void Changed();
  // The section of the chosen record type, made when it has none yet.
  definitions::PrintSection* Section(bool make);

  std::string path_;
  std::vector<definitions::RecordType> record_types_;
  definitions::PrintFormat format_;
  bool modified_ = false;
  bool showing_ = false;
  int element_ = -1;

  QLineEdit* path_edit_;
  QSpinBox* rows_;
  QSpinBox* columns_;
  QSpinBox* left_margin_;
  QSpinBox* top_margin_;
  QSpinBox* bottom_margin_;
  QLineEdit* headers_[3];
  QLineEdit* footers_[3];
  QLineEdit* page_font_;
  QSpinBox* page_points_;
  QComboBox* record_type_;
  QSpinBox* cell_[4];  // width, height, horizontal gap, vertical gap
  QCheckBox* cell_border_;
  QCheckBox* new_page_;
  QListWidget* elements_;
  QComboBox* field_;
  QLineEdit* text_;
  QSpinBox* rect_[4];  // x, y, width, height
  QComboBox* align_;
  QCheckBox* element_border_;
  QLineEdit* element_font_;
  QSpinBox* element_points_;
  QCheckBox* element_bold_;
  QCheckBox* element_italic_;
};

}  // namespace desktop
