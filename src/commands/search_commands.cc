#include "commands/search_commands.h"

#include <algorithm>
#include <memory>
#include <string>

#include "app/activity_log.h"
#include "app/settings.h"
#include "commands/form_commands.h"
#include "commands/hit_list_ops.h"
#include "commands/seams.h"
#include "commands/shell_state.h"
#include "commands/workspace.h"
#include "definitions/data_type.h"
#include "definitions/definition_set.h"
#include "search/hit_list.h"
#include "search/hit_list_stack.h"
#include "search/query_run.h"
#include "storage/mac_roman.h"
#include "storage/offset_table.h"
#include "storage/record_buffer.h"
#include "storage/record_codec.h"
#include "storage/record_expression.h"
#include "storage/record_io.h"
#include "storage/record_ops.h"
#include "storage/record_reader.h"
#include "storage/shared_locks.h"

namespace commands {
namespace {

// The longest list of record numbers the prompt takes.
constexpr std::size_t kMaxRecordNumbersText = 255;

std::string_view& SynonymSlot() {
  static std::string_view list;
  return list;
}

// The stored block of record `number`, read through `reader`.
bool ReadRecordBlock(const storage::Database& db, storage::RecordReader* reader,
                     std::uint32_t number, std::span<const std::uint8_t>* block) {
  const std::uint32_t offset = storage::LookupRecordOffset(db, number);
  return offset != storage::kNone && reader->Read(offset, block);
}

// Verification reads the stored record: scrambled fields come back as typed, value fields as
// their keys, which is what the search compares. The strings of *fields are reused from one
// record to the next.
bool ReadForSearch(const storage::Database& db, storage::RecordReader* reader, std::uint32_t number,
                   std::vector<search::VerifyField>* fields) {
  std::span<const std::uint8_t> block;
  if (!ReadRecordBlock(db, reader, number, &block)) return false;
  const bool macintosh = storage::IsMacintoshHeader(db.Header);
  std::size_t used = 0;
  const bool read =
      storage::ForEachFieldEntry(block, macintosh, [&](const storage::FieldEntry& entry) {
        if (used == fields->size()) fields->emplace_back();
        search::VerifyField& field = (*fields)[used++];
        field.Code = entry.TypeCode;
        field.DataTypeWord = entry.DataType;
        storage::CopyEntryData(entry, &field.Text);
        if (macintosh && storage::StoresText(entry.DataType))
          storage::MacRomanToCp1252(&field.Text);
      });
  fields->resize(used);
  return read;
}

// The same fields in place: only a scrambled field, or text of a Macintosh database, is copied
// (into *plain) to be made readable.
bool ReadForSearchInPlace(const storage::Database& db, storage::RecordReader* reader,
                          std::uint32_t number, std::vector<std::string>* plain,
                          std::vector<search::VerifyFieldView>* fields) {
  fields->clear();
  std::span<const std::uint8_t> block;
  if (!ReadRecordBlock(db, reader, number, &block)) return false;
  const bool macintosh = storage::IsMacintoshHeader(db.Header);
  std::size_t copied = 0;
  std::vector<std::size_t> copies;  // the fields whose text is in *plain, in order
  const bool read =
      storage::ForEachFieldEntry(block, macintosh, [&](const storage::FieldEntry& entry) {
        const bool mac_text = macintosh && storage::StoresText(entry.DataType);
        if (entry.Scrambled || mac_text) {
          if (copied == plain->size()) plain->emplace_back();
          std::string& text = (*plain)[copied++];
          storage::CopyEntryData(entry, &text);
          if (mac_text) storage::MacRomanToCp1252(&text);
          copies.push_back(fields->size());
        }
        fields->push_back({entry.TypeCode, entry.DataType, entry.Data});
      });
  // *plain no longer grows: its texts stay where they are.
  for (std::size_t k = 0; k < copies.size(); ++k) (*fields)[copies[k]].Text = (*plain)[k];
  return read;
}

search::Connective ConnectiveOf(char mode) {
  switch (mode) {
    case seam::kModeWiden:
      return search::Connective::kOr;
    case seam::kModeNarrow:
      return search::Connective::kAnd;
    case seam::kModeExclude:
      return search::Connective::kNot;
    default:
      return search::Connective::kFind;
  }
}

// The Recno forms: numbers separated by anything that is not a digit; a number after "-", or one
// that names no live record, is ignored.
void RecordNumberSearch(storage::Database* db, char mode, std::string_view text) {
  std::vector<std::uint32_t> listed;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] < '0' || text[i] > '9') {
      ++i;
      continue;
    }
    const bool negative = i > 0 && text[i - 1] == '-';
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      value =
          std::min<std::uint64_t>(value * 10 + static_cast<unsigned>(text[i] - '0'), 0xFFFFFFFFu);
    }
    const auto number = static_cast<std::uint32_t>(value);
    if (!negative && storage::LookupRecordOffset(*db, number) != storage::kNone) {
      listed.push_back(number);
    }
  }
  std::sort(listed.begin(), listed.end());
  listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
  app::LogMessage(app::kLogSearches, 557, {text});
  search::HitList& hits = db->Hits;
  search::RestoreRecordOrder(&hits);
  std::vector<std::uint32_t> entries;
  for (std::uint32_t entry : hits.Entries) entries.push_back(entry & ~search::kHitMarkBit);
  const search::Connective join = ConnectiveOf(mode);
  if (join == search::Connective::kFind) {
    search::ResetHitList(&hits);
    entries.clear();
  }
  search::CombineHits(join == search::Connective::kFind ? search::Connective::kOr : join, &entries,
                      listed);
  hits.Entries = std::move(entries);
  hits.Position = 0;
  (void)storage::LoadRecord(db);
}

}  // namespace

void SetSynonymList(std::string_view list) { SynonymSlot() = list; }

search::SearchContext SearchContextFor(storage::Database* db,
                                       std::vector<search::SearchFieldType>* field_types) {
  field_types->clear();
  for (const definitions::FieldType& type : definitions::CurrentDefinitions(*db).FieldTypes) {
    field_types->push_back({type.Name, type.Code, definitions::DataTypeWord(type.Type)});
  }
  search::SearchContext context;
  context.Idx = &db->Index;
  context.Fold = &db->Fold;
  context.Stopwords = &db->Stopwords;
  context.Hits = &db->Hits;
  context.Query.Values = &db->CharValues;
  context.Query.FieldTypes = *field_types;
  context.Query.SearchFlags = app::Settings().SearchFlags;
  context.Query.Synonyms = SynonymSlot();
  context.LiveRecords = [db] { return storage::ListRecordNumbers(*db); };
  const storage::RecordReading reading = storage::IsShared(*db) ? storage::RecordReading::kAfresh
                                         : storage::IsReadOnly(*db)
                                             ? storage::RecordReading::kWindows
                                             : storage::RecordReading::kView;
  auto reader = std::make_shared<storage::RecordReader>(db->Tex, reading);
  context.ReadRecord = [db, reader](std::uint32_t number,
                                    std::vector<search::VerifyField>* fields) {
    return ReadForSearch(*db, reader.get(), number, fields);
  };
  auto plain = std::make_shared<std::vector<std::string>>();
  context.ReadRecordView = [db, reader, plain](std::uint32_t number,
                                               std::vector<search::VerifyFieldView>* fields) {
    return ReadForSearchInPlace(*db, reader.get(), number, plain.get(), fields);
  };
  context.PrefetchRecord = [db, reader](std::uint32_t number) {
    const std::uint32_t offset = storage::LookupRecordOffset(*db, number);
    if (offset != storage::kNone) reader->Prefetch(offset);
  };
  // Shared mode: the index is open only under its lock; elsewhere these do nothing.
  context.LockIndex = [db] {
    return storage::LockIndex(db, true) == storage::IndexLockAnswer::kYes;
  };
  context.UnlockIndex = [db] { storage::UnlockIndex(db, true); };
  return context;
}

bool SearchDatabase(storage::Database* db, search::Connective command, std::string_view text,
                    search::SearchOutcome* outcome, search::NoHitsChoice no_hits, bool* retry) {
  if (db == nullptr || storage::IsClosed(*db)) return false;
  storage::RememberSearchText(text);
  std::vector<search::SearchFieldType> field_types;
  search::SearchContext context = SearchContextFor(db, &field_types);
  const bool automatic = StackAutomatically();
  const bool pushed = search::PushHitList(db->Hits, automatic, &db->HitStack);
  const search::SearchOutcome result =
      search::RunSearchCommand(context, command, text, retry, no_hits);
  // Without hits the search itself gave the old list back (or kept the empty one as told): the
  // stacked copy has served either way.
  if (pushed && !(result == search::SearchOutcome::kHits && automatic)) {
    search::DropTopHitList(&db->HitStack);
  }
  if (outcome != nullptr) *outcome = result;
  const bool searched = result != search::SearchOutcome::kCancelled;
  // The hit list's current entry becomes the shown record.
  (void)storage::LoadRecord(db);
  return searched;
}

namespace {

CommandResult RunSearchOnce(const seam::SearchRequest& request, bool* retry) {
  std::vector<storage::Database*> targets;
  if (request.AllDatabases) {
    for (const auto& db : commands::OpenDatabases()) targets.push_back(db.get());
  } else if (storage::Database* db = commands::ActiveDatabase()) {
    targets.push_back(db);
  }
  if (targets.empty() || !request.HasQuery) return CommandResult::kFailed;
  bool ok = true;
  for (storage::Database* db : targets) {
    // Each database's own shown record is saved before its hit list changes, since the search
    // shows its new current record in its place; a failed save has shown its message.
    ok = storage::SaveRecord(db, false) && ok;
    if (request.RecordNumbers) {
      RecordNumberSearch(db, request.Mode, request.Query);
    } else {
      // Retry is offered for a search on one database only: on several, the dialog would ask
      // again in the middle of the run.
      ok = SearchDatabase(db, ConnectiveOf(request.Mode), request.Query, nullptr,
                          search::NoHitsChoice::kAsk, targets.size() == 1 ? retry : nullptr) &&
           ok;
    }
  }
  return ok ? CommandResult::kDone : CommandResult::kFailed;
}

}  // namespace

namespace seam {

CommandResult RunSearch(const SearchRequest& given) {
  SearchRequest request = given;
  // Without a query the search dialog of the mode asks (the Recno forms: the record numbers'
  // prompt); in batch mode it is cancelled. A search from the dialog that finds nothing may ask
  // for the dialog again (Retry).
  const bool asks = !request.HasQuery;
  for (;;) {
    if (asks && commands::ActiveDatabase() != nullptr) {
      request.Query.clear();
      request.HasQuery =
          request.RecordNumbers
              ? Hooks().AskText != nullptr && Hooks().AskText(TextPrompt::kRecordNumbers,
                                                              kMaxRecordNumbersText, &request.Query)
              : AskSearchText(request.Mode, &request.Query);
      request.HasQuery = request.HasQuery && !request.Query.empty();
    }
    bool retry = false;
    const CommandResult result = RunSearchOnce(request, asks ? &retry : request.Retry);
    if (!retry) return result;
  }
}

}  // namespace seam
}  // namespace commands
