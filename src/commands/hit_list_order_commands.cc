// Sort and Dedupe: the two commands that read every hit's record. Both take their dialog's
// choices as arguments; without them the dialog would ask, and in batch mode it is cancelled.
// Ctrl-C (the batch shell's Cancel) stops them between records.
#include <algorithm>
#include <string>
#include <vector>

#include "app/activity_log.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/show_message.h"
#include "commands/active_record.h"
#include "commands/argument_reader.h"
#include "commands/dispatcher.h"
#include "commands/hit_list_handlers.h"
#include "commands/hit_list_ops.h"
#include "commands/hit_record_read.h"
#include "definitions/definition_set.h"
#include "platform/codepage.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "search/hit_list_dedupe.h"
#include "search/hit_list_sort.h"
#include "storage/record_ops.h"
#include "storage/record_seams.h"
#include "values/case_table.h"

namespace commands::handlers {
namespace {

using storage::Database;

constexpr unsigned kMsgFieldNotDefined = 308;
constexpr unsigned kMsgDefaultFirstWords = 349;
constexpr unsigned kMsgDuplicatesFound = 462;
constexpr unsigned kMsgDuplicatesMarked = 463;
constexpr unsigned kMsgNoDuplicates = 464;
constexpr unsigned kMsgSortCounts = 560;
constexpr unsigned kMsgSortSeconds = 561;
// Field choices and first-words text are cut to 31 characters.
constexpr std::size_t kMaxChoice = 31;

// Gives the active database only when it is open and its hit list has at least one entry, so Sort
// and Dedupe do nothing on an empty list.
Database* WithHits() {
  Database* db = ActiveRecordDatabase();
  if (db == nullptr || storage::IsClosed(*db)) return nullptr;
  return storage::RecordHitList(db)->Entries.empty() ? nullptr : db;
}

// False once an interrupt is requested; Sort asks it through its second callback, Dedupe every 100
// records and before each deletion.
bool NotCancelled() { return !platform::InterruptRequested(); }

// The code of a field type named by a choice; false (message 308) for a name that is no field
// type and none of the special choices.
bool ChoiceCode(const Database& db, std::string_view name, std::uint16_t* code) {
  *code = 0;
  // The special choices need no code and leave *code at 0; KeyOf and Dedupe tell them apart by
  // name.
  if (IsFirstChoice(name) || IsTypeChoice(name) || IsNameChoice(name)) return true;
  const definitions::FieldType* type =
      definitions::FindFieldType(definitions::CurrentDefinitions(db), name);
  if (type == nullptr) {
    app::ShowMessage(app::kButtonOk, kMsgFieldNotDefined, {name});
    return false;
  }
  *code = type->Code;
  return true;
}

// Builds one record's sort key from its record type, its record name or the chosen field. A
// non-text field gets a typed key from its value kind, which also fills Text; a text field gets a
// text key shaped by the sort flags and first words. A record without the chosen field keeps a
// default key.
search::SortKey KeyOf(const storage::StoredRecord& record, std::string_view name,
                      std::uint16_t code, std::uint32_t flags, std::string_view first_words) {
  search::SortKey key;
  if (IsTypeChoice(name)) {
    key.Text = search::TextSortKey(record.RecordType, flags, first_words);
  } else if (IsNameChoice(name)) {
    key.Text = search::TextSortKey(record.RecordName, flags, first_words);
  } else if (const storage::StoredField* field = ChosenField(record, name, code);
             field != nullptr) {
    if (!storage::StoresText(field->DataType)) {
      key.Typed = search::ValueSortKey(static_cast<int>(storage::ValueKind(field->DataType)),
                                       field->Text, &key.Text);
    } else {
      key.Text = search::TextSortKey(field->Text, flags, first_words);
    }
  }
  return key;
}

// The fingerprint of a record under the Deduplication choices.
std::uint32_t FingerprintOf(const storage::StoredRecord& record, bool all,
                            const std::vector<std::uint16_t>& codes, bool first, bool type,
                            bool name) {
  // Record type and name count only under (All) or their own choice.
  std::uint32_t f =
      search::FingerprintStart(record.RecordType, record.RecordName, all || type, all || name);
  for (std::size_t i = 0; i < record.Fields.size(); ++i) {
    const storage::StoredField& field = record.Fields[i];
    // A field is folded in under (All), when it is the first field and (First) was chosen, or when
    // its type code is among the chosen ones; e.g. with codes {5}, fields coded 2, 5, 5 fold the
    // second and third.
    const bool examined = all || (first && i == 0) ||
                          std::find(codes.begin(), codes.end(), field.TypeCode) != codes.end();
    if (examined) search::FoldFingerprint(field.Text, &f);
  }
  return f;
}

}  // namespace

CommandResult Sort() {
  Database* db = WithHits();
  if (db == nullptr || !HasArgument(1)) return CommandResult::kDone;
  const std::string field(Argument(1).substr(0, kMaxChoice));
  // Argument 2 overrides the saved sort flags and argument 3 the first-words text of
  // kMsgDefaultFirstWords.
  const std::uint32_t flags = HasArgument(2)
                                  ? static_cast<std::uint32_t>(IntegerArgument(Argument(2)))
                                  : app::Settings().SortFlags;
  const std::string first_words(HasArgument(3) ? Argument(3).substr(0, kMaxChoice)
                                               : app::MessageText(kMsgDefaultFirstWords));
  std::uint16_t code = 0;
  // The choice is checked before the commit, so a bad field name fails with nothing saved or
  // stacked.
  if (!ChoiceCode(*db, field, &code)) return CommandResult::kFailed;
  if (!CommitShownRecord(db)) return CommandResult::kFailed;
  PushWhenAutomatic(db);

  const std::uint32_t started = platform::TickCount();
  search::SortReport report;
  // The key callback returns false for a record that can't be read; the second callback lets
  // SortHitList stop once an interrupt is requested.
  search::SortHitList(
      storage::RecordHitList(db), flags, platform::SystemCodePage(),
      [&](std::uint32_t number, search::SortKey* key) {
        storage::StoredRecord record;
        if (!ReadHitRecord(*db, number, true, &record)) return false;
        *key = KeyOf(record, field, code, flags, first_words);
        return true;
      },
      [](std::uint32_t) { return NotCancelled(); }, &report);
  // Whole thousands of ticks, truncated: a difference of 2500 logs as 2.
  app::LogMessage(app::kLogTimes, kMsgSortSeconds,
                  {static_cast<unsigned long>((platform::TickCount() - started) / 1000)});
  // The third count is reads minus misses: 120 reads with 20 misses log 100, 20 and 120.
  app::LogMessage(
      app::kLogTimes, kMsgSortCounts,
      {static_cast<unsigned long>(report.Compares), static_cast<unsigned long>(report.Expected),
       static_cast<unsigned long>(report.Reads - report.Misses),
       static_cast<unsigned long>(report.Misses), static_cast<unsigned long>(report.Reads)});
  ShowCurrentHit(db);
  return CommandResult::kDone;
}

CommandResult Dedupe() {
  Database* db = WithHits();
  // Each argument is a choice, in any order; at least one is needed.
  if (db == nullptr || ArgumentCount() == 0) return CommandResult::kDone;
  bool all = false;
  bool first = false;
  bool type = false;
  bool name = false;
  std::vector<std::uint16_t> codes;
  for (int slot = 1; slot <= ArgumentCount(); ++slot) {
    const std::string_view choice = Argument(slot);
    // "*" or (All), compared without case, selects every field as well as type and name.
    if (choice == "*" || values::EqualNoCase(choice, "(All)")) {
      all = true;
    } else if (IsFirstChoice(choice)) {
      first = true;
    } else if (IsTypeChoice(choice)) {
      type = true;
    } else if (IsNameChoice(choice)) {
      name = true;
    } else {
      std::uint16_t code = 0;
      // An unknown field name stops the command before anything is committed or read.
      if (!ChoiceCode(*db, choice, &code)) return CommandResult::kFailed;
      codes.push_back(code);
    }
  }
  if (!CommitShownRecord(db)) return CommandResult::kFailed;
  search::HitList& hits = *storage::RecordHitList(db);
  std::vector<std::uint32_t> prints(hits.Entries.size());
  for (std::size_t i = 0; i < hits.Entries.size(); ++i) {
    storage::StoredRecord record;
    // An unreadable record gets a fingerprint of its own number, so that it matches nothing.
    prints[i] = ReadHitRecord(*db, hits.Entries[i], false, &record)
                    ? FingerprintOf(record, all, codes, first, type, name)
                    : ~hits.Entries[i];
    // Checked at i = 99, 199, ...; cancelling here leaves the list and its marks untouched.
    if (i % 100 == 99 && !NotCancelled()) {
      ShowCurrentHit(db);
      return CommandResult::kDone;
    }
  }
  // Found gives the number of groups, the marks, and in Later the positions of the later copies.
  // The marks replace the old ones before any question, so they stay when deletion is declined.
  search::Duplicates found = search::FindDuplicates(hits.Entries, prints);
  hits.Marks = found.Marked;
  if (found.Groups == 0) {
    app::ShowMessage(app::kButtonOk, kMsgNoDuplicates);
    ShowCurrentHit(db);
    return CommandResult::kDone;
  }
  // Without change rights the answer is No without asking, so duplicates are only marked.
  const std::uint32_t answer =
      storage::ChangesAllowed(*db)
          ? app::ShowMessage(app::kButtonYes | app::kButtonNo | app::kDefaultSecond,
                             kMsgDuplicatesFound, {static_cast<long>(found.Groups)})
          : app::kButtonNo;
  if (answer != app::kButtonYes) {
    app::ShowMessage(app::kButtonOk, kMsgDuplicatesMarked);
    ShowCurrentHit(db);
    return CommandResult::kDone;
  }
  // Positions become record numbers first, because deletions change the list; each number is
  // looked up again before it is deleted.
  std::vector<std::uint32_t> doomed;
  for (const std::uint32_t position : found.Later) doomed.push_back(hits.Entries[position]);
  bool ok = true;
  for (std::size_t i = 0; i < doomed.size(); ++i) {
    // A cancel stops between deletions; records already deleted stay deleted and the reset below
    // still runs.
    if (!NotCancelled()) break;
    app::LogMessage(app::kLogProgress, storage::kMsgDeleting,
                    {static_cast<long>(doomed.size() - i)});
    const auto it = std::find(hits.Entries.begin(), hits.Entries.end(), doomed[i]);
    // A record no longer in the list is skipped.
    if (it == hits.Entries.end()) continue;
    hits.Position = static_cast<std::uint32_t>(it - hits.Entries.begin());
    // Shown first, so that the deletion takes its name out of its relatives' kin lists.
    (void)storage::LoadRecord(db);
    // The delete comes first in the expression, so every deletion runs; one failure makes the
    // command fail.
    ok = storage::RecordDelete(db) && ok;
  }
  // Marks and position are reset and the first hit shown whether or not every deletion succeeded.
  hits.Marks.clear();
  hits.Position = 0;
  (void)storage::LoadRecord(db);
  return ok ? CommandResult::kDone : CommandResult::kFailed;
}

}  // namespace commands::handlers
