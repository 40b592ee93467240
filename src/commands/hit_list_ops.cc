/*
 * Provides the steps shared around every hit-list change: CommitShownRecord saves the shown record
 * before anything moves, PushWhenAutomatic stacks the old list when the view setting asks for it,
 * and LoadRecord or ShowCurrentHit shows the result. ReplaceHitList runs all three in that order
 * and cleans up its record numbers first.
 */
#include "commands/hit_list_ops.h"

#include <algorithm>

#include "app/settings.h"
#include "search/hit_list_stack.h"
#include "storage/offset_table.h"
#include "storage/record_ops.h"
#include "storage/record_seams.h"

namespace commands {

bool CommitShownRecord(storage::Database* db) {
  if (!db->Record.Present) return true;
  if (storage::SaveRecord(db, true)) return true;
  // A failed save can leave no record shown, so the current hit is loaded again before failure is
  // reported.
  if (!db->Record.Present) (void)storage::LoadRecord(db);
  return false;
}

bool StackAutomatically() {
  return (app::Settings().ViewFlags & search::kViewStackAutomatically) != 0;
}

void PushWhenAutomatic(storage::Database* db) {
  if (StackAutomatically()) {
    (void)search::PushHitList(*storage::RecordHitList(db), true, &db->HitStack);
  }
}

void ShowCurrentHit(storage::Database* db) {
  // A save leaves nothing shown; a list that lost its record shows nothing.
  if (db->Record.Present && db->Record.Number == storage::CurrentHit(*db)) return;
  (void)storage::LoadRecord(db);
}

bool ReplaceHitList(storage::Database* db, std::vector<std::uint32_t> records) {
  if (!CommitShownRecord(db)) return false;
  PushWhenAutomatic(db);
  // std::unique drops only adjacent repeats, so sorting comes first; e.g. {7, 3, 7} becomes {3,
  // 7}.
  std::sort(records.begin(), records.end());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  // A number with no offset entry names no live record and is dropped.
  std::erase_if(records, [db](std::uint32_t number) {
    return storage::LookupRecordOffset(*db, number) == storage::kNone;
  });
  search::HitList* hits = storage::RecordHitList(db);
  search::ResetHitList(hits);
  hits->Entries = std::move(records);
  (void)storage::LoadRecord(db);
  return true;
}

}  // namespace commands
