// The export format editor: one format text per record type of the current set, shown in
// Courier, the left margin and text width, and a field reference inserted at the caret. Files
// are read and written by the core (OpenExportFormatForEditor, WriteExportFormatFile); closing
// with unsaved changes asks message 457.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "definitions/export_format.h"
#include "definitions/record_type.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace desktop {

class ExportFormatEditor : public QDialog {
 public:
  ExportFormatEditor(const std::string& path, std::vector<definitions::RecordType> record_types,
                     QWidget* parent);

  bool SaveAs(const std::string& path);
  // The format as it would be written: one section per record type, in the set's order.
  [[nodiscard]] definitions::ExportFormat Format();
  [[nodiscard]] bool Modified() const { return modified_; }
  [[nodiscard]] QPlainTextEdit* Text() const { return text_; }

  void done(int result) override;

 private:
  void Load(const std::string& path);
  void ShowSection(int index);
  void TakeSection();
  void InsertField();
  void Save();

  std::vector<definitions::RecordType> record_types_;
  std::vector<std::string> texts_;  // per record type, code page
  int shown_ = -1;
  bool modified_ = false;
  bool showing_ = false;
  QLineEdit* path_;
  QSpinBox* left_margin_;
  QSpinBox* text_width_;
  QComboBox* record_type_;
  QComboBox* field_;
  QPlainTextEdit* text_;
};

}  // namespace desktop
