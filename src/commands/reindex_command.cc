#include "commands/reindex_command.h"

#include <string>

#include "app/messages.h"
#include "app/show_message.h"
#include "commands/active_record.h"
#include "commands/argument_reader.h"
#include "commands/dispatcher.h"
#include "definitions/import_record.h"
#include "storage/database.h"
#include "storage/password.h"
#include "storage/reindex.h"

namespace commands::handlers {
namespace {

constexpr unsigned kMsgReindexNeedsSoleUse = 912;

// The shells show one progress display for every long run over records, the import's; its
// cancel stops the reindex between records.
bool ShowReindexProgress(long count) {
  return definitions::ReportImportProgress(
      app::FormatMessage(storage::kMsgRebuilding, {count + 1}));
}

}  // namespace

CommandResult Reindex() {
  storage::Database* db = ActiveRecordDatabase();
  if (db == nullptr || storage::IsClosed(*db)) return CommandResult::kFailed;
  if (storage::HasPassword(db->Header.Password) &&
      (db->Header.Flags & storage::kAllowChanges) == 0) {
    return CommandResult::kFailed;
  }
  // Reindexing renames and replaces the files that other programs sharing the database hold open.
  if (storage::IsShared(*db)) {
    app::ShowMessage(app::kButtonOk, kMsgReindexNeedsSoleUse, {db->Path});
    return CommandResult::kFailed;
  }
  const bool asked = HasArgument(1) && IntegerArgument(Argument(1)) != 0;
  if (!asked && app::ShowMessage(app::kButtonYes | app::kButtonNo | app::kDefaultSecond,
                                 storage::kMsgReindexSure) != app::kButtonYes) {
    return CommandResult::kDone;
  }
  storage::SetReindexProgressHook(ShowReindexProgress);
  const bool done = storage::ReindexDatabase(db);
  storage::SetReindexProgressHook(nullptr);
  return done ? CommandResult::kDone : CommandResult::kFailed;
}

}  // namespace commands::handlers
