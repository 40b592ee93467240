// The Export dialog: which records (the current one, the hit list, all records, or a range of hit
// list positions preset to the whole list), the method (the rows of message 461), the export
// format file of the Formatted method, and the output file (none: the clipboard). It only
// composes the Export command line; the export is the core's.
#pragma once

#include <QDialog>
#include <string>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace desktop {

class ExportDialog : public QDialog {
 public:
  // `hits` is the number of hits of the active database (the range's end).
  ExportDialog(std::uint32_t hits, QWidget* parent);
  // The Export command line of the choices (code page text).
  [[nodiscard]] std::string CommandLine() const;

 private:
  QButtonGroup* what_;
  QSpinBox* from_;
  QSpinBox* to_;
  QComboBox* method_;
  QLineEdit* format_;
  QLineEdit* output_;
};

}  // namespace desktop
