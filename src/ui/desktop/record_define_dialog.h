// The record type editor (RecordDefine): the record types of the set, the fields of the chosen
// one in order, and the field types a field may be given. Add, Make, Delete, Insert, Append and
// Remove keep the core's rules (record_type_editor.h); moving a field up or down only reorders.
#pragma once

#include <QDialog>
#include <span>
#include <string>
#include <vector>

#include "commands/definition_commands.h"

class QListWidget;
class QPushButton;

namespace desktop {

class RecordDefineDialog : public QDialog {
 public:
  // Edits *drafts, which must outlive the dialog.
  RecordDefineDialog(const commands::EditorFrame& frame, std::span<const std::string> offered,
                     std::span<const std::string> shown_fields,
                     std::vector<definitions::RecordType>* drafts, QWidget* parent);

  [[nodiscard]] QListWidget* RecordTypes() const { return types_; }
  [[nodiscard]] QListWidget* Fields() const { return fields_; }
  [[nodiscard]] QListWidget* Offered() const { return offered_; }

 private:
  void AddType(bool make);
  void DeleteType();
  void InsertField(bool append);
  void RemoveField();
  void MoveField(int step);
  void ShowTypes(std::size_t selected);
  void ShowFields(int selected);
  [[nodiscard]] definitions::RecordType* Chosen();

  std::vector<std::string> shown_fields_;
  std::vector<definitions::RecordType>* drafts_;
  QListWidget* types_;
  QListWidget* fields_;
  QListWidget* offered_;
};

}  // namespace desktop
