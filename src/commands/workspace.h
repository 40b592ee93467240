// The databases the program holds open, one per database window, oldest first; the last is the
// active one, on which commands act. Owned here so that the command language, start-up and the
// shells see the same windows.
#pragma once

#include <memory>
#include <vector>

#include "storage/database.h"

namespace commands {

[[nodiscard]] std::vector<std::unique_ptr<storage::Database>>& OpenDatabases();
// The active database; nullptr when none is open.
[[nodiscard]] storage::Database* ActiveDatabase();
// Makes an open database the active one (its window comes to the front).
void ActivateDatabase(const storage::Database* db);
// Takes a database opened elsewhere into the workspace as the active one.
storage::Database* AddDatabase(std::unique_ptr<storage::Database> db);
// Closes the database (as a window close does) and forgets it. False when the close failed to
// write something; the database is forgotten all the same.
bool CloseAndForget(storage::Database* db);

}  // namespace commands
