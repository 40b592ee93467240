#include "commands/definition_commands.h"

#include <utility>

#include "commands/dispatcher.h"
#include "commands/shell_state.h"
#include "commands/workspace.h"
#include "definitions/definition_set.h"
#include "definitions/record_type_editor.h"
#include "platform/paths.h"
#include "storage/database.h"
#include "storage/record_model.h"

namespace commands {
namespace {

struct EditedSet {
  definitions::DefinitionSet* Set = nullptr;
  EditorFrame Frame;
};

std::string_view FileNameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string DirectoryOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return std::string();
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

// The set the editors work on, and how their dialog is titled: a database's local set names the
// database; the global set (also with no database open) does not.
EditedSet SetToEdit(std::string (*title)(std::string_view database_name)) {
  EditedSet edited;
  storage::Database* db = ActiveDatabase();
  definitions::DefinitionSet* local =
      db != nullptr ? definitions::LocalDefinitions(db->Path) : nullptr;
  edited.Set = local != nullptr ? local : &definitions::GlobalDefinitions();
  edited.Frame.Title = title(local != nullptr ? FileNameOf(db->Path) : std::string_view());
  edited.Frame.ReadOnly = edited.Set->ReadOnly;
  edited.Frame.Directory = DirectoryOf(edited.Set->Path);
  return edited;
}

}  // namespace

EditorDialogs& EditorHooks() {
  static EditorDialogs dialogs;
  return dialogs;
}

std::string FieldTypeComment(const definitions::FieldType& type) {
  if (!definitions::HasFlag(type, definitions::kFlagComment)) return std::string();
  return type.CommentText;
}

CommandResult handlers::FieldDefine() {
  if (EditorHooks().EditFieldTypes == nullptr) return CommandResult::kDone;
  EditedSet edited = SetToEdit(definitions::FieldTypeEditorTitle);
  definitions::FieldTypeDraft draft = definitions::StartFieldTypeEditing(*edited.Set);
  if (!EditorHooks().EditFieldTypes(edited.Frame, &draft)) return CommandResult::kDone;
  // A refused apply (read-only set, or the value-kind question cancelled) discards the edits, as
  // Cancel does: the user has been asked or could not press OK.
  (void)definitions::ApplyFieldTypeDraft(draft, edited.Set);
  return CommandResult::kDone;
}

CommandResult handlers::RecordDefine() {
  if (EditorHooks().EditRecordTypes == nullptr) return CommandResult::kDone;
  EditedSet edited = SetToEdit(definitions::RecordTypeEditorTitle);
  std::vector<definitions::RecordType> drafts = definitions::StartRecordTypeEditing(*edited.Set);
  const std::vector<std::string> offered = definitions::OfferedFieldTypeNames(*edited.Set);
  std::vector<std::string> shown;
  if (storage::Database* db = ActiveDatabase(); db != nullptr && db->Record.Present) {
    for (const storage::FieldSlot& field : db->Record.Fields) shown.push_back(field.Type.Name);
  }
  if (!EditorHooks().EditRecordTypes(edited.Frame, offered, shown, &drafts)) {
    return CommandResult::kDone;
  }
  (void)definitions::ApplyRecordTypeDrafts(drafts, edited.Set);
  return CommandResult::kDone;
}

CommandResult handlers::ViewFieldComment() {
  storage::Database* db = ActiveDatabase();
  if (db == nullptr || !db->Record.Present) return CommandResult::kFailed;
  const storage::FieldSlot* field = storage::CurrentField(db);
  if (field == nullptr) return CommandResult::kFailed;
  // The record holds a copy of its type; the comment lives in the set, loaded when it became
  // current, so the set's type of the same code is asked.
  const definitions::FieldType* type =
      definitions::FindFieldType(definitions::CurrentDefinitions(*db), field->Type.Code);
  const std::string comment = type != nullptr ? FieldTypeComment(*type) : std::string();
  if (comment.empty()) {
    SetStatusLine("Field type '" + field->Type.Name + "' has no comment");
    return CommandResult::kDone;
  }
  if (EditorHooks().ShowFieldComment != nullptr) {
    EditorHooks().ShowFieldComment(field->Type.Name, comment);
  } else {
    ShowInformation(comment);
  }
  return CommandResult::kDone;
}

CommandResult RunPrinterSetupDialog() {
  if (EditorHooks().EditPrinterSettings == nullptr) return CommandResult::kDone;
  const std::string directory = platform::ConfigDirectory();
  app::PrinterSettings settings = app::ReadPrinterSettings(directory);
  if (!EditorHooks().EditPrinterSettings(&settings)) return CommandResult::kDone;
  return app::WritePrinterSettings(directory, settings) ? CommandResult::kDone
                                                        : CommandResult::kFailed;
}

}  // namespace commands
