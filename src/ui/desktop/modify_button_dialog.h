// The "Modify Button" dialog of ModifyButton: the list of pictures ("&Button:"), the command
// lines ("&Commands:") and the description ("&Description:"), with "&Insert Command" (the command
// list, inserted at the caret of the command lines) and "De&lete Button".
#pragma once

#include <QDialog>
#include <cstdint>

#include "commands/button_bar.h"

class QLineEdit;
class QListWidget;

namespace desktop {

class ModifyButtonDialog : public QDialog {
 public:
  ModifyButtonDialog(const commands::BarButton& button, QWidget* parent);

  // The button as edited: the selected picture (100 when none is), the command lines and the
  // description.
  [[nodiscard]] commands::BarButton Button() const;
  // Whether Delete Button closed the dialog.
  [[nodiscard]] bool Removed() const { return removed_; }

 private:
  void InsertCommand();

  QListWidget* pictures_;
  QLineEdit* commands_;
  QLineEdit* description_;
  bool removed_ = false;
};

}  // namespace desktop
