#include "commands/active_record.h"

#include "commands/field_editor.h"
#include "commands/shell_state.h"
#include "commands/workspace.h"

namespace commands {
namespace {

struct State {
  storage::Database* Db = nullptr;
  UndeleteChooser Chooser = nullptr;
  std::string Copied;
  SaveEverythingElse SaveRest = nullptr;
};

State& TheState() {
  static State state;
  return state;
}

}  // namespace

storage::Database* ActiveRecordDatabase() {
  storage::Database* db = TheState().Db != nullptr ? TheState().Db : ActiveDatabase();
  return db != nullptr && !storage::IsClosed(*db) ? db : nullptr;
}

void SetActiveDatabaseForTesting(storage::Database* db) { TheState().Db = db; }

void TypeIntoCurrentField(std::string_view text) {
  storage::Database* db = ActiveRecordDatabase();
  if (db == nullptr || !db->Record.Present) return;
  storage::FieldSlot* slot = storage::CurrentField(db);
  if (slot != nullptr && slot->Editor) (void)TypeText(&*slot->Editor, text);
}

void SetUndeleteChooser(UndeleteChooser chooser) { TheState().Chooser = chooser; }

bool ChooseUndelete(std::span<const storage::UndeleteChoice> choices, std::uint32_t* free_index) {
  return TheState().Chooser != nullptr && TheState().Chooser(choices, free_index);
}

void SetCopiedText(std::string_view text) { TheState().Copied.assign(text); }

std::string PasteText() {
  if (Hooks().ClipboardText != nullptr) return Hooks().ClipboardText();
  return TheState().Copied;
}

void SetSaveEverythingElse(SaveEverythingElse hook) { TheState().SaveRest = hook; }

bool RunSaveEverythingElse() { return TheState().SaveRest == nullptr || TheState().SaveRest(); }

}  // namespace commands
