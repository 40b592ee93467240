#include "commands/database_command_file.h"

#include <string>

#include "app/activity_log.h"
#include "app/messages.h"
#include "app/trusted_databases.h"
#include "commands/command_file.h"
#include "commands/dispatcher.h"
#include "commands/shell_state.h"
#include "platform/file.h"
#include "storage/file_names.h"

namespace commands {
namespace {

constexpr unsigned kDiagCommandFileUntrusted = 5102;  // the user did not trust the database

}  // namespace

void RunTrustedDatabaseCommandFile(storage::Database* db) {
  const std::string path = storage::DatabaseFilePath(db->Path, app::kExtCmd);
  std::string bytes;
  std::string line;
  if (!platform::ReadWholeFile(path, &bytes) || !ReadCommandFile(path, &line)) return;
  if (!app::MayRunCommandFile(db->Path, bytes)) {
    app::LogDiagnosticText(kDiagCommandFileUntrusted, path);
    return;
  }
  // The file runs once the database has its window and is the active one: after the line that
  // opened it (FileOpen), or when start-up has taken it in.
  PostCommandLine(kNoWindow, line);
}

void QueueReindex(storage::Database*) { PostCommandLine(kNoWindow, "FileReindex(1)"); }

}  // namespace commands
