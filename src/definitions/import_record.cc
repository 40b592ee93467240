/*
 * Turns parsed import data into database records. StartSession sets up an ImportSession;
 * BeginRecord seeds each record from a per-type template of default fields, AddField and
 * AppendFieldText add the parsed text, and FinishRecord stamps, cleans, writes, numbers and
 * indexes the record. Index terms gather in the session's batch, which is merged in the background
 * when full or when a checkpoint is near, and merged synchronously at a checkpoint. Any step that
 * fails sets session->Ended, and Failed as well when it is an error, and FinishRecord's return
 * value tells the caller's loop whether to go on.
 */
#include "definitions/import_record.h"

#include <algorithm>
#include <utility>

#include "app/activity_log.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/show_message.h"
#include "definitions/automatic_fields.h"
#include "definitions/data_type.h"
#include "definitions/definition_set.h"
#include "definitions/escape_sequences.h"
#include "definitions/field_editor.h"
#include "definitions/import_convert.h"
#include "definitions/record_type.h"
#include "platform/system.h"
#include "search/hit_list.h"
#include "search/index_maintenance.h"
#include "storage/database.h"
#include "storage/limits.h"
#include "storage/offset_table.h"
#include "storage/record_blocks.h"
#include "storage/record_model.h"
#include "storage/record_ops.h"
#include "storage/record_seams.h"
#include "values/char_value_table.h"
#include "values/date_tokens.h"

namespace definitions {
namespace {

// Progress hook shared by all sessions; while it is null, ReportImportProgress always answers
// true, so the import never stops for progress.
ImportProgressHook g_progress_hook = nullptr;

// The blanks StripLineBlanks trims. It only scans inside a line, so the CR and LF cases are never
// reached from there.
bool IsBlank(char c) {
  switch (static_cast<unsigned char>(c)) {
    case ' ':
    case '\t':
    case 0xA0:
    case '\r':
    case '\n':
    case 0x0E:
      return true;
    default:
      return false;
  }
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// The type word is passed through DataTypeByWord and back, so the stored word is whatever that
// lookup gives rather than type.Type's word as is.
std::uint16_t StoredWordOf(const FieldType& type) {
  return DataTypeWord(DataTypeByWord(DataTypeWord(type.Type)));
}

// False for empty text. A field or record without a word character counts as blank in
// FinishRecord.
bool HasWordChar(const storage::Database& db, std::string_view text) {
  return std::any_of(text.begin(), text.end(), [&db](char c) {
    return values::IsWordChar(db.CharValues, static_cast<unsigned char>(c));
  });
}

// Keeps the hit list sorted by record number, ignoring the mark bit, and never adds a number
// twice. With entries 3 and 7, the number 9 is appended at once; 5 restores record order,
// lower_bound finds 7, and 5 goes in before it.
void InsertIntoHitList(storage::Database* db, std::uint32_t number) {
  search::HitList* hits = storage::RecordHitList(db);
  if (hits == nullptr) return;
  auto& entries = hits->Entries;
  // Numbers mostly grow during an import: the end is the usual place.
  if (entries.empty() || (entries.back() & ~search::kHitMarkBit) < number) {
    entries.push_back(number);
    return;
  }
  // lower_bound needs the entries in number order, so the list's order is restored first.
  search::RestoreRecordOrder(hits);
  const auto at = std::lower_bound(
      entries.begin(), entries.end(), number,
      [](std::uint32_t a, std::uint32_t b) { return (a & ~search::kHitMarkBit) < b; });
  if (at == entries.end() || (*at & ~search::kHitMarkBit) != number) entries.insert(at, number);
}

// Order matters: ignored characters are removed first, so blanks they uncover are stripped. Line
// breaks are converted before joining, so JoinSingleLineBreaks sees the converted breaks. The DOS
// flag wins when both conversion flags are set.
void CleanField(const ImportSession& session, ImportField* field) {
  std::string& text = field->Text;
  if (!session.Ignore.empty()) {
    std::erase_if(text, [&session](char c) { return session.Ignore.find(c) != std::string::npos; });
  }
  const bool leading = (session.Flags & kImportStripLeading) != 0;
  const bool trailing = (session.Flags & kImportStripTrailing) != 0;
  if (leading || trailing) text = StripLineBlanks(text, leading, trailing);
  if ((session.Flags & kImportDosToWindows) != 0) {
    DosToWindows(&text);
  } else if ((session.Flags & kImportMacToWindows) != 0) {
    MacToWindows(&text);
  }
  if ((session.Flags & kImportJoinLines) != 0) text = JoinSingleLineBreaks(text);
}

storage::StoredRecord ToStore(const ImportRecord& record) {
  storage::StoredRecord stored;
  stored.RecordType = record.TypeName;
  stored.RecordName = record.Name;
  stored.Parents = record.Parents;
  stored.Children = record.Children;
  stored.Fields.reserve(record.Fields.size());
  for (const ImportField& field : record.Fields) {
    storage::StoredField out;
    out.TypeCode = field.Type.Code;
    out.DataType = StoredWordOf(field.Type);
    out.Text = field.Text;
    out.Encrypted = HasFlag(field.Type, kFlagEncrypted);
    stored.Fields.push_back(std::move(out));
  }
  return stored;
}

// Writes the record and gives it a number; kNone on failure (the write's own message shown).
std::uint32_t WriteImported(storage::Database* db, const storage::StoredRecord& stored) {
  // A number is allocated only once the write has succeeded, so a failed write uses up no number.
  const std::uint32_t offset = storage::WriteNewRecord(db, stored);
  if (offset == storage::kNone) return storage::kNone;
  return storage::AllocateRecordNumber(db, offset);
}

}  // namespace

void SetImportProgressHook(ImportProgressHook hook) { g_progress_hook = hook; }

// A false answer from the hook means stop; FinishRecord then sets Ended.
bool ReportImportProgress(std::string_view text) {
  return g_progress_hook == nullptr || g_progress_hook(text);
}

namespace {

// With no index there is nothing to report and the merge counts as a success.
bool ReportMerge(ImportSession* session, const search::IndexUpdateResult& result) {
  search::Index* index = storage::RecordIndex(session->Db);
  if (index == nullptr || storage::ReportIndexUpdate(*index, result)) return true;
  session->Failed = true;
  return false;
}

// The batch merged at a checkpoint is merged while the import waits. When one is near, a batch
// at least half full goes to the merge beside the gathering, so that the checkpoint finds little
// to merge: the records or the time left before it are about what a merge of that batch takes.
constexpr std::uint32_t kCheckpointLeadRecords = 2048;
constexpr std::uint32_t kCheckpointLeadMillis = 200;

// Only a batch at least half full qualifies. Then the checkpoint is near when it is within 2048
// records or 200 ms of the ticker's limits.
bool CheckpointNear(const ImportSession& session) {
  const storage::CheckpointTicker& ticker = session.Checkpoints;
  if (search::BatchBytes(session.Batch) < session.Batch.MaxBytes / 2) return false;
  return ticker.Records + kCheckpointLeadRecords >= storage::kCheckpointRecords ||
         platform::TickCount() - ticker.Since + kCheckpointLeadMillis >= storage::kCheckpointMillis;
}

}  // namespace

// Waits for any background merge, then merges what is left in the batch on this thread and reports
// both counts summed. Without an index the batch is simply discarded.
bool MergeImportBatch(ImportSession* session) {
  search::IndexUpdateResult result = search::WaitForMerge(session->Merge.get());
  search::Index* index = storage::RecordIndex(session->Db);
  if (index == nullptr) {
    session->Batch = search::IndexBatch{};
  } else if (!search::BatchEmpty(session->Batch)) {
    const search::IndexUpdateResult last = search::MergeBatch(index, &session->Batch);
    result.Added += last.Added;
    result.Failed += last.Failed;
  }
  return ReportMerge(session, result);
}

// Hands the batch to the background merge. Without an index it falls back to MergeImportBatch,
// which empties the batch.
bool MergeFullBatch(ImportSession* session) {
  search::Index* index = storage::RecordIndex(session->Db);
  if (index == nullptr) return MergeImportBatch(session);
  return ReportMerge(session,
                     search::StartBackgroundMerge(session->Merge.get(), index, &session->Batch));
}

// Records starts at the database's record count, which is used both for the record limit and as
// the number guessed for stamps. The user name is read only when creation stamps are on.
ImportSession StartSession(storage::Database* db, std::uint32_t flags, std::string_view ignore,
                           std::string_view source) {
  ImportSession session;
  session.Db = db;
  session.Flags = flags;
  session.Ignore = DecodeEscapes(ignore);
  session.Source = std::string(source);
  session.Records = storage::CountRecords(*db);
  if ((flags & kImportNoAutoCreate) == 0) session.UserName = platform::UserName();
  return session;
}

// Field types are cached per code for the session; the first request for a code computes it with
// ImportFieldType.
const FieldType& SessionFieldType(ImportSession* session, std::uint16_t code) {
  auto found = session->Types.find(code);
  if (found == session->Types.end()) {
    found = session->Types.emplace(code, ImportFieldType(*session->Db, code)).first;
  }
  return found->second;
}

// The definition's data type is replaced by the one the editor setup chooses in the database's
// context.
FieldType ImportFieldType(const storage::Database& db, std::uint16_t code) {
  FieldType type = FieldTypeOf(CurrentDefinitions(db), code);
  type.Type = EditorSetupFor(type, storage::EditorContextOf(db)).Type;
  return type;
}

// The record is always reset first. An empty type name gives a record with no type and no fields,
// and that is not an error.
bool BeginRecord(ImportSession* session, std::string_view type_name, ImportRecord* record) {
  *record = ImportRecord{};
  if (session->Records >= storage::kMaxRecords) {
    app::ShowMessage(app::kButtonOk, kMsgRecordLimit);
    session->Ended = true;
    session->Failed = true;
    return false;
  }
  if (type_name.empty()) return true;
  // The template is rebuilt only when the requested type name differs from the last one, so a run
  // of records of one type reuses the same default fields.
  if (!session->HasTemplate || session->TemplateType != type_name) {
    const DefinitionSet& set = CurrentDefinitions(*session->Db);
    RecordType type;
    if (!FindRecordType(set, type_name, &type)) {
      app::ShowMessage(app::kButtonOk, kMsgCannotCreateRecordOfType, {type_name});
      session->Ended = true;
      session->Failed = true;
      return false;
    }
    session->TemplateFields.clear();
    for (const FieldType& field_type : NewRecordFieldTypes(set, type)) {
      ImportField field;
      field.Type = SessionFieldType(session, field_type.Code);
      field.Text = field.Type.Default;
      session->TemplateFields.push_back(std::move(field));
    }
    session->TemplateType = std::string(type_name);
    session->TemplateTypeName = type.Name;
    session->HasTemplate = true;
  }
  record->TypeName = session->TemplateTypeName;
  record->Fields = session->TemplateFields;
  return true;
}

// The new field has empty text; the kMaxFields limit ends the session with an error.
bool AddField(ImportSession* session, ImportRecord* record, std::uint16_t code) {
  if (record->Fields.size() >= kMaxFields) {
    app::ShowMessage(app::kButtonOk, kMsgTooManyFields);
    session->Ended = true;
    session->Failed = true;
    return false;
  }
  ImportField field;
  field.Type = SessionFieldType(session, code);
  record->Fields.push_back(std::move(field));
  return true;
}

// An empty field takes the text with no separator. Otherwise single-line fields join with a space;
// wrapped-text and notepad fields join with a space, except that appending empty text adds CR LF;
// other multi-line fields always join with CR LF.
void AppendFieldText(ImportField* field, std::string_view text) {
  if (!field->Text.empty()) {
    const DataType& type = field->Type.Type;
    if (!IsMultiLine(type)) {
      field->Text += ' ';
    } else if (IsWrappedText(type) || IsNotepad(type)) {
      field->Text += text.empty() ? "\r\n" : " ";
    } else {
      field->Text += "\r\n";
    }
  }
  field->Text += text;
}

std::string StripLineBlanks(std::string_view text, bool leading, bool trailing) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  // The bound includes the end of the text so that the last line is still processed, even when the
  // text ends in a break; the break below leaves the loop.
  while (pos <= text.size()) {
    std::size_t end = pos;
    while (end < text.size() && !IsLineBreak(text[end])) ++end;
    std::size_t from = pos;
    std::size_t to = end;
    if (leading) {
      while (from < to && IsBlank(text[from])) ++from;
    }
    if (trailing) {
      while (to > from && IsBlank(text[to - 1])) --to;
    }
    out.append(text.substr(from, to - from));
    if (end >= text.size()) break;
    // Keep the line break itself (CR LF as one).
    std::size_t next = end + 1;
    if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
    out.append(text.substr(end, next - end));
    pos = next;
  }
  return out;
}

// A lone break between two characters becomes a space, with CR LF counting as one break. Runs of
// breaks, and breaks at the start or end of the text, are kept. "a\r\nb" gives "a b", while
// "a\n\nb" and "a\r\rb" stay as they are.
std::string JoinSingleLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (!IsLineBreak(text[pos])) {
      out.push_back(text[pos++]);
      continue;
    }
    std::size_t end = pos;
    int breaks = 0;
    while (end < text.size() && IsLineBreak(text[end])) {
      if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
      ++end;
      ++breaks;
    }
    if (breaks == 1 && pos > 0 && end < text.size()) {
      out.push_back(' ');
    } else {
      out.append(text.substr(pos, end - pos));
    }
    pos = end;
  }
  return out;
}

bool FinishRecord(ImportSession* session, ImportRecord* record) {
  storage::Database* db = session->Db;
  const bool stamps = (session->Flags & kImportNoAutoCreate) == 0;
  CreationContext context;
  if (stamps) {
    context.UserName = session->UserName;
    context.RecnoBase = db->Header.RecnoBase;
    // The number the record will most likely get; fields whose stamp depends on it are stamped
    // again once the number is known.
    context.RecordNumber = session->Records;
  }
  for (ImportField& field : record->Fields) {
    if (stamps) FillNewField(field.Type, context, &field.Text);
    // Date tokens are expanded after stamping, so stamped text is expanded too; the expansion's
    // result is ignored.
    if (IsDate(field.Type.Type) || IsTime(field.Type.Type)) {
      (void)values::ExpandDateTokens(&field.Text);
    }
    CleanField(*session, &field);
  }
  // Fields without a word character are dropped only when this flag is set; the record is still
  // written if any field is left.
  if ((session->Flags & kImportIgnoreBlankFields) != 0) {
    std::erase_if(record->Fields,
                  [db](const ImportField& field) { return !HasWordChar(*db, field.Text); });
  }
  const bool has_words =
      std::any_of(record->Fields.begin(), record->Fields.end(),
                  [db](const ImportField& field) { return HasWordChar(*db, field.Text); });
  // A record with no words is discarded quietly and does not end the session.
  if (!has_words) {
    app::LogMessage(app::kLogRecords, kMsgIgnoringEmptyRecord, {});
    *record = ImportRecord{};
    return !session->Ended;
  }
  // A field is number-dependent when its stamp differs between the guessed number N and N+1; only
  // those fields are stamped again later.
  std::vector<std::size_t> numbered;
  if (stamps) {
    CreationContext other = context;
    other.RecordNumber = context.RecordNumber + 1;
    for (std::size_t i = 0; i < record->Fields.size(); ++i) {
      const FieldType& type = record->Fields[i].Type;
      if (CreationStamp(type, context) != CreationStamp(type, other)) numbered.push_back(i);
    }
  }
  storage::StoredRecord stored = ToStore(*record);
  const std::uint32_t number = WriteImported(db, stored);
  if (number == storage::kNone) {
    session->Ended = true;
    session->Failed = true;
    *record = ImportRecord{};
    return false;
  }
  // Stamps are redone only when the allocated number differs from the guess.
  if (!numbered.empty() && number != context.RecordNumber) {
    context.RecordNumber = number;
    for (std::size_t i : numbered) {
      std::string text;
      FillNewField(record->Fields[i].Type, context, &text);
      stored.Fields[i].Text = text;
    }
    // The record stands with its first stamps when the rewrite fails: index what was written.
    if (!storage::RewriteRecord(db, number, stored)) {
      app::ShowMessage(app::kButtonOk, storage::kMsgCannotWriteRecord);
      session->Ended = true;
      session->Failed = true;
      stored = ToStore(*record);
    }
  }
  // Terms are gathered only while the database has an index; the batch is merged below.
  if (storage::RecordIndex(db) != nullptr) {
    search::GatherRecordTerms(&session->Batch, storage::StoredRecordTerms(*db, stored), number);
  }
  NoteDroppedValues(stored, *record, static_cast<long>(number), &session->Report);
  InsertIntoHitList(db, number);
  // Records counts toward the database limit and the stamp guess; Count is this session's progress
  // figure.
  ++session->Records;
  ++session->Count;
  // A checkpoint syncs the index: what the batch holds must be in it by then.
  const bool checkpoint = storage::CountForCheckpoint(&session->Checkpoints);
  // At a checkpoint the whole batch is merged synchronously; otherwise a full batch, or one with a
  // checkpoint near, goes to the background merge. A merge failure ends the session, but a due
  // checkpoint still runs.
  if (checkpoint ? !MergeImportBatch(session)
                 : (search::BatchFull(session->Batch) || CheckpointNear(*session)) &&
                       !MergeFullBatch(session)) {
    session->Ended = true;
  }
  if (checkpoint) storage::RunCheckpoint(session->Db, &session->Checkpoints);
  app::LogMessage(app::kLogRecords, kMsgRecordImported,
                  {static_cast<long>(number), static_cast<int>(stored.Fields.size())});
  *record = ImportRecord{};
  // Progress is reported only when asked for per record; a false answer from the hook ends the
  // session.
  if (session->ProgressPerRecord &&
      !ReportImportProgress(app::FormatMessage(kMsgImporting, {session->Count}))) {
    session->Ended = true;
  }
  return !session->Ended;
}

}  // namespace definitions
