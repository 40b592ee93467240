// The hit-list stack, moving between hits, marks and dropping, merging, the list of all records
// and hit-list files. A command that changes the list commits the shown record first and stacks
// the list when Stack Automatically is on; afterwards the current hit is shown.
#include <algorithm>
#include <string>

#include "app/activity_log.h"
#include "app/settings.h"
#include "app/show_message.h"
#include "commands/active_record.h"
#include "commands/argument_reader.h"
#include "commands/dispatcher.h"
#include "commands/hit_list_handlers.h"
#include "commands/hit_list_ops.h"
#include "commands/options_commands.h"
#include "commands/shell_state.h"
#include "platform/file.h"
#include "platform/terminal.h"
#include "search/hit_list.h"
#include "search/hit_list_stack.h"
#include "storage/offset_table.h"
#include "storage/record_ops.h"
#include "storage/record_seams.h"

namespace commands::handlers {
namespace {

using storage::Database;

// Message numbers passed to app::ShowMessage: the first two when stepping off an end of the list
// without wrapping, the third when a hit-list file cannot be read.
constexpr unsigned kMsgAtStart = 448;
constexpr unsigned kMsgAtEnd = 449;
constexpr unsigned kMsgCannotOpen = 300;

// The active database with a hit list to work on; nullptr otherwise.
Database* WithHits() {
  // Handlers treat nullptr as "nothing to do" and return kDone: there is no active database, it is
  // closed, or its hit list has no entries.
  Database* db = ActiveRecordDatabase();
  if (db == nullptr || storage::IsClosed(*db)) return nullptr;
  return storage::RecordHitList(db)->Entries.empty() ? nullptr : db;
}

// Dereferences without a check, so callers pass only a database they have already checked for
// nullptr.
search::HitList& Hits(Database* db) { return *storage::RecordHitList(db); }

// Shift held, or a non-zero number as the first argument.
bool ShiftOrArgument() { return HasArgument(1) ? IntegerArgument(Argument(1)) != 0 : ShiftHeld(); }

void SetPosition(Database* db, std::uint32_t position) {
  // No range check here: each caller passes a position already below the entry count.
  Hits(db).Position = position;
  ShowCurrentHit(db);
}

// The position of `record` in the list; all ones when it is not there.
std::uint32_t PositionOf(const search::HitList& hits, std::uint32_t record) {
  // With kHitsByContents clear the entries are taken to be in ascending record order, so a binary
  // search is used; otherwise a linear scan. Example: entries {3, 7, 12}, record 7 gives 1, record
  // 8 lands on 12 and gives kNone.
  if ((hits.Flags & search::kHitsByContents) == 0) {
    const auto it = std::lower_bound(hits.Entries.begin(), hits.Entries.end(), record);
    if (it != hits.Entries.end() && *it == record) {
      return static_cast<std::uint32_t>(it - hits.Entries.begin());
    }
    return storage::kNone;
  }
  const auto it = std::find(hits.Entries.begin(), hits.Entries.end(), record);
  return it == hits.Entries.end() ? storage::kNone
                                  : static_cast<std::uint32_t>(it - hits.Entries.begin());
}

// Keeps the entries `keep` accepts; the current record stays current when it is kept, else the
// entry that took its place.
template <typename Keep>
CommandResult KeepEntries(Keep keep) {
  // The order is fixed: a failed commit returns before the stack or the list is touched, and the
  // list is stacked before it is filtered.
  Database* db = WithHits();
  if (db == nullptr) return CommandResult::kDone;
  if (!CommitShownRecord(db)) return CommandResult::kFailed;
  PushWhenAutomatic(db);
  search::HitList& hits = Hits(db);
  std::vector<std::uint32_t> kept;
  std::uint32_t position = 0;
  for (std::size_t i = 0; i < hits.Entries.size(); ++i) {
    // The current entry's new index is the number of entries kept before it. Example: {A, B, C, D}
    // at position 2 with C dropped: at i = 2 two are kept, so D, kept next, becomes current at 2.
    if (i == hits.Position) position = static_cast<std::uint32_t>(kept.size());
    if (keep(hits.Entries[i], i)) kept.push_back(hits.Entries[i]);
  }
  hits.Entries = std::move(kept);
  // When the current entry was the last and is dropped, position equals the new size and falls
  // back to the last entry. Example: {A, B, C} at 2, C dropped, gives 1. An emptied list gets 0.
  hits.Position = position < hits.Entries.size() ? position
                  : hits.Entries.empty()         ? 0
                                         : static_cast<std::uint32_t>(hits.Entries.size() - 1);
  (void)storage::LoadRecord(db);
  return CommandResult::kDone;
}

// The path a file command names: its first argument, with the extension "hit" when it has none.
// Without an argument the file dialog would ask: in batch mode it is cancelled.
bool HitFileArgument(std::string* path) {
  // An empty first argument counts as none, so the command does nothing.
  if (!HasArgument(1) || Argument(1).empty()) return false;
  *path = std::string(Argument(1));
  const std::size_t slash = path->rfind('/');
  const std::size_t dot = path->rfind('.');
  // A dot before the last slash belongs to a directory name, so "dir.v2/list" becomes
  // "dir.v2/list.hit", while "lists/a.txt" stays as given.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) *path += ".hit";
  return true;
}

CommandResult Step(bool forward) {
  Database* db = ActiveRecordDatabase();
  if (db == nullptr || storage::IsClosed(*db)) return CommandResult::kDone;
  search::HitList& hits = Hits(db);
  const auto count = static_cast<std::uint32_t>(hits.Entries.size());
  // With fewer than two hits there is nowhere to step, so neither the message nor a commit
  // happens.
  if (count < 2) return CommandResult::kDone;
  const bool to_end = ShiftOrArgument();
  const bool wrap = (app::Settings().ViewFlags & search::kViewWrapAtEitherEnd) != 0;
  const bool at_end = forward ? hits.Position + 1 >= count : hits.Position == 0;
  // The end message shows only without wrap and without a jump to the end, and it comes before the
  // commit, so the shown record is left alone.
  if (at_end && !wrap && !to_end) {
    app::ShowMessage(app::kButtonOk, forward ? kMsgAtEnd : kMsgAtStart);
    return CommandResult::kDone;
  }
  if (!CommitShownRecord(db)) return CommandResult::kFailed;
  PushWhenAutomatic(db);
  std::uint32_t position = 0;
  // Example with 5 hits: forward from 4 with wrap gives 0, backward from 0 with wrap gives 4, and
  // Shift forward gives 4 from any position.
  if (to_end) {
    position = forward ? count - 1 : 0;
  } else if (forward) {
    position = at_end ? 0 : hits.Position + 1;
  } else {
    position = at_end ? count - 1 : hits.Position - 1;
  }
  SetPosition(db, position);
  return CommandResult::kDone;
}

}  // namespace

CommandResult HitListPush() {
  Database* db = WithHits();
  if (db == nullptr) return CommandResult::kDone;
  (void)search::PushHitList(Hits(db), StackAutomatically(), &db->HitStack);
  return CommandResult::kDone;
}

CommandResult HitListPop() {
  Database* db = ActiveRecordDatabase();
  if (db == nullptr || storage::IsClosed(*db) || db->HitStack.Slots.empty()) {
    return CommandResult::kDone;
  }
  const bool to_oldest = ShiftOrArgument();
  // In a ring the oldest list is whatever the ring last overwrote: there is no way back to it.
  if (to_oldest && StackAutomatically()) return CommandResult::kDone;
  // Committing comes first, so a failed commit leaves the list and the stack unchanged.
  if (!CommitShownRecord(db)) return CommandResult::kFailed;
  search::HitList& hits = Hits(db);
  const bool popped = to_oldest ? search::PopToOldestHitList(&db->HitStack, &hits)
                                : search::PopHitList(&db->HitStack, &hits);
  // The record is reloaded even when the pop failed; only the result tells the caller.
  search::EnsureHitWords(db->CharValues, &hits);
  (void)storage::LoadRecord(db);
  return popped ? CommandResult::kDone : CommandResult::kFailed;
}

CommandResult HitListMerge() {
  Database* db = ActiveRecordDatabase();
  if (db == nullptr || storage::IsClosed(*db) || db->HitStack.Slots.empty()) {
    return CommandResult::kDone;
  }
  search::HitList& hits = Hits(db);
  // The current record is read before the pop replaces `hits`, so that the same record can be
  // found again in the merged list.
  const std::uint32_t current = storage::CurrentHit(*db);
  // The current entries and hit words are copied before the pop overwrites them; the copy is
  // sorted by record number and the popped list passes through RestoreRecordOrder before
  // CombineHits joins the two.
  std::vector<std::uint32_t> copy = hits.Entries;
  std::sort(copy.begin(), copy.end());
  const search::TermSet words = hits.HitWords;
  if (!CommitShownRecord(db)) return CommandResult::kFailed;
  if (!search::PopHitList(&db->HitStack, &hits)) return CommandResult::kFailed;
  search::RestoreRecordOrder(&hits);
  // With Merge by Narrowing set, And keeps the records in both lists; otherwise Or keeps those in
  // either.
  const bool narrowing = (app::Settings().ViewFlags & search::kViewMergeByNarrowing) != 0;
  search::CombineHits(narrowing ? search::Connective::kAnd : search::Connective::kOr, &hits.Entries,
                      copy);
  search::EnsureHitWords(db->CharValues, &hits);
  // The current list's hit words are added to the popped list's, so the terms of both searches
  // stay with the merged list.
  search::ForEachTerm(words,
                      [&](std::string_view key) { (void)search::InsertTerm(&hits.HitWords, key); });
  const std::uint32_t position = PositionOf(hits, current);
  // With And the current record may have left the list; the position then goes to the first hit.
  hits.Position = position == storage::kNone ? 0 : position;
  (void)storage::LoadRecord(db);
  return CommandResult::kDone;
}

CommandResult FindAllRecords() {
  Database* db = ActiveRecordDatabase();
  if (db == nullptr || storage::IsClosed(*db)) return CommandResult::kDone;
  // Read before the commit and the reset, so that the same record stays current when it is among
  // all records.
  const std::uint32_t current = storage::CurrentHit(*db);
  if (!CommitShownRecord(db)) return CommandResult::kFailed;
  search::HitList& hits = Hits(db);
  search::ResetHitList(&hits);
  hits.Entries = storage::ListRecordNumbers(*db);
  const std::uint32_t position = PositionOf(hits, current);
  hits.Position = position == storage::kNone ? 0 : position;
  (void)storage::LoadRecord(db);
  return CommandResult::kDone;
}

CommandResult HitListSave() {
  Database* db = WithHits();
  std::string path;
  if (db == nullptr || !HitFileArgument(&path)) return CommandResult::kDone;
  return search::SaveHitListFile(path, db->Path, Hits(db)) ? CommandResult::kDone
                                                           : CommandResult::kFailed;
}

CommandResult HitListLoad() {
  Database* db = ActiveRecordDatabase();
  std::string path;
  if (db == nullptr || storage::IsClosed(*db) || !HitFileArgument(&path)) {
    return CommandResult::kDone;
  }
  std::string bytes;
  if (!platform::ReadWholeFile(path, &bytes)) {
    app::ShowMessage(app::kButtonOk, kMsgCannotOpen, {path});
    return CommandResult::kFailed;
  }
  search::HitList loaded;
  // `loaded` is separate from the database's list, so a file that fails to decode leaves the
  // current list untouched.
  if (!search::DecodeHitFile(bytes, db->Path, db->CharValues, &loaded)) {
    app::ShowText(app::kButtonOk, "'" + path +
                                      "' is not a hit list of this database, or it is damaged.\n\n"
                                      "The hit list is unchanged.");
    return CommandResult::kFailed;
  }
  // Records deleted since the file was written are not offered again.
  const std::uint32_t current_record =
      loaded.Position < loaded.Entries.size() ? loaded.Entries[loaded.Position] : storage::kNone;
  std::erase_if(loaded.Entries, [db](std::uint32_t number) {
    return storage::LookupRecordOffset(*db, number) == storage::kNone;
  });
  const std::uint32_t position = PositionOf(loaded, current_record);
  loaded.Position = position == storage::kNone ? 0 : position;
  // Committing and stacking come only after the file has been read and decoded, so a bad file
  // changes nothing.
  if (!CommitShownRecord(db)) return CommandResult::kFailed;
  PushWhenAutomatic(db);
  Hits(db) = std::move(loaded);
  search::EnsureHitWords(db->CharValues, &Hits(db));
  (void)storage::LoadRecord(db);
  return CommandResult::kDone;
}

CommandResult HitListOptions() {
  // The dialog sets the five option bits; its arguments take its place. Without them the dialog
  // asks: in batch mode it is cancelled.
  constexpr std::uint32_t kOptionBits =
      search::kViewStackAutomatically | search::kViewWrapAtEitherEnd |
      search::kViewMergeByNarrowing | search::kViewNoKeptHitList | search::kViewNoAllRecords;
  // A reference: both branches write the settings directly.
  std::uint32_t& flags = app::Settings().ViewFlags;
  if (!HasArgument(1)) {
    std::uint32_t asked = flags;
    if (!AskHitListOptions(&asked)) return CommandResult::kDone;
    // Only the five option bits come from the dialog; any other bits of ViewFlags keep their
    // values.
    flags = (flags & ~kOptionBits) | (asked & kOptionBits);
    (void)app::WriteSettings();  // a failed write has been logged
    return CommandResult::kDone;
  }
  const auto bits = static_cast<std::uint32_t>(IntegerArgument(Argument(1)));
  // Unlike the dialog branch, the argument branch does not call WriteSettings.
  flags = (flags & ~kOptionBits) | (bits & kOptionBits);
  return CommandResult::kDone;
}

CommandResult Next() { return Step(true); }
CommandResult Prev() { return Step(false); }

CommandResult ViewGoto() {
  Database* db = WithHits();
  // The hit to go to counts from 1, as the status line shows it.
  if (db == nullptr || !HasArgument(1)) return CommandResult::kDone;
  // Example: an argument of 3 goes to position 2; 0, negatives, and values past the count do
  // nothing.
  const int wanted = IntegerArgument(Argument(1));
  if (wanted < 1 || static_cast<std::size_t>(wanted) > Hits(db).Entries.size()) {
    return CommandResult::kDone;
  }
  if (!CommitShownRecord(db)) return CommandResult::kFailed;
  PushWhenAutomatic(db);
  SetPosition(db, static_cast<std::uint32_t>(wanted - 1));
  return CommandResult::kDone;
}

CommandResult ViewGotoRecno() {
  Database* db = WithHits();
  if (db == nullptr || !HasArgument(1)) return CommandResult::kDone;
  const int wanted = IntegerArgument(Argument(1));
  // Negatives are rejected before the cast to an unsigned record number; a record not in the list
  // does nothing.
  if (wanted < 0) return CommandResult::kDone;
  const std::uint32_t position = PositionOf(Hits(db), static_cast<std::uint32_t>(wanted));
  if (position == storage::kNone) return CommandResult::kDone;
  if (!CommitShownRecord(db)) return CommandResult::kFailed;
  PushWhenAutomatic(db);
  SetPosition(db, position);
  return CommandResult::kDone;
}

CommandResult DeleteHitListRecords() {
  Database* db = WritableDatabase();
  // Unlike the other handlers, a missing writable database counts as failed.
  if (db == nullptr) return CommandResult::kFailed;
  if (Hits(db).Entries.empty()) return CommandResult::kDone;
  // The second button, No, is the default, so anything but an explicit Yes keeps the records.
  if (app::ShowMessage(app::kButtonYes | app::kButtonNo | app::kDefaultSecond,
                       storage::kMsgEraseHitList) != app::kButtonYes) {
    return CommandResult::kDone;
  }
  if (!CommitShownRecord(db)) return CommandResult::kFailed;
  search::HitList& hits = Hits(db);
  bool ok = true;
  // From the first hit on; a cancel keeps what was deleted and leaves the rest listed.
  while (!hits.Entries.empty() && !platform::InterruptRequested()) {
    app::LogMessage(app::kLogProgress, storage::kMsgDeleting,
                    {static_cast<long>(hits.Entries.size())});
    const std::size_t before = hits.Entries.size();
    // Deleting always starts from the first entry; each successful RecordDelete is expected to
    // take that record out of the list.
    hits.Position = 0;
    // Shown first, so that the deletion takes its name out of its relatives' kin lists.
    (void)storage::LoadRecord(db);
    ok = storage::RecordDelete(db) && ok;
    if (hits.Entries.size() >= before) break;  // nothing left the list: never loop for ever
  }
  // Marks may name deleted records, so all are cleared.
  hits.Marks.clear();
  ShowCurrentHit(db);
  return ok ? CommandResult::kDone : CommandResult::kFailed;
}

CommandResult RecordMark() {
  Database* db = WithHits();
  if (db == nullptr) return CommandResult::kDone;
  const std::uint32_t record = storage::CurrentHit(*db);
  if (record == storage::kNone) return CommandResult::kDone;
  std::vector<std::uint32_t>& marks = Hits(db).Marks;
  // Marks stay in ascending order because each one is inserted at its lower_bound, and a record is
  // never added twice. Without an argument the mark toggles; a non-zero argument marks and zero
  // unmarks.
  const auto it = std::lower_bound(marks.begin(), marks.end(), record);
  const bool marked = it != marks.end() && *it == record;
  const bool mark = HasArgument(1) ? IntegerArgument(Argument(1)) != 0 : !marked;
  if (mark && !marked) marks.insert(it, record);
  if (!mark && marked) marks.erase(it);
  return CommandResult::kDone;
}

CommandResult RecordUnmarkAll() {
  Database* db = WithHits();
  if (db != nullptr) Hits(db).Marks.clear();
  return CommandResult::kDone;
}

CommandResult RecordDrop() {
  Database* db = WithHits();
  if (db == nullptr) return CommandResult::kDone;
  // The position is read here because KeepEntries drops the entry by its index.
  const std::uint32_t position = Hits(db).Position;
  return KeepEntries([position](std::uint32_t, std::size_t i) { return i != position; });
}

CommandResult RecordDropMarked() {
  Database* db = WithHits();
  if (db == nullptr) return CommandResult::kDone;
  // Each entry whose record is among the marks is dropped; the marks themselves are left as they
  // are.
  const std::vector<std::uint32_t> marks = Hits(db).Marks;
  return KeepEntries(
      [&marks](std::uint32_t record, std::size_t) { return !search::HoldsRecord(marks, record); });
}

CommandResult RecordDropUnmarked() {
  Database* db = WithHits();
  if (db == nullptr) return CommandResult::kDone;
  // The reverse of RecordDropMarked: only marked records stay in the list.
  const std::vector<std::uint32_t> marks = Hits(db).Marks;
  return KeepEntries(
      [&marks](std::uint32_t record, std::size_t) { return search::HoldsRecord(marks, record); });
}

}  // namespace commands::handlers
