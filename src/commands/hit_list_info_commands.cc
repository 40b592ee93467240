// The commands that show what a hit list or the index holds (Overview, ReportHits, ListIndex,
// TermInfo), the cross reference, and the two commands of the hit-list menus that only pass a
// choice on (RecordChangeType, ModifySynonyms). Information goes to the shell's information
// dialog (standard output in batch mode); a choice that a dialog would ask for counts as
// cancelled there.
#include <cstdio>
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
#include "commands/search_commands.h"
#include "commands/shell_state.h"
#include "definitions/definition_set.h"
#include "definitions/record_type.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "platform/terminal.h"
#include "search/hit_list_stack.h"
#include "search/index_cursor.h"
#include "search/occurrence_file.h"
#include "search/query_run.h"
#include "search/term_key.h"
#include "storage/record_ops.h"
#include "storage/record_seams.h"
#include "storage/shared_locks.h"
#include "values/case_table.h"
#include "values/value_key.h"

namespace commands::handlers {
namespace {

using storage::Database;

constexpr unsigned kMsgNoHits = 421;
constexpr unsigned kMsgCannotCreate = 328;
constexpr unsigned kMsgCannotWrite = 357;
constexpr unsigned kMsgIllegalName = 323;
constexpr unsigned kMsgWordsListed = 420;
constexpr unsigned kMsgTooManyToOverview = 439;
constexpr std::size_t kMaxOverview = 32767;
constexpr std::size_t kMaxCrossRefText = 73;

Database* Active() {
  Database* db = ActiveRecordDatabase();
  return db != nullptr && !storage::IsClosed(*db) ? db : nullptr;
}

// The name a listing gives a term's field: its field type's name, or the index type's word
// ("(text)", "(date)", ...) when the code is 0 or names no field type.
std::string FieldNameOf(const Database& db, std::uint16_t code, int index_type) {
  if (code != 0) {
    if (const definitions::FieldType* type =
            definitions::FindFieldType(definitions::CurrentDefinitions(db), code);
        type != nullptr) {
      return type->Name;
    }
  }
  return std::string(values::ValueKindName(index_type));
}

// The text of an index key (no index type byte) of table `table`.
std::string TermText(const Database& db, std::string_view key, int table) {
  std::string text;
  if (!values::DecodeValueKey(db.CharValues, key, table, &text)) {
    search::TermKeyParts parts;
    if (search::SplitTermKey(key, false, &parts)) text = std::string(parts.Body);
  }
  return text;
}

// "%8ld %-31s %s": records, field name, term.
std::string IndexLine(long records, std::string_view field, std::string_view term) {
  char head[64];
  std::snprintf(head, sizeof head, "%8ld %-31.31s ", records, std::string(field).c_str());
  return head + std::string(term);
}

// Visits every term of every table in table and key order; `visit` returns false to stop.
template <typename Visit>
void ForEachIndexTerm(Database* db, Visit visit) {
  // Shared mode: the index is open only under its lock (for reading: nothing is locked).
  if (storage::LockIndex(db, true) != storage::IndexLockAnswer::kYes) return;
  search::Index& index = db->Index;
  bool going = search::IsIndexOpen(index);
  for (int table = 0; going && table < index.TableCount; ++table) {
    search::IndexEntry entry;
    for (int at = search::First(&index, table, &entry); going && at == search::kIndexFound;
         at = search::Next(&index, table, &entry)) {
      long records = 1;
      if (!search::IsSingleRecord(entry.Value)) {
        std::vector<std::uint32_t> numbers;
        records = search::ReadOccurrences(index.Occurrences, entry.Value, &numbers)
                      ? static_cast<long>(numbers.size())
                      : 0;
      }
      going = visit(table, entry.Key, records);
    }
  }
  storage::UnlockIndex(db, true);
}

// Lines for a set of typed term keys (hit words, a record's terms): field name and term.
std::string TermSetLines(const Database& db, const search::TermSet& set) {
  std::string out;
  search::ForEachTerm(set, [&](std::string_view key) {
    search::TermKeyParts parts;
    if (!search::SplitTermKey(key, true, &parts)) return;
    std::string plain;
    if (!search::JoinTermKey(parts.Body, parts.Code, -1, &plain)) return;
    if (!out.empty()) out += '\n';
    char head[40];
    std::snprintf(head, sizeof head, "%-31.31s ",
                  FieldNameOf(db, parts.Code, parts.IndexType).c_str());
    out += head;
    out += TermText(db, plain, parts.IndexType);
  });
  return out;
}

}  // namespace

CommandResult Overview() {
  Database* db = Active();
  if (db == nullptr) return CommandResult::kDone;
  search::HitList& hits = *storage::RecordHitList(db);
  if (hits.Entries.empty()) return CommandResult::kDone;
  if (hits.Entries.size() >= kMaxOverview) {
    app::ShowMessage(app::kButtonOk, kMsgTooManyToOverview);
    return CommandResult::kDone;
  }
  std::string field = "(First)";
  if (HasArgument(1) && !Argument(1).empty()) {
    field = std::string(Argument(1));
  } else if (const storage::FieldSlot* current = storage::CurrentField(db); current != nullptr) {
    field = current->Type.Name;
  }
  std::uint16_t code = 0;
  if (!IsFirstChoice(field)) {
    const definitions::FieldType* type =
        definitions::FindFieldType(definitions::CurrentDefinitions(*db), field);
    if (type == nullptr) {
      app::ShowMessage(app::kButtonOk, 308, {field});
      return CommandResult::kFailed;
    }
    code = type->Code;
  }
  if (!CommitShownRecord(db)) return CommandResult::kFailed;
  PushWhenAutomatic(db);
  std::string text;
  for (const std::uint32_t record : hits.Entries) {
    if (!text.empty()) text += '\n';
    text += HitOverviewLine(*db, record, field, code);
  }
  // Choosing a record would make it current; the information dialog chooses none, which keeps
  // the position, as Cancel does.
  ShowInformation(text);
  ShowCurrentHit(db);
  return CommandResult::kDone;
}

CommandResult ReportHits() {
  Database* db = Active();
  if (db == nullptr) return CommandResult::kDone;
  const bool record_terms = HasArgument(1) ? IntegerArgument(Argument(1)) != 0 : ShiftHeld();
  if (record_terms) {
    if (!db->Record.Present) return CommandResult::kDone;
    const search::TermSet terms = storage::StoredRecordTerms(*db, storage::RecordToStore(*db));
    ShowInformation(TermSetLines(*db, terms));
    return CommandResult::kDone;
  }
  const search::HitList& hits = *storage::RecordHitList(db);
  if (hits.HitWords.Block.empty()) return CommandResult::kDone;
  ShowInformation(TermSetLines(*db, hits.HitWords));
  return CommandResult::kDone;
}

CommandResult ListIndex() {
  Database* db = Active();
  // Without a file name the save dialog would ask: in batch mode it is cancelled.
  if (db == nullptr || !HasArgument(1) || Argument(1).empty()) return CommandResult::kDone;
  const std::string path(Argument(1));
  platform::File file;
  if (!platform::CreateFile(path, platform::Share::kExclusive, &file)) {
    app::ShowMessage(app::kButtonOk, kMsgCannotCreate, {path});
    return CommandResult::kFailed;
  }
  std::string out;
  long lines = 0;
  bool cancelled = false;
  ForEachIndexTerm(db, [&](int table, std::string_view key, long records) {
    search::TermKeyParts parts;
    if (!search::SplitTermKey(key, false, &parts)) return true;
    out += platform::CodePageToUtf8(
        IndexLine(records, FieldNameOf(*db, parts.Code, table), TermText(*db, key, table)),
        platform::SystemCodePage());
    out += "\r\n";
    ++lines;
    if (lines % 50 == 0 && platform::InterruptRequested()) {
      cancelled = true;
      return false;
    }
    return true;
  });
  const bool written = platform::WriteAt(file, 0, out);
  if (!platform::Close(&file) || !written) {
    app::ShowMessage(app::kButtonOk, kMsgCannotWrite, {path});
    (void)platform::DeleteFile(path);
    return CommandResult::kFailed;
  }
  if (!cancelled) app::ShowMessage(app::kButtonOk, kMsgWordsListed, {lines, path});
  return CommandResult::kDone;
}

CommandResult TermInfo() {
  Database* db = Active();
  if (db == nullptr || !HasArgument(1)) return CommandResult::kDone;
  const std::string word(Argument(1));
  std::string text;
  ForEachIndexTerm(db, [&](int table, std::string_view key, long records) {
    search::TermKeyParts parts;
    if (!search::SplitTermKey(key, false, &parts)) return true;
    const std::string term = TermText(*db, key, table);
    if (values::EqualNoCase(term, word)) {
      if (!text.empty()) text += '\n';
      text += IndexLine(records, FieldNameOf(*db, parts.Code, table), term);
    }
    return !platform::InterruptRequested();
  });
  if (!text.empty()) ShowInformation(text);
  return CommandResult::kDone;
}

CommandResult CrossRef() {
  Database* db = Active();
  if (db == nullptr) return CommandResult::kDone;
  std::string text = HasArgument(1) ? std::string(Argument(1)) : SelectionText();
  text = text.substr(0, kMaxCrossRefText);
  if (text.find_first_not_of(" \t") == std::string::npos) return CommandResult::kDone;
  const std::uint32_t current = storage::CurrentHit(*db);
  if (!CommitShownRecord(db)) return CommandResult::kFailed;
  search::HitList& hits = *storage::RecordHitList(db);
  const bool pushed = search::PushHitList(hits, StackAutomatically(), &db->HitStack);
  std::vector<search::SearchFieldType> field_types;
  search::SearchContext context = SearchContextFor(db, &field_types);
  context.Query.SearchFlags &= ~search::kSearchRightTruncation;
  app::LogMessage(app::kLogSearches, 557, {text});
  (void)search::RunSearch(context, search::Connective::kFind, text);
  std::erase(hits.Entries, current);
  hits.Position = 0;
  if (hits.Entries.empty() && pushed &&
      app::ShowMessage(app::kButtonYes | app::kButtonNo, kMsgNoHits) == app::kButtonYes) {
    (void)search::PopHitList(&db->HitStack, &hits);
    search::EnsureHitWords(db->CharValues, &hits);
  }
  (void)storage::LoadRecord(db);
  return CommandResult::kDone;
}

CommandResult RecordChangeType() {
  Database* db = Active();
  // The record type dialog would ask for the type; its argument takes its place.
  if (db == nullptr || !db->Record.Present || !HasArgument(1) || !storage::ChangesAllowed(*db) ||
      (db->Record.State & storage::kRecordLockedByOther) != 0) {
    return CommandResult::kDone;
  }
  const std::string_view name = Argument(1);
  if (!definitions::IsLegalName(name)) {
    app::ShowMessage(app::kButtonOk, kMsgIllegalName, {name});
    return CommandResult::kFailed;
  }
  db->Record.TypeName = definitions::NormaliseName(name);
  db->Record.State |= storage::kRecordModified;
  return CommandResult::kDone;
}

CommandResult ModifySynonyms() {
  // Editing the synonym list is a dialog of the desktop shell; in batch mode it is cancelled and
  // the list stays as loaded.
  return CommandResult::kDone;
}

}  // namespace commands::handlers
