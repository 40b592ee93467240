// The database file commands: opening, creating, copying, closing and deleting database windows,
// the password and the database information. Each acts on the workspace's open databases.
#include <memory>

#include "app/recent_lists.h"
#include "app/settings.h"
#include "app/show_message.h"
#include "commands/argument_reader.h"
#include "commands/dispatcher.h"
#include "commands/export_command.h"
#include "commands/print_command.h"
#include "commands/seams.h"
#include "commands/shell_commands.h"
#include "commands/shell_state.h"
#include "commands/window_layouts.h"
#include "commands/workspace.h"
#include "platform/paths.h"
#include "storage/database_info.h"
#include "storage/database_open.h"
#include "storage/file_commands.h"
#include "storage/file_kind.h"
#include "storage/file_names.h"
#include "storage/password.h"
#include "values/case_table.h"

namespace commands {
namespace {

// FileFlags bit of the open dialog's "&Multi-user" box: the system runs in shared mode.
constexpr std::uint32_t kFileFlagShared = 0x08;
constexpr unsigned kMsgDatabaseIsOpen = 904;

// The open database whose tex path equals `path` without regard to case, however either was
// written ("people.tex", "./people.tex" or the full path name the same file).
storage::Database* FindOpen(std::string_view path) {
  const std::string wanted = platform::AbsolutePath(path);
  for (const auto& db : OpenDatabases()) {
    if (values::EqualNoCase(platform::AbsolutePath(db->Path), wanted)) return db.get();
  }
  return nullptr;
}

// The command's path argument (slot 1) as a tex path; false (nothing done) when it has none: the file
// dialog that would ask for it is cancelled in batch mode.
bool TexPathArgument(std::string* path) {
  if (!HasArgument(1) || Argument(1).empty()) return false;
  *path = storage::DatabaseFilePath(Argument(1), app::kExtTex);
  return true;
}

CommandResult Result(bool ok) { return ok ? CommandResult::kDone : CommandResult::kFailed; }

CommandResult OpenPath(const std::string& path, storage::OpenMode mode) {
  if (storage::Database* open = FindOpen(path)) {
    ActivateDatabase(open);
    return CommandResult::kDone;
  }
  const storage::FileKind kind = storage::ClassifyFile(path);
  if (!platform::FileExists(path)) return CommandResult::kFailed;  // 300 has been shown
  switch (kind) {
    case storage::FileKind::kThisSystem:
      break;
    case storage::FileKind::kDosGeneration:
      app::ShowMessage(app::kButtonOk, 346, {path});
      return CommandResult::kFailed;
    case storage::FileKind::kMacintoshGeneration:
      app::ShowMessage(app::kButtonOk, 347, {path});
      return CommandResult::kFailed;
    default:
      app::ShowMessage(app::kButtonOk, 345, {path});
      return CommandResult::kFailed;
  }
  auto db = std::make_unique<storage::Database>();
  if (!storage::OpenDatabase(db.get(), path, mode)) return CommandResult::kFailed;
  app::AddRecentFile(db->Path);
  AddDatabase(std::move(db));
  return CommandResult::kDone;
}

storage::OpenMode ModeArgument() {
  if (HasArgument(2) && !Argument(2).empty()) {
    switch (IntegerArgument(Argument(2))) {
      case 1:
        return storage::OpenMode::kReadOnly;
      case 2:
        return storage::OpenMode::kShared;
      default:
        return storage::OpenMode::kNormal;
    }
  }
  return (app::Settings().FileFlags & kFileFlagShared) != 0 ? storage::OpenMode::kShared
                                                             : storage::OpenMode::kNormal;
}

CommandResult FileOpen() {
  std::string path;
  if (!TexPathArgument(&path)) return CommandResult::kFailed;
  return OpenPath(path, ModeArgument());
}

CommandResult FileNew() {
  std::string path;
  if (!TexPathArgument(&path)) return CommandResult::kFailed;
  if (storage::Database* open = FindOpen(path)) {
    ActivateDatabase(open);
    return CommandResult::kDone;
  }
  auto db = std::make_unique<storage::Database>();
  if (!storage::FileNew(db.get(), path)) return CommandResult::kFailed;
  app::AddRecentFile(db->Path);
  AddDatabase(std::move(db));
  return CommandResult::kDone;
}

// The window of an open database comes to the front instead of the command acting; the command
// did not do what it was asked, which the user and a script must learn.
CommandResult RefuseOpen(storage::Database* open) {
  ActivateDatabase(open);
  app::ShowMessage(app::kButtonOk, kMsgDatabaseIsOpen, {open->Path});
  return CommandResult::kFailed;
}

CommandResult FileSaveCopyAs() {
  storage::Database* db = ActiveDatabase();
  std::string path;
  if (db == nullptr || !TexPathArgument(&path)) return CommandResult::kFailed;
  if (storage::Database* open = FindOpen(path)) return RefuseOpen(open);
  return Result(storage::FileSaveCopyAs(db, path));
}

// With Shift (a non-zero first argument) every database window closes.
CommandResult FileClose() {
  const bool all = HasArgument(1) ? IntegerArgument(Argument(1)) != 0 : ShiftHeld();
  bool ok = true;
  do {
    storage::Database* db = ActiveDatabase();
    if (db == nullptr) break;
    ok = CloseAndForget(db) && ok;
  } while (all);
  return Result(ok);
}

CommandResult FileDelete() {
  std::string path;
  if (!TexPathArgument(&path)) return CommandResult::kFailed;
  if (storage::Database* open = FindOpen(path)) return RefuseOpen(open);
  return Result(storage::FileDelete(path));
}

// Only the three-argument form acts; without it the dialog is cancelled.
CommandResult FilePassword() {
  storage::Database* db = ActiveDatabase();
  if (db == nullptr || ArgumentCount() < 3) return CommandResult::kFailed;
  const auto options = static_cast<std::uint32_t>(IntegerArgument(Argument(3)));
  return Result(storage::FilePassword(db, Argument(1), Argument(2), options));
}

CommandResult FileInfo() {
  storage::Database* db = ActiveDatabase();
  if (db == nullptr) return CommandResult::kFailed;
  const storage::DatabaseInfo info = storage::GetDatabaseInfo(*db);
  ShowInformation("Database: " + info.Path + "\nVersion: " + info.Stamp +
                  "\nCode page: " + std::to_string(info.CodePage) +
                  "\nRecords: " + std::to_string(info.LiveRecords) + "\nMode: " + info.Mode);
  return CommandResult::kDone;
}

CommandResult OpenRecent(int slot) {
  const std::string path = app::Settings().RecentFiles[static_cast<std::size_t>(slot)];
  if (path.empty()) return CommandResult::kFailed;
  return OpenPath(path, ModeArgument());
}

}  // namespace

namespace seam {

DatabaseStatus ActiveDatabase() {
  DatabaseStatus status;
  storage::Database* db = commands::ActiveDatabase();
  if (db == nullptr || storage::IsClosed(*db)) return status;
  status.WindowActive = true;
  status.ChangesAllowed = storage::ChangesAllowed(*db);
  status.HasHits = !db->Hits.Entries.empty();
  status.HitStackNotEmpty = !db->HitStack.Slots.empty();
  status.HasPassword = storage::HasPassword(db->Header.Password);
  status.PasswordForbidsChanges = status.HasPassword && !status.ChangesAllowed;
  status.BatchMode = (db->Flags & storage::kDbBatch) != 0;
  status.Shared = storage::IsShared(*db);
  status.Path = db->Path;
  if (const WindowLayout* layout = LoadedLayout(*db)) {
    status.LayoutLoaded = true;
    status.LayoutChanged = layout->File.Changed;
  }
  return status;
}

CommandResult RunFileCommand(FileCommandKind kind) {
  switch (kind) {
    case FileCommandKind::kNew:
      return FileNew();
    case FileCommandKind::kOpen:
      return FileOpen();
    case FileCommandKind::kSaveCopyAs:
      return FileSaveCopyAs();
    case FileCommandKind::kClose:
      return FileClose();
    case FileCommandKind::kDelete:
      return FileDelete();
    case FileCommandKind::kPassword:
      return FilePassword();
    case FileCommandKind::kInfo:
      return FileInfo();
    case FileCommandKind::kExport:
      return RunExportCommand();
    case FileCommandKind::kPrint:
      return RunPrintCommand();
    case FileCommandKind::kPrinterSetup:
      return RunPrinterSetupCommand();
    case FileCommandKind::kRecent1:
      return OpenRecent(0);
    case FileCommandKind::kRecent2:
      return OpenRecent(1);
    case FileCommandKind::kRecent3:
      return OpenRecent(2);
    case FileCommandKind::kRecent4:
      return OpenRecent(3);
    case FileCommandKind::kExit:
      return ExitProgram();
    default:
      return CommandResult::kNotBuilt;
  }
}

}  // namespace seam
}  // namespace commands
