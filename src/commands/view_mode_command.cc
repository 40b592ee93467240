// ViewMode: the active database's batch mode (database flag 0x0008), in which fields show their
// stored text (formulas, unformatted names) in plain text editors. The shown record is saved
// first and shown again with the editors of the new mode.
#include "commands/active_record.h"
#include "commands/argument_reader.h"
#include "commands/dispatcher.h"
#include "commands/form_handlers.h"
#include "storage/database.h"
#include "storage/record_ops.h"

namespace commands::handlers {

CommandResult ViewMode() {
  storage::Database* db = ActiveRecordDatabase();
  if (db == nullptr || storage::IsClosed(*db)) return CommandResult::kFailed;
  const bool batch = (db->Flags & storage::kDbBatch) != 0;
  const bool wanted = HasArgument(1) ? IntegerArgument(Argument(1)) != 0 : !batch;
  if (wanted == batch) return CommandResult::kDone;
  // A save leaves nothing shown; the record is shown again below, in the new mode.
  const bool shown = db->Record.Present;
  if (shown && !storage::SaveRecord(db, false)) {
    (void)storage::LoadRecord(db);
    return CommandResult::kFailed;
  }
  if (wanted) {
    db->Flags |= storage::kDbBatch;
  } else {
    db->Flags &= static_cast<std::uint16_t>(~storage::kDbBatch);
  }
  if (shown) (void)storage::LoadRecord(db);
  return CommandResult::kDone;
}

}  // namespace commands::handlers
