// The Import dialog: the import method (the rows of message 418), the source file, the import
// format file (for the two methods that read one), the record type and the characters to ignore.
// It only composes the Import command line with the chosen arguments; the import is the core's.
#pragma once

#include <QDialog>
#include <string>

class QComboBox;
class QLineEdit;

namespace desktop {

class ImportDialog : public QDialog {
 public:
  explicit ImportDialog(QWidget* parent);
  // The Import command line of the choices (code page text).
  [[nodiscard]] std::string CommandLine() const;

 private:
  void Browse(QLineEdit* edit, const QString& filter);

  QComboBox* method_;
  QLineEdit* source_;
  QLineEdit* format_;
  QComboBox* record_type_;
  QLineEdit* ignore_;
};

}  // namespace desktop
