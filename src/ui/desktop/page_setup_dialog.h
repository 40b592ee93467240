// Page setup (PrinterSetup without arguments): where printing goes (a PDF file or a CUPS
// printer), the paper and its orientation. The dialog edits the setting it is given; the command
// writes it to the settings file on OK.
#pragma once

#include <QDialog>

#include "app/printer_settings.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace desktop {

class PageSetupDialog : public QDialog {
 public:
  // Edits *settings, which must outlive the dialog; it changes only on OK.
  PageSetupDialog(app::PrinterSettings* settings, QWidget* parent);
  void accept() override;

 private:
  app::PrinterSettings* settings_;
  QRadioButton* to_file_;
  QRadioButton* to_printer_;
  QLineEdit* output_;
  QLineEdit* printer_;
  QComboBox* paper_;
  QRadioButton* portrait_;
  QRadioButton* landscape_;
};

}  // namespace desktop
