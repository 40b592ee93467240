// The shown record of the active database as the command language sees it: its state for the
// status word and IfField commands, its fields for field-reference arguments, and stepping
// through the hit list.
#include "commands/seams.h"
#include "commands/workspace.h"
#include "definitions/data_type.h"
#include "storage/record_model.h"
#include "storage/record_ops.h"
#include "storage/record_seams.h"
#include "values/char_value_table.h"

namespace commands::seam {
namespace {

// Any database that is missing or closed becomes null here, so each function below gives its empty
// answer.
storage::Database* Active() {
  storage::Database* db = commands::ActiveDatabase();
  return db != nullptr && !storage::IsClosed(*db) ? db : nullptr;
}

}  // namespace

RecordStatus ShownRecord() {
  RecordStatus status;
  const storage::Database* db = Active();
  // With no record shown, the default status goes back with Shown false.
  if (db == nullptr || !db->Record.Present) return status;
  const storage::CurrentRecord& record = db->Record;
  status.Shown = true;
  status.FieldCount = static_cast<int>(record.Fields.size());
  status.LockedByOther = (record.State & storage::kRecordLockedByOther) != 0;
  status.Unsaved = storage::IsModified(*db);
  status.HasParents = !record.Parents.empty();
  status.HasChildren = !record.Children.empty();
  // The Current index can lie past the fields, as in a record with none; then only the
  // record-level members are filled.
  if (record.Current >= record.Fields.size()) return status;
  const storage::FieldSlot& field = record.Fields[record.Current];
  const definitions::FieldType& type = field.Type;
  status.FieldGraphic = type.Type.Code == 'G';
  status.FieldCalculated = type.Type.Code == '=';
  status.FieldVocabulary = (type.Flags & definitions::kFlagVocabulary) != 0;
  status.FieldPickList = (type.Flags & definitions::kFlagPickList) != 0;
  status.FieldText = (type.Type.Kind & 0x0F) == 0;
  status.FieldEditable = field.Editor.has_value() && !field.Editor->ReadOnly && !field.Raw;
  status.FieldEmpty = storage::FieldText(field).empty();
  return status;
}

bool ShownRecordField(std::string_view reference, FieldText* field) {
  const storage::Database* db = Active();
  if (db == nullptr || !db->Record.Present) return false;
  // An empty reference means the current field; a reference that is not found yields an index out
  // of range, and the function returns false.
  const std::size_t index = reference.empty() ? db->Record.Current
                                              : storage::FindFieldByReference(*db, reference);
  if (index >= db->Record.Fields.size()) return false;
  FieldText found;
  found.Text = storage::ShownText(db->Record.Fields[index]);
  // HasWordCharacter uses the database's own character table and stops at the first word
  // character.
  for (char c : found.Text) {
    if (values::IsWordChar(db->CharValues, static_cast<unsigned char>(c))) {
      found.HasWordCharacter = true;
      break;
    }
  }
  *field = std::move(found);
  return true;
}

std::uint32_t HitCount() {
  const storage::Database* db = Active();
  if (db == nullptr) return 0;
  return static_cast<std::uint32_t>(storage::RecordHitList(*db)->Entries.size());
}

std::uint32_t HitPosition() {
  const storage::Database* db = Active();
  return db == nullptr ? 0 : storage::RecordHitList(*db)->Position;
}

bool SaveShownRecordQuietly() {
  storage::Database* db = Active();
  if (db == nullptr) return false;
  // When no record is shown there is nothing to save, and that counts as success.
  if (!db->Record.Present) return true;
  // A save leaves nothing shown; the same record is shown again after it.
  const bool saved = storage::SaveRecord(db, false);
  (void)storage::LoadRecord(db);
  return saved;
}

bool ShowHit(std::uint32_t position) {
  storage::Database* db = Active();
  if (db == nullptr) return false;
  search::HitList* hits = storage::RecordHitList(db);
  // A position past the entries fails and leaves Position untouched.
  if (position >= hits->Entries.size()) return false;
  // Position is moved before the load and stays moved even when the load fails.
  hits->Position = position;
  return storage::LoadRecord(db);
}

}  // namespace commands::seam
