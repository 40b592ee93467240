/*
 * Keeps the open databases in one function-local static vector that owns them, with the active
 * database always at the back. Adding pushes onto the back, activating rotates the chosen entry to
 * the back and then calls NotifyActivate, and closing shuts the window's files before the database
 * itself and then erases its entry.
 */
#include "commands/workspace.h"

#include <algorithm>

#include "commands/data_exchange.h"
#include "commands/window_layouts.h"
#include "storage/database_open.h"

namespace commands {

std::vector<std::unique_ptr<storage::Database>>& OpenDatabases() {
  static std::vector<std::unique_ptr<storage::Database>> databases;
  return databases;
}

storage::Database* ActiveDatabase() {
  auto& databases = OpenDatabases();
  return databases.empty() ? nullptr : databases.back().get();
}

void ActivateDatabase(const storage::Database* db) {
  auto& databases = OpenDatabases();
  auto it = std::find_if(databases.begin(), databases.end(),
                         [db](const auto& open) { return open.get() == db; });
  if (it == databases.end()) return;
  if (it + 1 == databases.end()) return;  // already active
  // Rotation keeps the other databases in their order, so the one that was active becomes second
  // to last; e.g. A,B,C with A activated gives B,C,A.
  std::rotate(it, it + 1, databases.end());
  NotifyActivate(*databases.back());
}

storage::Database* AddDatabase(std::unique_ptr<storage::Database> db) {
  OpenDatabases().push_back(std::move(db));
  return OpenDatabases().back().get();
}

bool CloseAndForget(storage::Database* db) {
  auto& databases = OpenDatabases();
  auto it = std::find_if(databases.begin(), databases.end(),
                         [db](const auto& open) { return open.get() == db; });
  // A database that is not in the workspace counts as closed without trouble.
  if (it == databases.end()) return true;
  // The layout and button bar are closed first, while the entry still owns a live database.
  CloseWindowFiles(**it);
  const bool ok = storage::CloseDatabase(it->get());
  databases.erase(it);
  return ok;
}

}  // namespace commands
