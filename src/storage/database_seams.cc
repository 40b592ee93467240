/*
 * Connects the steps of opening, creating and closing a database to the index, hit list, record
 * operations and shell, through wrappers and file-scope function pointers. The index wrappers
 * build their options from the database's mode, header version and character values, then act on
 * the index held in the Database. The hit-list functions use the hit file beside the tex file.
 * Each Set*Hook stores a pointer that its caller reads on every use. With no hook installed,
 * placement, activation and the password prompt answer false, progress answers true, and the
 * command file does nothing.
 */
#include "storage/database_seams.h"

#include "app/messages.h"
#include "app/settings.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "search/hit_list.h"
#include "search/index_files.h"
#include "search/occurrence_file.h"
#include "storage/database.h"
#include "storage/file_names.h"
#include "storage/record_ops.h"
#include "values/value_key.h"

namespace storage {
namespace {

// Null until SetPasswordPromptHook installs a prompt, so AskPassword answers false as if
// cancelled.
PasswordPromptHook password_prompt = nullptr;

}  // namespace

namespace {

// A normal-mode database that is read-only gets a read-only index. The header's 32-bit version
// number is narrowed to 16 bits for the index.
search::IndexOptions IndexOptionsFor(const Database& db) {
  search::IndexOptions options;
  switch (db.Mode) {
    case OpenMode::kReadOnly:
      options.Mode = search::IndexMode::kReadOnly;
      break;
    case OpenMode::kShared:
      options.Mode = search::IndexMode::kShared;
      break;
    case OpenMode::kNormal:
      options.Mode = IsReadOnly(db) ? search::IndexMode::kReadOnly : search::IndexMode::kNormal;
      break;
  }
  options.FormatVersion = static_cast<std::uint16_t>(HeaderVersion(db.Header));
  options.Values = db.CharValues;
  return options;
}

}  // namespace

bool CreateIndexFiles(Database* db) {
  return search::CreateIndex(search::IndexPathsFor(db->Path), IndexOptionsFor(*db), &db->Index);
}

bool OpenIndexFiles(Database* db) {
  return search::OpenIndex(search::IndexPathsFor(db->Path), IndexOptionsFor(*db), &db->Index);
}

// Forces read-only whatever the database's own mode, on a copy of the options.
bool OpenIndexFilesForReading(Database* db) {
  search::IndexOptions options = IndexOptionsFor(*db);
  options.Mode = search::IndexMode::kReadOnly;
  return search::OpenIndex(search::IndexPathsFor(db->Path), options, &db->Index);
}

// An index that is not open counts as closed, so closing a database whose index never opened does
// not fail here.
bool CloseIndexFiles(Database* db) {
  return !search::IsIndexOpen(db->Index) || search::CloseIndex(&db->Index);
}

// && stops at the first failure, so a failed FlushIndex skips both file flushes and the occ flush
// failing skips trm.
bool FlushIndexFiles(Database* db) {
  if (!search::IsIndexOpen(db->Index)) return true;
  return search::FlushIndex(&db->Index) && platform::Flush(db->Index.Occurrences.File) &&
         platform::Flush(db->Index.Terms.File);
}

// The scan's result is dropped; a cancel through ReportScanProgress only ends the scan early.
void ScanIndexFreeSpace(Database* db) {
  if (!search::IsIndexOpen(db->Index)) return;
  (void)search::ScanOccurrenceFreeSpace(&db->Index.Occurrences, ReportScanProgress);
}


// The low 8 bits of the tick go to the top byte. The remainder is below 1771875, so it stays under
// bit 21 and never overlaps them. Example: seed 1 gives 2416 + 374441 = 376857 (0x5C019), and a
// tick of 0x12345678 gives 0x7805C019. Large seeds wrap in 2416u * seed.
std::uint32_t AdvanceNameSeed(std::uint32_t seed) {
  const std::uint32_t tick = platform::TickCount();
  if (seed == 0) seed = tick;
  return (tick << 24) | ((2416u * seed + 374441u) % 1771875u);
}

// kViewNoAllRecords is always passed to the search builder, so it never walks the offset table
// itself; this function does that walk when needed.
void BuildInitialHitList(Database* db) {
  // The kept list is tried first; the list of every record (a walk of the whole offset table) is
  // made only when that list is not there to be used.
  const std::uint32_t view_flags = app::Settings().ViewFlags;
  search::BuildInitialHitList(DatabaseFilePath(db->Path, app::kExtHit), db->Path, db->CharValues,
                              {}, view_flags | search::kViewNoAllRecords, IsReadOnly(*db),
                              &db->Hits);
  // When the user's own view flags ask for no all-records list, an empty result stays empty.
  if (db->Hits.Entries.empty() && (view_flags & search::kViewNoAllRecords) == 0) {
    db->Hits.Entries = ListRecordNumbers(*db);
    // The new list starts at its first entry with no flags carried over from whatever the builder
    // left.
    db->Hits.Position = 0;
    db->Hits.Flags = 0;
  }
}
// The read-only state goes to the search side, which decides whether anything is written.
bool KeepHitList(Database* db) {
  return search::KeepHitList(DatabaseFilePath(db->Path, app::kExtHit), db->Path, db->Hits,
                             app::Settings().ViewFlags, IsReadOnly(*db));
}
bool LoadCurrentRecord(Database* db) { return LoadRecord(db); }
bool SaveCurrentRecord(Database* db) { return SaveRecord(db, false); }

// A new database opens with an empty bar of its own: one empty line.
bool CreateLocalButtonBar(Database* db) {
  const std::string path = DatabaseFilePath(db->Path, app::kExtBar);
  // An existing bar file is left as it is and counts as success; only a missing one is written.
  return platform::FileExists(path) || platform::WriteWholeFile(path, "\r\n");
}

namespace {
// Each of these stays null until its setter runs.
WindowPlacementHook placement_hook = nullptr;
ActivateOpenDatabaseHook activate_hook = nullptr;
ScanProgressHook scan_progress_hook = nullptr;
}  // namespace
void SetWindowPlacementHook(WindowPlacementHook hook) { placement_hook = hook; }
bool CurrentWindowPlacement(const Database& db, WindowPlacementData* placement) {
  return placement_hook != nullptr && placement_hook(db, placement);
}
void SetActivateOpenDatabaseHook(ActivateOpenDatabaseHook hook) { activate_hook = hook; }
bool ActivateOpenDatabase(std::string_view path) {
  return activate_hook != nullptr && activate_hook(path);
}
namespace {
DatabaseCommandFileHook command_file_hook = nullptr;
}  // namespace
void SetDatabaseCommandFileHook(DatabaseCommandFileHook hook) { command_file_hook = hook; }
void RunDatabaseCommandFile(Database* db) {
  if (command_file_hook != nullptr) command_file_hook(db);
}

void SetPasswordPromptHook(PasswordPromptHook hook) { password_prompt = hook; }
bool AskPassword(std::string* text) { return password_prompt != nullptr && password_prompt(text); }

void SetScanProgressHook(ScanProgressHook hook) { scan_progress_hook = hook; }
// Without a progress window a scan is never cancelled.
bool ReportScanProgress(unsigned percent) {
  return scan_progress_hook == nullptr || scan_progress_hook(percent);
}

// Stored values are keys of a typed kind: the character table only cuts words, which fields of
// these kinds never hold, so any table serves.
bool EncodeFieldValue(unsigned kind, std::string_view text, std::string* key) {
  // Built once on first use and shared by every later call.
  static const values::CharValueTable kAnyTable;
  std::string encoded;
  if (values::EncodeValueKey(kAnyTable, text, 0, static_cast<int>(kind), &encoded) ==
      values::kKindNone) {
    // On failure `key` is left untouched, because the result goes to a local first and moves only
    // on success.
    return false;
  }
  *key = std::move(encoded);
  return true;
}
bool DecodeFieldValue(unsigned kind, std::string_view key, std::string* text) {
  static const values::CharValueTable kAnyTable;
  return values::DecodeValueKey(kAnyTable, key, static_cast<int>(kind), text);
}

}  // namespace storage
