// What every hit-list command does around its change: commit the shown record, stack the list as
// the hit-list options say, and show the hit that is current afterwards. ReplaceHitList is the one
// way for commands that find records by other means than a search (kin finders, forms) to make
// their records the hit list.
#pragma once

#include <cstdint>
#include <vector>

#include "storage/database.h"

namespace commands {

// Saves the shown record, with validation, before the list or its position changes. False when
// the save failed: a record that validation refused stays shown as edited.
[[nodiscard]] bool CommitShownRecord(storage::Database* db);

// Whether Stack Automatically (ViewFlags bit 0x2) is on.
[[nodiscard]] bool StackAutomatically();

// Pushes the hit list onto the stack when Stack Automatically is on.
void PushWhenAutomatic(storage::Database* db);

// Shows the hit list's current entry (nothing when the list is empty).
void ShowCurrentHit(storage::Database* db);

// Makes `records` (any order; repeats and record numbers that name no live record are dropped)
// the hit list of `db`, the active window's database: the shown record is committed first (when
// that fails nothing changes), the old list is pushed when Stack Automatically is on, the new
// list starts empty of hit words and in record-number order at its first entry, whose record is
// shown. Marks stay. False when the commit failed.
[[nodiscard]] bool ReplaceHitList(storage::Database* db, std::vector<std::uint32_t> records);

}  // namespace commands
