// The common record loop of every import method: an import session over one database, the record
// being built (outside the record view, so that a record without words is never written), and
// the finishing that cleans each field, saves the record as a new one, indexes it and puts it into
// the hit list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "definitions/field_type.h"
#include "definitions/import_report.h"
#include "search/background_merge.h"
#include "search/index_batch.h"
#include "storage/checkpoint.h"

namespace storage {
struct Database;
}

namespace definitions {

// Option bits of ImportFlags. These values live in the settings file and in command lines: never
// renumber them.
inline constexpr std::uint32_t kImportStripLeading = 0x1;
inline constexpr std::uint32_t kImportDosToWindows = 0x2;
inline constexpr std::uint32_t kImportMinimize = 0x4;
inline constexpr std::uint32_t kImportIgnoreBlankFields = 0x8;
inline constexpr std::uint32_t kImportStripTrailing = 0x10;
inline constexpr std::uint32_t kImportJoinLines = 0x20;
inline constexpr std::uint32_t kImportNoAutoCreate = 0x40;
inline constexpr std::uint32_t kImportMacToWindows = 0x80;
inline constexpr std::uint32_t kImportScrambled = 0x100;

inline constexpr unsigned kMsgCannotCreateField = 311;
inline constexpr unsigned kMsgNaturalError = 312;
inline constexpr unsigned kMsgTooManyFields = 314;
inline constexpr unsigned kMsgDatabaseCorrupt = 317;
inline constexpr unsigned kMsgCannotCreateRecordOfType = 325;
inline constexpr unsigned kMsgRecordLimit = 326;
inline constexpr unsigned kMsgImporting = 407;
inline constexpr unsigned kMsgRecordImported = 553;
inline constexpr unsigned kMsgIgnoringEmptyRecord = 554;

// The shell's progress display: shows `text` and returns false when the user asks to stop.
using ImportProgressHook = bool (*)(std::string_view text);
// nullptr (the default) shows nothing and never stops.
void SetImportProgressHook(ImportProgressHook hook);
[[nodiscard]] bool ReportImportProgress(std::string_view text);

struct ImportField {
  FieldType Type;  // as the record's editors would see it in this database
  std::string Text;
};

struct ImportRecord {
  std::string TypeName;
  std::string Name;
  std::string Parents;
  std::string Children;
  std::vector<ImportField> Fields;  // never more than 160
};

// One import of one source into one database. `Ended` is set once the import must stop (an
// error, the record limit, the user's stop): methods check it between records.
struct ImportSession {
  storage::Database* Db = nullptr;
  std::uint32_t Flags = 0;
  std::string Ignore;  // characters to remove from every field, escapes decoded
  std::string Source;  // the file being read, for messages
  long Count = 0;      // records saved by this session
  bool Ended = false;
  // Set with the message of a failure (a source that cannot be read, a record that cannot be
  // written or created): the import then fails, though the records saved before it stay.
  bool Failed = false;
  ImportReport Report;  // what was lost on the way in; shown once at the end of the import
  bool ProgressPerRecord = true;  // message 407 after every record
  // The database's record count, kept here so that the limit check costs no walk per record.
  std::uint32_t Records = 0;
  // Taken once per import, so that the record loop neither reads files nor parses definitions
  // again for every record: the user for creation stamps, the field types by code, and the last
  // record type's fields as a new record gets them.
  std::string UserName;
  std::unordered_map<std::uint16_t, FieldType> Types;
  std::string TemplateType;      // as asked for
  std::string TemplateTypeName;  // as defined
  std::vector<ImportField> TemplateFields;
  bool HasTemplate = false;
  storage::CheckpointTicker Checkpoints;  // the import's saves reach the disk every few thousand
  // The terms of the records saved since the last merge. A full batch merges beside the next
  // one (MergeFullBatch); before a checkpoint and at the end every batch is merged and waited for
  // (MergeImportBatch). The merge sits behind a pointer so that its place stays while it runs.
  search::IndexBatch Batch;
  std::unique_ptr<search::BackgroundMerge> Merge = std::make_unique<search::BackgroundMerge>();
};

// Merges the session's gathered terms into the index, waiting for a merge still running. False
// (message 357 shown, the import fails) when terms could not be added.
bool MergeImportBatch(ImportSession* session);
// Starts merging the session's full batch beside the gathering of the next; false (message 357
// shown, the import fails) when the merge before it could not add terms.
bool MergeFullBatch(ImportSession* session);

// Prepares a session over `db` (counts its records).
[[nodiscard]] ImportSession StartSession(storage::Database* db, std::uint32_t flags,
                                         std::string_view ignore, std::string_view source);

// Starts a record of the record type `type_name` with its fields, or with no fields when
// `type_name` is empty. Message 326 at the record limit, 325 when the type is not defined; both
// end the import (false).
[[nodiscard]] bool BeginRecord(ImportSession* session, std::string_view type_name,
                               ImportRecord* record);
// Appends a field of the type with `code`; message 314 (the import ends and fails) past 160
// fields.
[[nodiscard]] bool AddField(ImportSession* session, ImportRecord* record, std::uint16_t code);

// The field type of `code` as a field of this database sees it (an unknown code gives "Text").
[[nodiscard]] FieldType ImportFieldType(const storage::Database& db, std::uint16_t code);
// The same, remembered by the session.
[[nodiscard]] const FieldType& SessionFieldType(ImportSession* session, std::uint16_t code);

// Appends text to a field after the separator its data type wants (nothing when it is empty).
void AppendFieldText(ImportField* field, std::string_view text);

// Each line's blanks (space, tab, 0xA0, CR, LF, 0x0E) cut off at its start or end.
[[nodiscard]] std::string StripLineBlanks(std::string_view text, bool leading, bool trailing);
// Joins lines separated by a single line break with a space; runs of line breaks stay.
[[nodiscard]] std::string JoinSingleLineBreaks(std::string_view text);

// Finishes and saves the record (or logs 554 when no field holds a word character), counts it,
// notes its typed values that give no value in session->Report and reports progress. The record
// is emptied. False when the import must end; a record that could not be written or indexed
// also fails the import.
[[nodiscard]] bool FinishRecord(ImportSession* session, ImportRecord* record);

}  // namespace definitions
