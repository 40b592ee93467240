#include "commands/command_checkpoint.h"

#include "commands/workspace.h"
#include "search/index_damage.h"
#include "storage/checkpoint.h"

namespace commands {

bool CheckpointOpenDatabases() {
  bool ok = true;
  for (const std::unique_ptr<storage::Database>& db : OpenDatabases()) {
    if (storage::ReportIndexDamage(db.get())) ok = false;
    (void)storage::Checkpoint(db.get());
  }
  // Notes about files of databases closed during the line: nobody is left to tell.
  search::ForgetIndexDamage();
  return ok;
}

}  // namespace commands
