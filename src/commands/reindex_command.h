// The FileReindex command: rebuilds the active database from its record file.
#pragma once

#include "commands/command_table.h"

namespace commands::handlers {

// Asks message 436 (No is the default) unless the first argument is non-zero: the database's
// open has already asked (message 337, not closed properly) and the user said Yes. Fails without
// a database, after its files were closed by an error, when its password forbids changes, and
// when the reindex stopped (message 331 has named the backup kept).
CommandResult Reindex();

}  // namespace commands::handlers
