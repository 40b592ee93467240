// The field and record commands: they change the shown record's field list, create, delete,
// restore and save records. Every command that changes the list renumbers the editors, marks the
// record modified and puts the caret into the field it names.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/show_message.h"
#include "commands/active_record.h"
#include "commands/argument_reader.h"
#include "commands/dispatcher.h"
#include "commands/field_editor.h"
#include "commands/record_handlers.h"
#include "commands/shell_state.h"
#include "definitions/definition_set.h"
#include "definitions/record_type.h"
#include "storage/file_names.h"
#include "storage/offset_table.h"
#include "storage/record_model.h"
#include "storage/record_ops.h"

namespace commands::handlers {
namespace {

using storage::Database;
using storage::FieldSlot;

// Message number shown when a new or re-created field cannot be built; the failing insertion is
// undone first.
constexpr unsigned kMsgCannotCreateField = 311;
constexpr unsigned kMsgFieldNotDefined = 308;
// Record type names from an argument or the chooser are cut to this many characters: a
// 40-character argument keeps its first 31.
constexpr std::size_t kMaxTypeName = 31;

// The shown record of the active database when it may be changed; nullptr otherwise.
Database* ChangeableRecord() {
  Database* db = ActiveRecordDatabase();
  // Any one of these refuses: no active record database, no record shown, changes not allowed, or
  // the record's state carrying the locked-by-other bit.
  if (db == nullptr || !db->Record.Present || !storage::ChangesAllowed(*db) ||
      (db->Record.State & storage::kRecordLockedByOther) != 0) {
    return nullptr;
  }
  return db;
}

// After the list changed: identifiers, the modified bit, the caret at the start of `index`.
void ListChanged(Database* db, std::size_t index) {
  // Renumbering comes first because inserting or removing a slot shifted the positions of every
  // later field.
  storage::RenumberFields(db);
  db->Record.State |= storage::kRecordModified;
  // Current is set before CurrentField reads it, so the caret lands in the field at `index`.
  db->Record.Current = index;
  if (FieldSlot* slot = storage::CurrentField(db); slot != nullptr && slot->Editor) {
    SetCaret(&*slot->Editor, 0);
  }
}

// Gives an empty new field its type's default text.
void DefaultIfEmpty(FieldSlot* slot) {
  // Only a field that has an editor and empty text takes the default; text already there is never
  // replaced.
  if (slot->Editor && slot->Editor->Text.empty() && !slot->Type.Default.empty()) {
    slot->Editor->Text = slot->Type.Default;
  }
}

// The field type a command names: its first argument; without one, the current field's type when
// `shift_takes_current` and Shift is held. The chooser dialog belongs to the shell: without it
// the choice is cancelled (false).
bool ChosenTypeName(Database* db, bool shift_takes_current, std::string* name) {
  // An argument wins over Shift and is not checked here; each caller validates the name itself.
  if (HasArgument(1)) {
    *name = std::string(Argument(1));
    return true;
  }
  const FieldSlot* current = storage::CurrentField(db);
  if (shift_takes_current && current != nullptr && ShiftHeld()) {
    *name = current->Type.Name;
    return true;
  }
  // Callers treat false as a cancelled choice and answer kDone, not kFailed.
  return false;
}

// Inserts a new field of the type named by the argument before the current field, or appends it.
CommandResult AddField(bool append) {
  Database* db = ChangeableRecord();
  // Insertion needs a field to insert before; appending works on a record without fields.
  if (db == nullptr || (!append && db->Record.Fields.empty())) return CommandResult::kDone;
  std::string name;
  if (!ChosenTypeName(db, true, &name)) return CommandResult::kDone;
  definitions::FieldType type;
  // The check gets the current field count along with the name; a refused type fails the command
  // before the list is touched.
  if (!definitions::CheckInsertFieldType(definitions::CurrentDefinitions(*db), name,
                                         db->Record.Fields.size(), &type)) {
    return CommandResult::kFailed;
  }
  auto& fields = db->Record.Fields;
  // Append with 3 fields gives index 3; insert uses Current, so the new field takes the current
  // position and the old current field moves to index + 1.
  const std::size_t index = append ? fields.size() : db->Record.Current;
  // An empty slot is placed first because CreateField builds the field into the slot at `index`.
  fields.insert(fields.begin() + static_cast<std::ptrdiff_t>(index), FieldSlot{});
  if (!storage::CreateField(db, index, type.Code)) {
    // The placeholder is removed so the list returns to its size before the command.
    fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(index));
    app::ShowMessage(0, kMsgCannotCreateField);
    return CommandResult::kFailed;
  }
  DefaultIfEmpty(&fields[index]);
  ListChanged(db, index);
  return CommandResult::kDone;
}

// Re-creates slot `index` with the type of `code`, keeping its text.
bool Recreate(Database* db, std::size_t index, std::uint16_t code, bool keep_stored) {
  FieldSlot& slot = db->Record.Fields[index];
  // The shown text and the modified flag are read before DestroyField runs on the slot.
  const std::string text = storage::ShownText(slot);
  const bool modified = slot.Editor && slot.Editor->Modified;
  // The stored data and key are taken out before the slot is destroyed and are put back only when
  // `keep_stored`.
  auto stored = std::move(slot.Stored);
  auto stored_key = std::move(slot.StoredKey);
  storage::DestroyField(&slot);
  // As in FieldSplit, TextBlock holds the text that the field created next starts with.
  slot.TextBlock = text;
  if (!storage::CreateField(db, index, code)) {
    app::ShowMessage(0, kMsgCannotCreateField);
    return false;
  }
  // With `keep_stored`, the stored data, key and modified flag come back as they were. Otherwise
  // the type change counts as an edit.
  if (keep_stored) {
    slot.Stored = std::move(stored);
    slot.StoredKey = std::move(stored_key);
    slot.Editor->Modified = modified;
  } else {
    slot.Editor->Modified = true;
  }
  DefaultIfEmpty(&slot);
  return true;
}

}  // namespace

CommandResult FieldInsert() { return AddField(false); }
CommandResult FieldAppend() { return AddField(true); }

CommandResult FieldSplit() {
  Database* db = ChangeableRecord();
  if (db == nullptr) return CommandResult::kDone;
  FieldSlot* current = storage::CurrentField(db);
  // Protected fields and fields without an editor are left alone.
  if (current == nullptr || storage::IsProtected(*current) || !current->Editor) {
    return CommandResult::kDone;
  }
  // The field limit is checked before the selection is cut, so a refused split leaves the text
  // unchanged.
  if (db->Record.Fields.size() >= storage::kMaxFieldSlots) {
    app::ShowMessage(0, storage::kMsgMaxFields);
    return CommandResult::kFailed;
  }
  storage::EditorState& editor = *current->Editor;
  if (!HasSelection(editor)) {
    // Without a selection the anchor goes to the end, so everything after the caret moves: in
    // "abcdef" with the caret at 2, "cdef" goes to the new field.
    editor.Anchor = editor.Text.size();
  }
  std::string moved = CutSelection(&editor);
  editor.Modified = true;
  const std::uint16_t code = current->Type.Code;
  // The new field goes right after the current one and takes the same type code.
  const std::size_t index = db->Record.Current + 1;
  auto& fields = db->Record.Fields;
  FieldSlot fresh;
  fresh.TextBlock = std::move(moved);
  fields.insert(fields.begin() + static_cast<std::ptrdiff_t>(index), std::move(fresh));
  if (!storage::CreateField(db, index, code)) {
    fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(index));
    app::ShowMessage(0, kMsgCannotCreateField);
    return CommandResult::kFailed;
  }
  // ListChanged then moves the caret to the start of the new field.
  fields[index].Editor->Modified = true;
  ListChanged(db, index);
  return CommandResult::kDone;
}

CommandResult FieldJoin() {
  Database* db = ChangeableRecord();
  if (db == nullptr) return CommandResult::kDone;
  auto& fields = db->Record.Fields;
  const std::size_t index = db->Record.Current;
  // A next field is needed: with 3 fields and Current 2 nothing happens.
  if (fields.size() < 2 || index + 1 >= fields.size()) return CommandResult::kDone;
  if (storage::IsProtected(fields[index]) || storage::IsProtected(fields[index + 1]) ||
      !fields[index].Editor) {
    return CommandResult::kDone;
  }
  // The next field's text is read before it is destroyed, then appended to the current editor's
  // text.
  const std::string next = storage::ShownText(fields[index + 1]);
  storage::DestroyField(&fields[index + 1]);
  fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(index + 1));
  fields[index].Editor->Text += next;
  fields[index].Editor->Modified = true;
  ListChanged(db, index);
  return CommandResult::kDone;
}

CommandResult FieldDelete() {
  Database* db = ChangeableRecord();
  if (db == nullptr) return CommandResult::kDone;
  auto& fields = db->Record.Fields;
  // The last remaining field is never deleted.
  if (fields.size() < 2) return CommandResult::kDone;
  std::size_t index = db->Record.Current;
  // A field reference argument picks the field to delete instead of the current one.
  if (HasArgument(1)) index = storage::FindFieldByReference(*db, Argument(1));
  if (index >= fields.size() || storage::IsProtected(fields[index])) return CommandResult::kDone;
  storage::DestroyField(&fields[index]);
  fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(index));
  std::size_t current = db->Record.Current;
  // The current position is kept unless it now runs past the end: with 3 fields, Current 2,
  // deleting leaves 2 fields and Current 1.
  if (current >= fields.size()) current = fields.size() - 1;
  ListChanged(db, current);
  return CommandResult::kDone;
}

CommandResult FieldChangeType() {
  Database* db = ChangeableRecord();
  if (db == nullptr) return CommandResult::kDone;
  FieldSlot* current = storage::CurrentField(db);
  if (current == nullptr || storage::IsProtected(*current)) return CommandResult::kDone;
  std::string name;
  // Shift does not pick the current type here; without an argument the command ends as cancelled.
  if (!ChosenTypeName(db, false, &name)) return CommandResult::kDone;
  if (!definitions::IsLegalName(name)) {
    app::ShowMessage(0, storage::kMsgIllegalName, {name});
    return CommandResult::kFailed;
  }
  const definitions::FieldType* type =
      definitions::FindFieldType(definitions::CurrentDefinitions(*db), name);
  if (type == nullptr) {
    app::ShowMessage(0, kMsgFieldNotDefined, {name});
    return CommandResult::kFailed;
  }
  const std::size_t index = db->Record.Current;
  // The re-created field is marked modified because `keep_stored` is false.
  if (!Recreate(db, index, type->Code, false)) return CommandResult::kFailed;
  ListChanged(db, index);
  return CommandResult::kDone;
}

CommandResult FieldChangeTypeAll() {
  Database* db = ChangeableRecord();
  if (db == nullptr) return CommandResult::kDone;
  bool ok = true;
  for (std::size_t i = 0; i < db->Record.Fields.size(); ++i) {
    FieldSlot& slot = db->Record.Fields[i];
    if (storage::IsProtected(slot)) continue;
    // Recreate comes before `&& ok` so every unprotected field is still re-created after an
    // earlier failure.
    ok = Recreate(db, i, slot.Type.Code, true) && ok;
  }
  // ListChanged runs once after the loop, even when some fields failed.
  ListChanged(db, db->Record.Current);
  return ok ? CommandResult::kDone : CommandResult::kFailed;
}

CommandResult FieldGoto() {
  Database* db = ActiveRecordDatabase();
  // Moving the caret needs only a shown record, not a changeable one.
  if (db == nullptr || !db->Record.Present || !HasArgument(1)) return CommandResult::kDone;
  const std::size_t index = storage::FindFieldByReference(*db, Argument(1));
  // Naming the current field leaves the caret where it is. A move neither renumbers nor marks the
  // record modified.
  if (index == storage::kNoField || index == db->Record.Current) return CommandResult::kDone;
  db->Record.Current = index;
  if (FieldSlot* slot = storage::CurrentField(db); slot != nullptr && slot->Editor) {
    SetCaret(&*slot->Editor, 0);
  }
  return CommandResult::kDone;
}

CommandResult RecordCreate() {
  Database* db = WritableDatabase();
  // Unlike the field commands, having no writable database fails the command.
  if (db == nullptr) return CommandResult::kFailed;
  std::string type;
  if (HasArgument(1)) {
    type = std::string(Argument(1).substr(0, kMaxTypeName));
  } else if (ShiftHeld()) {
    // Shift takes the suggested type without asking.
    type = definitions::SuggestedRecordType(db->Record.TypeName);
  } else {
    // The chooser belongs to the shell; without one (batch mode) it counts as cancelled.
    if (Hooks().ChooseRecordType == nullptr) return CommandResult::kDone;
    std::vector<std::string> types;
    // The chooser lists the names parsed from the definitions' record type lines; lines without a
    // name are skipped.
    for (const std::string& line : definitions::CurrentDefinitions(*db).RecordTypes) {
      definitions::RecordType parsed = definitions::ParseRecordTypeLine(line);
      if (!parsed.Name.empty()) types.push_back(std::move(parsed.Name));
    }
    type = definitions::SuggestedRecordType(db->Record.TypeName);
    // A cancelled chooser or an empty answer ends the command without creating a record.
    if (!Hooks().ChooseRecordType(types, &type) || type.empty()) return CommandResult::kDone;
    type.resize(std::min(type.size(), kMaxTypeName));
  }
  return storage::CreateRecord(db, type) ? CommandResult::kDone : CommandResult::kFailed;
}

CommandResult RecordCreateTemplate() {
  Database* db = ActiveRecordDatabase();
  if (db == nullptr || !storage::ChangesAllowed(*db) || !HasArgument(1)) {
    return CommandResult::kDone;
  }
  // The argument's extension is replaced with the template extension, and the path goes where
  // RecordCreate passes a type name.
  const std::string path = storage::ReplaceExtension(Argument(1), storage::kTemplateExtension);
  return storage::CreateRecord(db, path) ? CommandResult::kDone : CommandResult::kFailed;
}

CommandResult RecordSaveAsTemplate() {
  Database* db = ActiveRecordDatabase();
  if (db == nullptr || !db->Record.Present || !HasArgument(1)) return CommandResult::kDone;
  const std::string path = storage::ReplaceExtension(Argument(1), storage::kTemplateExtension);
  return storage::SaveTemplate(db, path) ? CommandResult::kDone : CommandResult::kFailed;
}

CommandResult RecordDelete() {
  Database* db = WritableDatabase();
  if (db == nullptr) return CommandResult::kFailed;
  // Without a current hit there is nothing to delete, and the command still succeeds.
  if (storage::CurrentHit(*db) == storage::kNone) return CommandResult::kDone;
  return storage::RecordDelete(db) ? CommandResult::kDone : CommandResult::kFailed;
}

CommandResult RecordUndelete() {
  Database* db = ActiveRecordDatabase();
  if (db == nullptr || !storage::CanUndelete(*db)) return CommandResult::kDone;
  // Refused when the database already holds the maximum number of records.
  if (storage::CountRecords(*db) + 1 > storage::kMaxRecords) {
    app::ShowMessage(0, storage::kMsgMaxRecords);
    return CommandResult::kFailed;
  }
  const std::vector<storage::UndeleteChoice> choices = storage::UndeleteChoices(*db);
  std::uint32_t index = 0;
  // An empty list or a cancelled choice ends the command without restoring.
  if (choices.empty() || !ChooseUndelete(choices, &index)) return CommandResult::kDone;
  return storage::RecordUndelete(db, index) ? CommandResult::kDone : CommandResult::kFailed;
}

CommandResult Save() {
  bool ok = true;
  if (Database* db = ActiveRecordDatabase(); db != nullptr && db->Record.Present) {
    ok = storage::SaveRecord(db, true);
    // A record that validation kept stays as edited; a saved one is shown again.
    if (!db->Record.Present) ok = storage::LoadRecord(db) && ok;
  }
  // The other saves run even after the record's save failed; either failure fails the command.
  ok = RunSaveEverythingElse() && ok;
  return ok ? CommandResult::kDone : CommandResult::kFailed;
}

CommandResult SetRecordType() {
  Database* db = ChangeableRecord();
  if (db == nullptr || !HasArgument(1)) return CommandResult::kDone;
  const std::string_view name = Argument(1);
  if (!definitions::IsLegalName(name)) {
    app::ShowMessage(0, storage::kMsgIllegalName, {name});
    return CommandResult::kFailed;
  }
  // The stored name is the normalised form. The field list is unchanged, so only the modified bit
  // is set.
  db->Record.TypeName = definitions::NormaliseName(name);
  db->Record.State |= storage::kRecordModified;
  return CommandResult::kDone;
}

}  // namespace commands::handlers
