// Where opening, creating and closing a database meets work that lives elsewhere: the word index,
// the stopword set, the character values, the hit list, the current record, local definitions,
// the lock file of shared mode, the window and the command file. Each function here is the one
// place such a step is called from; until its owner fills it, it does the least that keeps a
// database usable (noted on each).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "storage/header.h"
#include "values/char_value_table.h"

namespace storage {

struct Database;

// Word index (occ, trm, dir): filled by the index. Until then they succeed and do nothing.
[[nodiscard]] bool CreateIndexFiles(Database* db);  // the index fills this: CreateIndex
[[nodiscard]] bool OpenIndexFiles(Database* db);    // the index fills this: OpenIndex
// The index of a shared database opened for reading only, as searches take it.
[[nodiscard]] bool OpenIndexFilesForReading(Database* db);
// The index fills this: CloseIndex. False when the cached blocks, the directory or the header
// could not all be written back (logged; the caller shows the message).
[[nodiscard]] bool CloseIndexFiles(Database* db);
[[nodiscard]] bool FlushIndexFiles(Database* db);  // the index fills this: flush occ and trm
void ScanIndexFreeSpace(Database* db);             // the index fills this: occ free list scan

// One step of the record-name seed (a seed of 0 starts from the tick count).
[[nodiscard]] std::uint32_t AdvanceNameSeed(std::uint32_t seed);  // record names may take this over

// Hit list and current record.
void BuildInitialHitList(Database* db);  // hit lists fill this: the kept list, else every record
// Hit lists fill this: write the hit file at close. False when it could not be written.
[[nodiscard]] bool KeepHitList(Database* db);
[[nodiscard]] bool LoadCurrentRecord(Database* db);  // record operations fill this
[[nodiscard]] bool SaveCurrentRecord(Database* db);  // record operations fill this: no validation

// Local definitions and button bar.
[[nodiscard]] bool CreateLocalButtonBar(Database* db);    // button bars fill this

// Lock file of shared mode: in shared_locks.cc.
[[nodiscard]] bool CreateLockFile(Database* db);  // the 65-byte net file
[[nodiscard]] bool OpenLockFile(Database* db);    // open, else create
void CloseLockFile(Database* db);

// Window, dialogs and commands.
// The normal rectangle and show state of the database's window; false when it cannot be read
// (always, without a shell that has windows).
[[nodiscard]] bool CurrentWindowPlacement(const Database& db, WindowPlacementData* placement);
using WindowPlacementHook = bool (*)(const Database& db, WindowPlacementData* placement);
void SetWindowPlacementHook(WindowPlacementHook hook);
// Brings the window of an open database with this path (compared without case) to the front;
// false when no window has it. The shell fills this.
[[nodiscard]] bool ActivateOpenDatabase(std::string_view path);
using ActivateOpenDatabaseHook = bool (*)(std::string_view path);
void SetActivateOpenDatabaseHook(ActivateOpenDatabaseHook hook);
void RunDatabaseCommandFile(Database* db);  // the command language fills this: run the cmd file
using DatabaseCommandFileHook = void (*)(Database* db);
void SetDatabaseCommandFileHook(DatabaseCommandFileHook hook);

// The "Verify Password" input dialog (prompt "&Password:", 11 characters); false when cancelled.
// The shell installs the dialog; without one the prompt counts as cancelled.
using PasswordPromptHook = bool (*)(std::string* text);
void SetPasswordPromptHook(PasswordPromptHook hook);
[[nodiscard]] bool AskPassword(std::string* text);

// Progress of long operations (message 419 "Scanning %u%%"); false when the user cancelled.
[[nodiscard]] bool ReportScanProgress(unsigned percent);  // the progress window fills this
using ScanProgressHook = bool (*)(unsigned percent);
void SetScanProgressHook(ScanProgressHook hook);

// Value-kind fields are stored as term keys. Encode: the key bytes stored for `text` (leading
// blanks already skipped) of value kind `kind`; false when the text gives no key. Decode: the
// display text of stored key bytes; false when they are not a key of that kind.
[[nodiscard]] bool EncodeFieldValue(unsigned kind, std::string_view text, std::string* key);
[[nodiscard]] bool DecodeFieldValue(unsigned kind, std::string_view key, std::string* text);

}  // namespace storage
