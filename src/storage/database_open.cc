#include "storage/database_open.h"

#include <algorithm>
#include <array>

#include "app/activity_log.h"
#include "app/home_directory.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/show_message.h"
#include "platform/file_view.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "definitions/definition_lifecycle.h"
#include "search/char_values.h"
#include "search/stopwords.h"
#include "storage/checksum.h"
#include "storage/database_events.h"
#include "storage/database_seams.h"
#include "storage/file_names.h"
#include "storage/open_mark.h"
#include "storage/record_blocks.h"
#include "storage/shared_locks.h"
#include "storage/version.h"

namespace storage {
namespace {

constexpr unsigned kDiagNoTrmTable = 119;
constexpr unsigned kDiagNoStopwords = 123;
constexpr std::uint64_t kTrmTableOffset = 256;
constexpr std::uint32_t kScanDeletedSpace = 0x1;  // FileFlags
constexpr std::uint32_t kCreateLocalDefinitions = 0x2;
constexpr std::uint32_t kCreateLocalButtonBar = 0x4;

std::uint16_t ModeFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::kReadOnly:
      return kDbReadOnly;
    case OpenMode::kShared:
      return kDbShared;
    case OpenMode::kNormal:
      break;
  }
  return 0;
}

// Starts from a clean Database. One still open is closed properly first, so that its offset
// table and header are not lost.
void Reset(Database* db, std::string_view path, OpenMode mode) {
  if (!IsClosed(*db)) (void)CloseDatabase(db);
  *db = Database{};
  db->Path = DatabaseFilePath(path, app::kExtTex);
  db->Mode = mode;
  db->Flags = ModeFlags(mode);
}

// Closed: every file that is still open is closed without writing anything back.
void MarkClosed(Database* db) {
  for (platform::File* f : {&db->Tex, &db->Rot, &db->Lock}) {
    if (platform::IsOpen(*f)) platform::Close(f);
  }
  // Nothing is written back: the index files are closed as they stand.
  db->Index = search::Index();
  db->Offsets.Blocks.clear();
  ReleaseFreeSpace(&db->FreeSpace);
  db->HitStack.Slots.clear();
  db->StopwordText.clear();
  db->Flags |= kDbFailed;
}

// The failed state of a create or open.
void Fail(Database* db) {
  if (IsShared(*db)) CloseLockFile(db);
  (void)CloseIndexFiles(db);  // a failed create or open has nothing of the user's to lose
  MarkClosed(db);
}

bool OpenTex(Database* db) {
  if (!platform::OpenFile(db->Path, AccessFor(db->Mode), ShareFor(db->Mode), &db->Tex)) {
    app::ShowMessage(app::kButtonOk, 300, {db->Path});
    return false;
  }
  return true;
}

// 9501 and later keep their table in bytes 256 to 511 of the trm file.
void LoadCharValuesFromIndex(Database* db) {
  db->CharValues = search::SettingsCharValueTable();
  platform::File trm;
  std::array<std::uint8_t, 256> table{};
  if (!platform::OpenFile(DatabaseFilePath(db->Path, app::kExtTrm), platform::Access::kRead,
                          platform::Share::kAll, &trm) ||
      !platform::ReadExactAt(trm, kTrmTableOffset, table)) {
    app::LogDiagnostic(kDiagNoTrmTable);
    return;
  }
  db->CharValues.Values = table;
}

// The stopword text stored after the header; its length is checked against the file first.
bool LoadStopwordText(Database* db) {
  const std::uint32_t length = db->Header.StopCrc;
  if (length == 0) {
    app::LogDiagnostic(kDiagNoStopwords);
    return true;
  }
  std::uint64_t size = 0;
  if (!platform::FileSize(db->Tex, &size) || size < kHeaderSize + std::uint64_t{length}) {
    return false;
  }
  std::string text(length, '\0');
  if (!platform::ReadExactAt(
          db->Tex, kHeaderSize,
          std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(text.data()), text.size()))) {
    return false;
  }
  db->StopwordText = std::move(text);
  return true;
}

// One more than the highest record number of the initial hit list: the record bytes the lock
// file must hold.
std::uint32_t HighestHit(const Database& db) {
  std::uint32_t highest = 0;
  for (const std::uint32_t entry : db.Hits.Entries) {
    highest = std::max(highest, (entry & ~search::kHitMarkBit) + 1);
  }
  return highest;
}

bool CheckPassword(const Database& db) {
  const StoredPassword& stored = db.Header.Password;
  if (!HasPassword(stored)) return true;
  const bool ask =
      (db.Header.Flags & kVerifyPassword) != 0 || UnscramblePassword(stored).front() == '_';
  if (!ask) return true;
  std::string typed;
  return AskPassword(&typed) && PasswordMatches(stored, typed);
}

// The fold table and the stopword set follow the character values and the stopword text.
void DeriveWordTables(Database* db) {
  db->Fold = search::BuildFoldTable(db->CharValues);
  // A list too long for one set keeps the words that fit; the rest are indexed as words.
  (void)search::ParseStopwordList(db->CharValues, db->StopwordText, app::Settings().CodePage,
                                  search::TermSetBucketsFromSettings(), &db->Stopwords);
}

std::string ExtraCharsText(const TexHeader& header) {
  std::string text;
  for (std::uint8_t b : header.ExtraChars) {
    if (b == 0) break;
    text += static_cast<char>(b);
  }
  return text;
}

std::string StopwordListPath() {
  const std::string& chosen = app::Settings().Stopwords;
  if (!chosen.empty()) return chosen;
  return app::HomeDirectory() + "stopword.lst";
}

}  // namespace

bool CreateDatabase(Database* db, std::string_view path, OpenMode mode) {
  Reset(db, path, mode);
  {
    platform::File created;
    if (!platform::CreateFile(db->Path, ShareFor(mode), &created)) {
      app::ShowMessage(app::kButtonOk, 328, {db->Path});
      Fail(db);
      return false;
    }
  }
  if (!OpenTex(db)) {
    Fail(db);
    return false;
  }
  db->Header = NewHeader(app::Settings().CodePage, AdvanceNameSeed(0));
  if (!WriteHeader(db->Tex, &db->Header)) {
    app::ShowMessage(app::kButtonOk, 357, {db->Path});
    Fail(db);
    return false;
  }
  db->CharValues = search::SettingsCharValueTable();

  const std::string list = StopwordListPath();
  std::string text;
  if (!platform::ReadWholeFile(list, &text)) {
    app::ShowMessage(app::kButtonOk, 300, {list});  // the database is made without stopwords
    text.clear();
  } else if (!platform::WriteAt(db->Tex, kHeaderSize, text)) {
    app::ShowMessage(app::kButtonOk, 302, {list});
    Fail(db);
    return false;
  }
  db->StopwordText = std::move(text);
  db->Header.StopCrc = static_cast<std::uint32_t>(db->StopwordText.size());
  if (!WriteHeader(db->Tex, &db->Header)) {
    app::ShowMessage(app::kButtonOk, 357, {db->Path});
    Fail(db);
    return false;
  }
  DeriveWordTables(db);
  if (!IsReadOnly(*db)) AllocateFreeSpace(&db->FreeSpace);

  if (!CreateOffsetTable(db) || !CreateIndexFiles(db) || (IsShared(*db) && !CreateLockFile(db))) {
    Fail(db);
    return false;
  }
  // In shared mode the index files are open only under the index lock.
  if (IsShared(*db) && !CloseIndexFiles(db)) {
    app::ShowMessage(app::kButtonOk, 357, {DatabaseFilePath(db->Path, app::kExtTrm)});
    Fail(db);
    return false;
  }
  const std::uint32_t file_flags = app::Settings().FileFlags;
  if ((file_flags & kCreateLocalDefinitions) != 0) (void)definitions::CreateLocalDefinitions(*db);
  if ((file_flags & kCreateLocalButtonBar) != 0) (void)CreateLocalButtonBar(db);
  (void)definitions::LoadLocalDefinitions(*db);
  BuildInitialHitList(db);
  SetOpenMark(db);
  ReportDatabaseEvent(*db, DatabaseEvent::kOpened, kNone);
  return true;
}

bool OpenDatabase(Database* db, std::string_view path, OpenMode mode) {
  Reset(db, path, mode);
  if (!OpenTex(db)) {
    Fail(db);
    return false;
  }
  if (!ReadHeader(db->Tex, &db->Header)) {
    app::ShowMessage(app::kButtonOk, 356, {db->Path});
    Fail(db);
    return false;
  }
  const std::uint32_t version = HeaderVersion(db->Header);
  if (SystemVersionNumber() < version) {
    app::ShowMessage(app::kButtonOk, 460, {db->Path, VersionStamp(db->Header)});
    Fail(db);
    return false;
  }
  if (!CheckPassword(*db)) {
    Fail(db);
    return false;
  }
  CheckOpenMark(db);

  if (version >= kVersionCharValuesInIndex) {
    LoadCharValuesFromIndex(db);
  } else {
    db->CharValues = search::LegacyCharValueTableWith(ExtraCharsText(db->Header));
  }
  if (version >= kVersionStopwordsInFile) {
    if (!LoadStopwordText(db)) {
      app::ShowMessage(app::kButtonOk, 356, {db->Path});
      Fail(db);
      return false;
    }
  } else {
    // Databases of this age take their stopwords from the global list.
    std::string text;
    if (platform::ReadWholeFile(app::HomeDirectory() + "stopword.lst", &text)) {
      db->StopwordText = std::move(text);
    }
    if (db->Header.StopCrc == 0 && db->Header.AltStopCrc != TextChecksum(0, db->StopwordText)) {
      app::ShowMessage(app::kButtonOk, 402);
      db->Flags |= kDbReadOnly;
    }
  }
  DeriveWordTables(db);
  if (!IsReadOnly(*db)) AllocateFreeSpace(&db->FreeSpace);
  // Users sharing a database must not generate the same record names.
  if (IsShared(*db)) db->Header.Random += NameHash(platform::UserName());

  // In shared mode the index is opened here only to check it, for reading, since another program
  // may be writing it; it is closed again below and reopened under the index lock.
  const bool index_opened = IsShared(*db) ? OpenIndexFilesForReading(db) : OpenIndexFiles(db);
  if (!OpenOffsetTable(db) || (IsShared(*db) && !OpenLockFile(db)) || !index_opened) {
    Fail(db);
    return false;
  }
  // A table held in memory stops at kMaxOffsetBlocks blocks, so it never holds more than
  // kMaxRecords records: only a table read from its file is counted, sparing every open a walk.
  if (db->Offsets.Direct && CountRecords(*db) > kMaxRecords) {
    app::ShowMessage(app::kButtonOk, 326);
    Fail(db);
    return false;
  }
  const std::string definitions = DatabaseFilePath(db->Path, app::kExtDef);
  if (platform::FileExists(definitions) && platform::IsReadOnlyFile(definitions)) {
    db->Flags |= kDbLocalDefsReadOnly;
  }
  // A database without a local definition file uses the global set.
  (void)definitions::LoadLocalDefinitions(*db);
  BuildInitialHitList(db);
  if (IsShared(*db)) (void)CoverRecordNumbers(db, HighestHit(*db));
  (void)LoadCurrentRecord(db);
  if ((app::Settings().FileFlags & kScanDeletedSpace) != 0 && !IsReadOnly(*db) && !IsShared(*db)) {
    (void)ScanFreeSpace(db);
    ScanIndexFreeSpace(db);
  }
  ArmOpenMark(db);
  if (IsShared(*db)) (void)CloseIndexFiles(db);  // opened for reading: nothing to write
  if (platform::FileExists(DatabaseFilePath(db->Path, app::kExtCmd))) RunDatabaseCommandFile(db);
  ReportDatabaseEvent(*db, DatabaseEvent::kOpened, kNone);
  return true;
}

bool CloseDatabase(Database* db) {
  if (IsClosed(*db)) return true;
  ReportDatabaseEvent(*db, DatabaseEvent::kClosing, kNone);
  // Every step is tried whatever failed before it, so that as much as possible reaches the
  // disk; each failure has shown its message, and the result tells the caller.
  bool ok = SaveCurrentRecord(db);
  if (!IsReadOnly(*db) && !KeepHitList(db)) ok = false;  // its message is shown
  if (!IsReadOnly(*db) && !IsShared(*db)) {
    WindowPlacementData placement;
    if (!CurrentWindowPlacement(*db, &placement)) placement = WindowPlacementData{};
    db->Header.ChildX = placement.X;
    db->Header.ChildY = placement.Y;
    db->Header.ChildWidth = placement.Width;
    db->Header.ChildHeight = placement.Height;
    db->Header.ChildState = placement.State;
    ClearOpenMark(db);
    // A header the file holds already is not written again: a database only read (a search)
    // leaves its files as they were.
    if (!HeaderStandsInFile(db->Tex, db->Header) && !WriteHeader(db->Tex, &db->Header)) {
      app::ShowMessage(app::kButtonOk, 357, {db->Path});
      ok = false;
    }
  }
  db->HitStack.Slots.clear();
  db->StopwordText.clear();
  db->Stopwords = search::TermSet();
  ReleaseFreeSpace(&db->FreeSpace);
  platform::ReleaseSharedViews();  // a view kept for the next search would hold the file open
  if (!platform::Close(&db->Tex)) {
    app::ShowMessage(app::kButtonOk, 357, {db->Path});
    ok = false;
  }
  if (!CloseOffsetTable(db)) {
    app::ShowMessage(app::kButtonOk, 357, {DatabaseFilePath(db->Path, app::kExtRot)});
    ok = false;
  }
  if (IsShared(*db)) {
    CloseLockFile(db);
  } else {
    const std::string term_path = db->Index.Paths.Term;
    if (!CloseIndexFiles(db)) {
      app::ShowMessage(app::kButtonOk, 357, {term_path});
      ok = false;
    }
  }
  // Asks 427 when the local definitions changed (unless they are read-only), then forgets them.
  if (!definitions::CloseLocalDefinitions(*db)) ok = false;
  MarkClosed(db);
  return ok;
}

bool FlushDatabase(Database* db) {
  if (IsClosed(*db)) return false;
  bool ok = SaveCurrentRecord(db);  // its message is shown
  if (!IsReadOnly(*db)) {
    // The offset table held in memory reaches its file only here and at close.
    ok = WriteBackOffsetTable(db) && platform::Flush(db->Tex) && platform::Flush(db->Rot);
    if (!IsShared(*db) && !FlushIndexFiles(db)) ok = false;
  }
  // A save leaves no record shown; the user goes on with the same one.
  (void)LoadCurrentRecord(db);
  return ok;
}

}  // namespace storage
