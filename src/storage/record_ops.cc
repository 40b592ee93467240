/*
 * Loads, saves, creates, deletes and restores the current record of a database, keeping the record
 * file, the word index and the hit list in step. Loading reads a block, fills the model's slots
 * with the stored fields, gives them editors and takes a snapshot of the record's index terms.
 * Saving writes only when something changed, compares the new terms with that snapshot, and then
 * empties the model while remembering the caret's field for the next load. In shared mode a record
 * lock guards the shown record, and the index lock brackets each write that touches the index or
 * the offset table. Commands that show another record first save the current one.
 */
#include "storage/record_ops.h"

#include <algorithm>
#include <cstdio>

#include "app/activity_log.h"
#include "app/settings.h"
#include "app/show_message.h"
#include "definitions/automatic_fields.h"
#include "definitions/definition_set.h"
#include "definitions/record_type.h"
#include "platform/file.h"
#include "platform/system.h"
#include "search/hit_list.h"
#include "search/index_maintenance.h"
#include "search/record_terms.h"
#include "storage/byte_order.h"
#include "storage/database.h"
#include "storage/database_events.h"
#include "storage/database_seams.h"
#include "storage/file_names.h"
#include "storage/free_space.h"
#include "storage/header.h"
#include "storage/offset_table.h"
#include "storage/record_blocks.h"
#include "storage/record_buffer.h"
#include "storage/record_format.h"
#include "storage/record_io.h"
#include "storage/record_model.h"
#include "storage/record_seams.h"
#include "values/date_tokens.h"

namespace storage {
namespace {

// A stored value that its display text does not give back (diagnostic, with the field's code).
constexpr unsigned kDiagValueNotKept = 1401;
// The label offered for a deleted record is at most this many bytes of its first field's text.
constexpr std::size_t kUndeleteLabelLength = 127;
// Bit of the settings' record flags that asks for a generated name for each new record.
constexpr std::uint32_t kRecordFlagGenerateName = 0x1;

// Takes the current definition of `code` and replaces only its data type with the one that the
// editor setup gives in this database, which is how FieldSlot::Type is built. As a result, terms
// taken from a stored record see the same types as those of the shown record.
definitions::FieldType SlotTypeOf(const Database& db, std::uint16_t code) {
  definitions::FieldType type = definitions::FieldTypeOf(definitions::CurrentDefinitions(db), code);
  type.Type = definitions::EditorSetupFor(type, EditorContextOf(db)).Type;
  return type;
}

// The data type word a field of `type` is stored with: the table's word, without run-time bits.
std::uint16_t StoredWord(const definitions::FieldType& type) {
  return definitions::DataTypeWord(
      definitions::DataTypeByWord(definitions::DataTypeWord(type.Type)));
}

// The data of each field entry of a block, unscrambled, in the order DecodeRecord gives them.
std::vector<std::string> FieldEntryData(std::span<const std::uint8_t> block) {
  std::vector<std::string> out;
  // A block too short for its header gives no entries. The walk below stops at the first entry
  // whose header or data would pass the block's declared length or its real size, so a damaged
  // block yields only its leading entries.
  if (block.size() < kRecordHeaderSize) return out;
  const RecordHeader header = DecodeRecordHeader(block.first<kRecordHeaderSize>());
  const std::size_t end = std::min<std::size_t>(BlockLength(header), block.size());
  const std::uint32_t entries = std::min<std::uint32_t>(header.Entries, kMaxEntries);
  std::size_t pos = kRecordHeaderSize;
  for (std::uint32_t e = 0; e < entries; ++e) {
    if (pos + kEntryHeaderSize > end) break;
    const std::uint8_t* head = block.data() + pos;
    // Each entry header holds the type code, the data type word and the data length as 16-bit
    // values at offsets 0, 2 and 4.
    const std::uint16_t code = Load16(head, false);
    const std::uint16_t word = Load16(head + 2, false);
    const std::size_t length = Load16(head + 4, false);
    pos += kEntryHeaderSize;
    if (length > end - pos) break;
    std::string data(reinterpret_cast<const char*>(block.data() + pos), length);
    pos += length;
    // An entry with code 0 is stepped over but not output, so index i here lines up with field i
    // of the decoded record, as FillModel assumes.
    if (code == 0) continue;
    if ((word & kScrambledBit) != 0) {
      // Only the copy is unscrambled; the shared buffer keeps the bytes as read.
      ScrambleField(
          std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(data.data()), data.size()));
    }
    out.push_back(std::move(data));
  }
  return out;
}

// A text that the codec turns back into exactly `key` for a field of value kind `kind`. The
// display text usually does; a zero shown as empty text, or a time shown without its seconds,
// does not, and would lose the stored value at the next save of the record.
std::string TextKeepingKey(unsigned kind, const std::string& key, const std::string& shown,
                           std::uint16_t code) {
  auto gives_key = [&](std::string_view text) {
    std::string encoded;
    if (!EncodeFieldValue(kind, text, &encoded)) encoded.clear();
    return encoded == key;
  };
  // The shown text is kept whenever it already encodes back to the stored key; candidates are
  // tried only otherwise.
  if (gives_key(shown)) return shown;
  std::vector<std::string> candidates = {"0"};
  // For a 6-byte key of kind 2, bytes 1 to 3 are tried as hours, minutes and seconds, so key bytes
  // 9, 5 and 7 give "9:05:07".
  if (key.size() == 6 && kind == 2) {
    char text[16];
    std::snprintf(text, sizeof text, "%u:%02u:%02u", static_cast<unsigned char>(key[1]),
                  static_cast<unsigned char>(key[2]), static_cast<unsigned char>(key[3]));
    candidates.emplace_back(text);
  }
  for (const std::string& candidate : candidates) {
    if (gives_key(candidate)) return candidate;
  }
  // When no candidate works, a diagnostic is logged and the shown text is used anyway.
  app::LogDiagnostic(kDiagValueNotKept, code);
  return shown;
}

bool InsertIntoHitList(Database* db, std::uint32_t number) {
  search::HitList* hits = RecordHitList(db);
  if (hits == nullptr) return false;
  // The lower_bound below needs the entries in ascending record number once the mark bit is masked
  // off.
  search::RestoreRecordOrder(hits);
  auto& entries = hits->Entries;
  const auto at = std::lower_bound(
      entries.begin(), entries.end(), number,
      [](std::uint32_t a, std::uint32_t b) { return (a & ~search::kHitMarkBit) < b; });
  const auto index = static_cast<std::uint32_t>(at - entries.begin());
  // A number that is already listed is not inserted again; in both cases the position moves to it.
  // For example, entries 3, 7 and 9 with number 8 give index 2, and 8 goes in before 9.
  if (at == entries.end() || (*at & ~search::kHitMarkBit) != number) {
    entries.insert(at, number);
  }
  hits->Position = index;
  return true;
}

void RemoveFromHitList(Database* db, std::uint32_t number) {
  search::HitList* hits = RecordHitList(db);
  if (hits == nullptr) return;
  auto& entries = hits->Entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if ((entries[i] & ~search::kHitMarkBit) != number) continue;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    // When the removed entry lies before the position, the position moves back by one and stays on
    // the same record. When the current entry itself is removed, the position now names the next
    // one. It is then clamped to the last entry, or to 0 when the list is empty.
    if (hits->Position > i) --hits->Position;
    break;
  }
  if (hits->Position >= entries.size()) {
    hits->Position = entries.empty() ? 0 : static_cast<std::uint32_t>(entries.size() - 1);
  }
}

// Reads and decodes record `number`. False (diagnostic logged by the reader) when it has no
// offset or its block cannot be read.
bool ReadStoredRecord(Database* db, std::uint32_t number, StoredRecord* record,
                      std::vector<std::string>* entry_data) {
  const std::uint32_t offset = LookupRecordOffset(*db, number);
  if (offset == kNone) {
    app::LogDiagnostic(kDiagNoOffset);
    return false;
  }
  // The one shared buffer is used, so the span from RecordBytes stays valid only until the next
  // read into it. The entry data is copied out before returning.
  RecordBuffer& buffer = SharedRecordBuffer();
  if (!ReadRecordAt(db->Tex, offset, &buffer)) return false;
  const std::span<const std::uint8_t> block = RecordBytes(buffer);
  if (!DecodeRecord(block, DecodeOptions{}, record)) return false;
  if (entry_data != nullptr) *entry_data = FieldEntryData(block);
  return true;
}

// Puts a decoded record into the current record's slots (without editors yet).
void FillModel(Database* db, std::uint32_t number, StoredRecord stored,
               const std::vector<std::string>& entry_data) {
  CurrentRecord& record = db->Record;
  EmptyRecord(db);
  // Fields past kMaxFieldSlots are dropped. A field not stored as text keeps its entry data as its
  // key, so an unchanged value can be written back exactly.
  const std::size_t count = std::min(stored.Fields.size(), kMaxFieldSlots);
  record.Fields.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    FieldSlot& slot = record.Fields[i];
    StoredField& field = stored.Fields[i];
    slot.Type.Code = field.TypeCode;
    slot.TextBlock = field.Text;
    if (!StoresText(field.DataType) && i < entry_data.size()) slot.StoredKey = entry_data[i];
    // The field is moved only after its text has been copied into the text block.
    slot.Stored = std::move(field);
  }
  record.TypeName = std::move(stored.RecordType);
  record.Name = std::move(stored.RecordName);
  record.Parents = std::move(stored.Parents);
  record.Children = std::move(stored.Children);
  record.Number = number;
  record.Present = true;
}

// The record shown, with each field's text as the index sees it (its stored text).
StoredRecord ShownRecord(const Database& db) {
  StoredRecord out;
  for (const FieldSlot& slot : db.Record.Fields) {
    StoredField field;
    field.TypeCode = slot.Type.Code;
    field.DataType = StoredWord(slot.Type);
    // FieldText prefers the raw text, so a calculated field contributes its formula rather than
    // the text it shows.
    field.Text = FieldText(slot);
    out.Fields.push_back(std::move(field));
  }
  out.RecordType = db.Record.TypeName;
  out.RecordName = db.Record.Name;
  out.Parents = db.Record.Parents;
  out.Children = db.Record.Children;
  return out;
}

void TakeSnapshot(Database* db) {
  CurrentRecord& record = db->Record;
  const search::TermSet terms = StoredRecordTerms(*db, ShownRecord(*db));
  // The snapshot is cleared and then filled from the terms of the record as loaded; the next save
  // removes these terms from the index and adds the new ones.
  record.Snapshot = search::TermSet{};
  search::CaptureRecordTerms(terms, &record.Snapshot);
  record.HasSnapshot = true;
}

void DropSnapshot(Database* db) {
  db->Record.Snapshot = search::TermSet{};
  db->Record.HasSnapshot = false;
}

// Loads record `number` into the model; false (record emptied) when it cannot be read.
bool LoadNumber(Database* db, std::uint32_t number) {
  const bool shared = IsShared(*db);
  // The record is emptied and the snapshot dropped before locking and reading, so a failed read
  // leaves no record shown.
  EmptyRecord(db);
  DropSnapshot(db);
  bool locked_by_other = false;
  // When the lock is refused, the record is still loaded but shown read-only. Once the editors
  // exist, each one is made read-only and the state bit is set, which makes IsModified false, so
  // SaveRecord never writes this record.
  if (shared && !TakeRecordLock(db, number)) locked_by_other = true;
  StoredRecord stored;
  std::vector<std::string> entry_data;
  if (!ReadStoredRecord(db, number, &stored, &entry_data)) {
    EmptyRecord(db);
    return false;
  }
  FillModel(db, number, std::move(stored), entry_data);
  GiveFieldsEditors(db);
  if (locked_by_other) {
    db->Record.State |= kRecordLockedByOther;
    for (FieldSlot& slot : db->Record.Fields) {
      if (slot.Editor) slot.Editor->ReadOnly = true;
    }
  }
  // The snapshot is taken only when changes are allowed, since only then can a save need the old
  // terms.
  if (ChangesAllowed(*db)) TakeSnapshot(db);
  CurrentRecord& record = db->Record;
  // After a save, the caret returns to the first field with the remembered type code, clamped to
  // that field's text length. The memory is used only once.
  if (record.HasRemembered) {
    const std::size_t index = FindField(*db, record.RememberedCode, 1);
    if (index != kNoField) {
      record.Current = index;
      EditorState* editor = record.Fields[index].Editor ? &*record.Fields[index].Editor : nullptr;
      if (editor != nullptr) {
        editor->Caret = editor->Anchor = std::min(record.RememberedCaret, editor->Text.size());
      }
    }
    record.HasRemembered = false;
  }
  app::LogMessage(app::kLogLoads, kMsgLoadedRecord, {static_cast<unsigned long>(number)});
  return true;
}

// Puts `text` into a field as if the user typed it, so that it is written at the next save.
void SetFieldText(FieldSlot* slot, std::string text) {
  // Before the slot has an editor, the text goes into the text block without a mark. With an
  // editor, an equal text changes nothing, while a different text resets the caret and selection
  // to 0 and marks the editor modified, so that RecordToStore writes it.
  if (!slot->Editor) {
    slot->TextBlock = std::move(text);
    return;
  }
  if (slot->Editor->Text == text) return;
  slot->Editor->Text = std::move(text);
  slot->Editor->Caret = slot->Editor->Anchor = 0;
  slot->Editor->Modified = true;
}

void FillModificationStamps(Database* db) {
  const std::string user = platform::UserName();
  for (FieldSlot& slot : db->Record.Fields) {
    // Fields with a raw text are skipped. For each other field the modification fill is applied,
    // and date tokens are expanded for date and time kinds before the text is put back.
    if (slot.Raw) continue;
    std::string text = ShownText(slot);
    definitions::FillModifiedField(slot.Type, user, &text);
    const int kind = definitions::ValueKind(slot.Type.Type);
    if (kind == values::kKindDate || kind == values::kKindTime) values::ExpandDateTokens(&text);
    SetFieldText(&slot, std::move(text));
  }
}

bool CurrentRecordLocked(const Database& db) {
  return (db.Record.State & kRecordLockedByOther) != 0;
}

bool DeleteOne(Database* db, std::uint32_t number) {
  StoredRecord stored;
  bool deleted = false;
  if (!ReadStoredRecord(db, number, &stored, nullptr)) {
    app::ShowMessage(0, kMsgCorrupt);
  } else {
    const search::TermSet terms = StoredRecordTerms(*db, stored);
    const bool shared = IsShared(*db);
    // In shared mode the index lock is needed. If it is not granted, the record is neither
    // unindexed nor deleted, but it is still removed from the hit list below.
    if (!shared || TakeIndexLock(db) == IndexLockAnswer::kYes) {
      bool unindexed = true;
      if (search::Index* index = RecordIndex(db); index != nullptr) {
        unindexed = ReportIndexUpdate(*index, search::UnindexRecord(index, terms, number));
      }
      // The record counts as deleted only when both the record file and the index were updated.
      deleted = DeleteRecord(db, number) && unindexed;
      if (shared) ReleaseIndexLock(db);
    }
  }
  RemoveFromHitList(db, number);
  return deleted;
}

// Saves the shown record with validation before another record is shown. False when the save
// failed: a record still shown (validation refused it) stays as edited; one that a failed write
// emptied is shown again as stored.
bool SaveBeforeChange(Database* db) {
  // Goes on when no record is shown or the validated save succeeded. SaveRecord empties the model
  // when its write fails, and in that case the hit is loaded again from the file.
  if (!db->Record.Present || SaveRecord(db, true)) return true;
  if (!db->Record.Present) (void)LoadRecord(db);
  return false;
}

}  // namespace

bool ReportIndexUpdate(const search::Index& index, const search::IndexUpdateResult& result) {
  // Any failed index write shows one message, which names the term file.
  if (result.Failed == 0) return true;
  app::ShowMessage(0, kMsgCannotWrite, {index.Paths.Term});
  return false;
}

std::uint32_t CurrentHit(const Database& db) {
  const search::HitList* hits = RecordHitList(db);
  // The hit at the list's position is the current record, with its mark bit masked off.
  if (hits == nullptr || hits->Position >= hits->Entries.size()) return kNone;
  return hits->Entries[hits->Position] & ~search::kHitMarkBit;
}

bool LoadRecord(Database* db) {
  if (IsClosed(*db)) return false;
  const std::uint32_t number = CurrentHit(*db);
  // An empty hit list, or a position past its end, shows no record. This still counts as a
  // successful load and is reported with kNone.
  if (number == kNone) {
    EmptyRecord(db);
    DropSnapshot(db);
    ReportDatabaseEvent(*db, DatabaseEvent::kRecordLoaded, kNone);
    return true;
  }
  if (!LoadNumber(db, number)) return false;
  ReportDatabaseEvent(*db, DatabaseEvent::kRecordLoaded, number);
  return true;
}

bool IsModified(const Database& db) {
  const CurrentRecord& record = db.Record;
  // A record is never modified when none is shown, when the database does not allow changes, or
  // when another user holds it, whatever its editors report.
  if (!record.Present || !ChangesAllowed(db) || CurrentRecordLocked(db)) return false;
  if ((record.State & kRecordModified) != 0) return true;
  return std::any_of(record.Fields.begin(), record.Fields.end(),
                     [](const FieldSlot& s) { return s.Editor && s.Editor->Modified; });
}

StoredRecord RecordToStore(const Database& db) {
  StoredRecord out = ShownRecord(db);
  for (std::size_t i = 0; i < db.Record.Fields.size(); ++i) {
    const FieldSlot& slot = db.Record.Fields[i];
    StoredField& field = out.Fields[i];
    field.Encrypted = definitions::HasFlag(slot.Type, definitions::kFlagEncrypted);
    const bool changed = slot.Editor && slot.Editor->Modified;
    // A field is built from its shown text when it was never stored, when it was edited, or when
    // its data type changed since it was stored. Otherwise its stored bytes are reused.
    if (!slot.Stored || changed ||
        definitions::DataTypeByWord(slot.Stored->DataType).Code != slot.Type.Type.Code) {
      continue;
    }
    // Unchanged: the stored bytes again, whatever the shown text makes of them.
    field = *slot.Stored;
    // A field with a stored key gets a text that encodes back to that key, so an unchanged value
    // keeps its exact stored form.
    if (slot.StoredKey) {
      field.Text =
          TextKeepingKey(ValueKind(field.DataType), *slot.StoredKey, field.Text, field.TypeCode);
    }
  }
  return out;
}

search::TermSet StoredRecordTerms(const Database& db, const StoredRecord& record) {
  std::vector<search::RecordField> fields;
  fields.reserve(record.Fields.size());
  for (const StoredField& stored : record.Fields) {
    // The type is looked up from the stored code in the current definitions rather than taken from
    // the stored data type, so these terms match those of the shown record.
    const definitions::FieldType type = SlotTypeOf(db, stored.TypeCode);
    search::RecordField field;
    field.Code = stored.TypeCode;
    field.DataTypeWord = definitions::DataTypeWord(type.Type);
    field.Unindexed = definitions::HasFlag(type, definitions::kFlagUnindexed);
    field.Text = stored.Text;
    fields.push_back(field);
  }
  search::RecordTermsSource source;
  source.Fields = fields;
  source.RecordTypeName = record.RecordType;
  source.RecordName = record.RecordName;
  return search::CollectRecordTerms(db.CharValues, RecordStopwords(db), source,
                                    search::TermSetBucketsFromSettings());
}

bool SaveRecord(Database* db, bool validate) {
  CurrentRecord& record = db->Record;
  // Having nothing to save counts as success.
  if (IsClosed(*db) || !record.Present) return true;
  const bool modified = IsModified(*db);
  if (modified) {
    // Stamps are filled before validation, so that the validation sees them; an unmodified record
    // skips both steps.
    FillModificationStamps(db);
    if (validate && !ValidateCurrentRecord(db)) return false;
  }
  // The caret's field is remembered even when the record is unmodified, because the model is
  // emptied below and the next load returns to it.
  if (const FieldSlot* slot = CurrentField(db); slot != nullptr) {
    record.RememberedCode = slot->Type.Code;
    record.RememberedCaret = slot->Editor ? slot->Editor->Caret : 0;
    record.HasRemembered = true;
  }
  const bool shared = IsShared(*db);
  bool ok = true;
  if (modified) {
    const IndexLockAnswer answer = shared ? TakeIndexLock(db) : IndexLockAnswer::kYes;
    // A refused index lock stops the save with the record still shown and its lock still held. An
    // answer that is neither yes nor no skips the write but still goes on to empty the model.
    if (answer == IndexLockAnswer::kNo) return false;
    if (answer == IndexLockAnswer::kYes) {
      const StoredRecord to_store = RecordToStore(*db);
      if (RewriteRecord(db, record.Number, to_store)) {
        ReportDatabaseEvent(*db, DatabaseEvent::kRecordSaved, record.Number);
        if (search::Index* index = RecordIndex(db); index != nullptr) {
          // The new terms come from the shown record and the old ones from the load snapshot. A
          // record without a snapshot is indexed as if it had no terms before.
          const search::TermSet terms = StoredRecordTerms(*db, ShownRecord(*db));
          const search::TermSet& old_terms =
              record.HasSnapshot ? record.Snapshot : search::TermSet{};
          ok = ReportIndexUpdate(*index,
                                 search::UpdateRecordIndex(index, old_terms, terms, record.Number));
        }
      } else {
        app::ShowMessage(0, kMsgCannotWriteRecord);
        ok = false;
      }
      if (shared) ReleaseIndexLock(db);
    }
  }
  // The record lock is released only when this program holds it; a record that another user holds
  // was loaded without it.
  if (shared && !CurrentRecordLocked(*db)) ReleaseRecordLock(db, record.Number);
  DropSnapshot(db);
  // HasRemembered is carried across EmptyRecord, so the next load returns the caret to this field.
  const bool remembered = record.HasRemembered;
  EmptyRecord(db);
  record.HasRemembered = remembered;
  return ok;
}

bool CreateRecord(Database* db, std::string_view type_or_template) {
  if (IsClosed(*db) || !ChangesAllowed(*db)) return false;
  if (!SaveBeforeChange(db)) return false;
  // Each failure after the save loads the current hit again, so that a record is shown.
  auto fail = [db] {
    (void)LoadRecord(db);
    return false;
  };
  const definitions::DefinitionSet& set = definitions::CurrentDefinitions(*db);
  definitions::NewRecordPlan plan;
  const definitions::NewRecordSource source =
      definitions::PlanNewRecord(set, type_or_template, CountRecords(*db), kMaxRecords, &plan);
  if (source == definitions::NewRecordSource::kRefused) return fail();

  StoredRecord stored;
  if (source == definitions::NewRecordSource::kRecordType) {
    // A record type gives one field for each planned type. Each field gets its default text and
    // the stored data type and encryption flag of its slot type.
    for (const definitions::FieldType& type : plan.Fields) {
      const definitions::FieldType slot_type = SlotTypeOf(*db, type.Code);
      StoredField field;
      field.TypeCode = type.Code;
      field.DataType = StoredWord(slot_type);
      field.Text = slot_type.Default;
      field.Encrypted = definitions::HasFlag(slot_type, definitions::kFlagEncrypted);
      stored.Fields.push_back(std::move(field));
    }
    stored.RecordType = plan.TypeName;
  } else {
    // Otherwise the argument names a template file, and its record, read right after the header,
    // becomes the new record's content.
    const std::string path = ReplaceExtension(type_or_template, kTemplateExtension);
    platform::File file;
    TexHeader header;
    RecordBuffer& buffer = SharedRecordBuffer();
    if (!platform::OpenFile(path, platform::Access::kRead, platform::Share::kAll, &file) ||
        !ReadHeader(file, &header) || !ReadRecordAt(file, kHeaderSize, &buffer) ||
        !DecodeRecord(RecordBytes(buffer), DecodeOptions{}, &stored)) {
      app::ShowMessage(0, kMsgTemplateDamaged, {path});
      return fail();
    }
    // A record name and kin links name one record: the new record gets its own, if any.
    stored.RecordName.clear();
    stored.Parents.clear();
    stored.Children.clear();
  }

  const bool shared = IsShared(*db);
  // In shared mode, the write, the numbering, the indexing and the hit-list insertion all take
  // place under the index lock.
  if (shared && TakeIndexLock(db) != IndexLockAnswer::kYes) return fail();
  const std::uint32_t offset = WriteNewRecord(db, stored);
  // A write that returns no offset gets no number.
  const std::uint32_t number = offset == kNone ? kNone : AllocateRecordNumber(db, offset);
  if (number == kNone) {
    if (shared) ReleaseIndexLock(db);
    return fail();
  }
  if (shared) (void)TakeRecordLock(db, number);
  std::vector<std::string> entry_data;
  StoredRecord written;
  // The record is read back from the file, so the model holds exactly what was written, stored
  // keys included.
  if (!ReadStoredRecord(db, number, &written, &entry_data)) {
    if (shared) ReleaseIndexLock(db);
    return fail();
  }
  FillModel(db, number, std::move(written), entry_data);
  GiveFieldsEditors(db);
  const search::TermSet terms = StoredRecordTerms(*db, ShownRecord(*db));
  bool indexed = true;
  if (search::Index* index = RecordIndex(db); index != nullptr) {
    indexed = ReportIndexUpdate(*index, search::IndexNewRecord(index, terms, number));
  }
  // The terms that were just indexed become the snapshot, so the next save replaces them.
  search::CaptureRecordTerms(terms, &db->Record.Snapshot);
  db->Record.HasSnapshot = true;
  (void)InsertIntoHitList(db, number);
  if (shared) ReleaseIndexLock(db);

  definitions::CreationContext context;
  context.UserName = platform::UserName();
  context.RecnoBase = db->Header.RecnoBase;
  context.RecordNumber = number;
  // The creation fills, which get the user name, the record number and the header's base, are
  // applied after indexing through SetFieldText. They therefore mark the editors modified and
  // reach the file and the index at the next save.
  for (FieldSlot& slot : db->Record.Fields) {
    if (slot.Raw) continue;
    std::string text = ShownText(slot);
    definitions::FillNewField(slot.Type, context, &text);
    SetFieldText(&slot, std::move(text));
  }
  // With the generate-name setting, the record is named and marked modified, so that the name is
  // stored at the next save.
  if ((app::Settings().RecordFlags & kRecordFlagGenerateName) != 0) {
    GiveGeneratedName(db);
    db->Record.State |= kRecordModified;
  }
  definitions::NoteRecordCreated(db->Record.TypeName);
  ReportDatabaseEvent(*db, DatabaseEvent::kRecordCreated, number);
  // The result reflects only the index update; the record is created and shown even when it is
  // false.
  return indexed;
}

bool SaveTemplate(Database* db, std::string_view path) {
  std::vector<std::uint8_t> bytes;
  // The shown record is encoded as a save would write it, and it is placed right after a copy of
  // the database header, which is where CreateRecord reads a template's record.
  if (!EncodeRecord(RecordToStore(*db), &bytes)) return false;
  platform::File file;
  if (!platform::CreateFile(path, platform::Share::kRead, &file)) {
    app::ShowMessage(0, kMsgCannotCreate, {path});
    return false;
  }
  const HeaderBytes header = EncodeHeader(db->Header);
  if (!platform::WriteAt(file, 0, std::span<const std::uint8_t>(header)) ||
      !WriteRecordAt(file, bytes, kHeaderSize) || !platform::Close(&file)) {
    app::ShowMessage(0, kMsgCannotWrite, {path});
    return false;
  }
  return true;
}

bool RecordDelete(Database* db) {
  if (IsClosed(*db) || !ChangesAllowed(*db)) return false;
  const std::uint32_t number = CurrentHit(*db);
  if (number == kNone) return false;
  // The record's name is taken out of its relatives' kin lists only when it is the shown record
  // and it has both a name and kin.
  if (db->Record.Present && db->Record.Number == number && !db->Record.Name.empty() &&
      (!db->Record.Parents.empty() || !db->Record.Children.empty())) {
    RemoveNameFromRelatives(db);
  }
  (void)SaveRecord(db, false);
  const bool deleted = DeleteOne(db, number);
  if (deleted) ReportDatabaseEvent(*db, DatabaseEvent::kRecordDeleted, number);
  DropSnapshot(db);
  EmptyRecord(db);
  (void)LoadRecord(db);
  return deleted;
}

bool HitListDelete(Database* db) {
  search::HitList* hits = RecordHitList(db);
  if (IsClosed(*db) || !ChangesAllowed(*db) || hits == nullptr) return false;
  const std::uint32_t answer =
      app::ShowMessage(app::kButtonYes | app::kButtonNo | app::kDefaultSecond, kMsgEraseHitList);
  // Only an explicit yes deletes.
  if (answer != app::kButtonYes) return false;
  (void)SaveRecord(db, false);
  bool all = true;
  // DeleteOne takes each record out of the hit list even when its deletion fails, so the loop
  // always ends. The progress count is the number of entries still left.
  while (!hits->Entries.empty()) {
    const std::uint32_t number = hits->Entries.front() & ~search::kHitMarkBit;
    app::LogMessage(app::kLogProgress, kMsgDeleting, {static_cast<long>(hits->Entries.size())});
    const bool deleted = DeleteOne(db, number);
    if (deleted) ReportDatabaseEvent(*db, DatabaseEvent::kRecordDeleted, number);
    all = deleted && all;
  }
  DropSnapshot(db);
  EmptyRecord(db);
  return all;
}

bool CanUndelete(const Database& db) {
  return !IsClosed(db) && ChangesAllowed(db) && IsFreeSpaceAllocated(db.FreeSpace);
}

std::vector<UndeleteChoice> UndeleteChoices(const Database& db) {
  std::vector<UndeleteChoice> out;
  if (!CanUndelete(db)) return out;
  const auto& entries = db.FreeSpace.Entries;
  // Free entries are offered from the last to the first, and those with offset 0 are skipped. A
  // block that cannot be read or has no fields still gets a choice, with an empty label.
  for (std::size_t i = entries.size(); i-- > 0;) {
    if (entries[i].Offset == 0) continue;
    UndeleteChoice choice;
    choice.FreeIndex = static_cast<std::uint32_t>(i);
    RecordBuffer& buffer = SharedRecordBuffer();
    StoredRecord stored;
    if (ReadRecordAt(db.Tex, entries[i].Offset, &buffer) &&
        DecodeRecord(RecordBytes(buffer), DecodeOptions{}, &stored) && !stored.Fields.empty()) {
      choice.Label = stored.Fields.front().Text.substr(0, kUndeleteLabelLength);
    }
    out.push_back(std::move(choice));
  }
  return out;
}

bool RecordUndelete(Database* db, std::uint32_t free_index) {
  if (!CanUndelete(*db)) return false;
  // A restore must not take the record count past the maximum.
  if (CountRecords(*db) + 1 > kMaxRecords) {
    app::ShowMessage(0, kMsgMaxRecords);
    return false;
  }
  if (!SaveBeforeChange(db)) return false;
  // The restored block takes the first free number of the offset table: under the index lock,
  // so that no other program takes the same one.
  const bool shared = IsShared(*db);
  if (shared && TakeIndexLock(db) != IndexLockAnswer::kYes) {
    (void)LoadRecord(db);
    return false;
  }
  const std::uint32_t number = UndeleteRecord(db, free_index);
  if (shared) ReleaseIndexLock(db);
  if (number == kNone) {
    (void)LoadRecord(db);
    return false;
  }
  // Without a hit list, the restored record is loaded by its number. Otherwise it was inserted and
  // made current, and LoadRecord shows it.
  if (!InsertIntoHitList(db, number)) {
    // Without a hit list the restored record is still the one shown.
    if (!LoadNumber(db, number)) return false;
  } else if (!LoadRecord(db)) {
    return false;
  }
  // Its terms left the index when it was deleted: they enter again at its next save.
  db->Record.Snapshot = search::TermSet{};
  db->Record.HasSnapshot = true;
  db->Record.State |= kRecordModified;
  // A named record is added back to its relatives' kin lists.
  if (!db->Record.Name.empty()) AddNameToRelatives(db);
  return true;
}

}  // namespace storage
