// The program's main sequence without its windows: start-up (home directory, settings, case
// tables, international settings, global definitions, character values, global lists, the
// locking self-test, the start-up command file, the database and search of the command line),
// the databases it holds open, and shutdown with its questions. The shell calls StartUp once,
// runs its session, and calls ShutDown when the main window is asked to close.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/database.h"
#include "values/char_value_table.h"

namespace startup {

// FileFlags bits that choose how databases are opened (the open dialog's check boxes).
inline constexpr std::uint32_t kFileFlagShared = 0x08;
inline constexpr std::uint32_t kFileFlagReadOnly = 0x10;

// The command line as the system hands it over (UTF-8); start-up converts each text to the code
// page once the settings have chosen it.
struct StartRequest {
  std::optional<std::string> Home;  // the directory after "@"
  std::string Database;             // "" for none
  std::string SearchText;           // run as a Find on the database when it opens
  bool CreateMissing = false;       // create the database when its tex file does not exist
  // A search without hits leaves the list empty instead of asking to return to the previous one:
  // the batch shell's overview then shows the search's own hits.
  bool SearchKeepsEmpty = false;
};

enum class DatabaseOutcome : std::uint8_t {
  kNone,  // the command line names no database
  kOpened,
  kCreated,  // CreateMissing made it
  kMissing,  // no such tex file: nothing opened, nothing run
  kFailed,   // the open (or creation) failed and showed its message
};

enum class SearchOutcome : std::uint8_t {
  kNone,      // no search text, or no database to run it on
  kRan,       // the database's hit list now holds the search's hits
  kNoHits,    // the search found nothing (the list is empty when SearchKeepsEmpty asked so)
  kNotBuilt,  // the search evaluation is not part of the program yet
  kFailed,
};

// What StartUp did beyond the bare sequence, for the shell to report.
struct StartReport {
  std::string StartupCommandFile;  // "" when none was found
  bool StartupCommandsFailed = false;
  DatabaseOutcome Database = DatabaseOutcome::kNone;
  std::string DatabasePath;  // the qualified tex path tried
  SearchOutcome Search = SearchOutcome::kNone;
};

// Runs the start-up sequence. False when the program must end without a session (the locking
// self-test failed in shared mode); what failed has been shown.
[[nodiscard]] bool StartUp(const StartRequest& request, StartReport* report);

// Closes every database (each saves as on a normal close), offers to write a changed synonym
// list (425), glossary (429) and global definitions (459), and writes the settings. False, with
// nothing done, while a queued command line waits; false too, after everything was tried, when
// some write failed (its message shown: a failed settings file is message 357).
[[nodiscard]] bool ShutDown();

// The Save command: writes every changed global list and the global definitions (unless
// read-only), the settings, and every open database's current record and local definitions,
// without asking. False when any of them failed.
[[nodiscard]] bool SaveAll();

// The databases held open, oldest first; the last is the active one.
[[nodiscard]] std::vector<std::unique_ptr<storage::Database>>& OpenDatabases();
[[nodiscard]] storage::Database* ActiveDatabase();  // nullptr when none is open

// The character value table new databases take: the built-in table of the code page, or the
// file the CVT setting names.
[[nodiscard]] const values::CharValueTable& GlobalCharValues();
// The help file ("Orvalion.hlp" in the program, home or settings directory); "" when none.
[[nodiscard]] const std::string& HelpFilePath();
// The home directory's "stopword.lst".
[[nodiscard]] const std::string& DefaultStopwordPath();

// Where the command-line search meets the search evaluation. Until that exists the search is
// not run and kNotBuilt is returned; the hit list stays as the open built it.
[[nodiscard]] SearchOutcome RunStartupSearch(storage::Database* db, std::string_view text,
                                             bool keep_empty = false);

// Back to the state before StartUp (open databases are closed without writing settings). For
// tests.
void ResetStartupState();

}  // namespace startup
