/*
 * Picks the database that record and field commands act on and keeps the hooks the shell installs
 * for them in one function-local State. The checks run in a fixed order, so a command that cannot
 * act names the first reason found: no database, then a read-only database, then a field that
 * cannot be changed.
 */
#include "commands/active_record.h"

#include "app/show_message.h"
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
  // The test override wins over the workspace; a closed database counts as none, so callers only
  // test for nullptr.
  return db != nullptr && !storage::IsClosed(*db) ? db : nullptr;
}

void SetActiveDatabaseForTesting(storage::Database* db) { TheState().Db = db; }

void TypeIntoCurrentField(std::string_view text) {
  storage::Database* db = ActiveRecordDatabase();
  // Unlike CurrentFieldTakesText this shows no message: with no database, no shown record or no
  // editor the text is dropped, and TypeText's result is ignored.
  if (db == nullptr || !db->Record.Present) return;
  storage::FieldSlot* slot = storage::CurrentField(db);
  if (slot != nullptr && slot->Editor) (void)TypeText(&*slot->Editor, text);
}

storage::Database* WritableDatabase() {
  storage::Database* db = ActiveRecordDatabase();
  if (db == nullptr) {
    app::ShowMessage(0, kMsgNoDatabase);
    return nullptr;
  }
  if (!storage::ChangesAllowed(*db)) {
    app::ShowMessage(0, kMsgDatabaseReadOnly, {db->Path});
    return nullptr;
  }
  return db;
}

bool CurrentFieldTakesText() {
  storage::Database* db = ActiveRecordDatabase();
  if (db == nullptr) {
    app::ShowMessage(0, kMsgNoDatabase);
    return false;
  }
  if (!storage::ChangesAllowed(*db)) {
    app::ShowMessage(0, kMsgDatabaseReadOnly, {db->Path});
    return false;
  }
  const storage::FieldSlot* slot = db->Record.Present ? storage::CurrentField(db) : nullptr;
  if (slot == nullptr || !slot->Editor || slot->Editor->ReadOnly ||
      (db->Record.State & storage::kRecordLockedByOther) != 0) {
    // With no current field the message names an empty field name.
    app::ShowMessage(0, kMsgFieldReadOnly, {slot != nullptr ? slot->Type.Name : std::string()});
    return false;
  }
  return true;
}

void SetUndeleteChooser(UndeleteChooser chooser) { TheState().Chooser = chooser; }

bool ChooseUndelete(std::span<const storage::UndeleteChoice> choices, std::uint32_t* free_index) {
  // Without a hook this is false and *free_index is left as it was.
  return TheState().Chooser != nullptr && TheState().Chooser(choices, free_index);
}

void SetCopiedText(std::string_view text) { TheState().Copied.assign(text); }

std::string PasteText() {
  if (Hooks().ClipboardText != nullptr) return Hooks().ClipboardText();
  return TheState().Copied;
}

void SetSaveEverythingElse(SaveEverythingElse hook) { TheState().SaveRest = hook; }

// No hook counts as success.
bool RunSaveEverythingElse() { return TheState().SaveRest == nullptr || TheState().SaveRest(); }

}  // namespace commands
