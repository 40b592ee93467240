// The command file beside a database (extension "cmd"), run after the database opens, but only
// when the user trusts the database (app/trusted_databases.h).
#pragma once

#include "storage/database.h"

namespace commands {

// Queues the command file, when the user trusts the database, to run once the database is active.
void RunTrustedDatabaseCommandFile(storage::Database* db);

// Queues FileReindex, to run on the database once it is active (the user asked for it at open).
void QueueReindex(storage::Database* db);

}  // namespace commands
