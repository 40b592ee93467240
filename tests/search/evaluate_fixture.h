// A small searchable database for the search tests: real index files in a temporary directory,
// filled through CollectRecordTerms and IndexNewRecord as record creation fills them, with the
// records themselves kept in memory for the verification reads.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/show_message.h"
#include "search/char_values.h"
#include "search/evaluate_context.h"
#include "search/index_cursor.h"
#include "search/index_files.h"
#include "search/index_keys.h"
#include "search/index_maintenance.h"
#include "search/occurrence_file.h"
#include "search/query_run.h"
#include "search/record_terms.h"
#include "search/stopwords.h"
#include "support/temp_dir.h"
#include "values/value_key.h"

namespace search::testing {

// Field types of the test database: code letter and kind byte of each data type.
inline constexpr std::uint16_t kLineWord = 0x004C;     // Line of text
inline constexpr std::uint16_t kTextWord = 0x2054;     // Text
inline constexpr std::uint16_t kWrappedWord = 0x2057;  // Wrapped text
inline constexpr std::uint16_t kDateWord = 0x0144;
inline constexpr std::uint16_t kTimeWord = 0x023A;
inline constexpr std::uint16_t kNumberWord = 0x0323;
inline constexpr std::uint16_t kCurrencyWord = 0x0424;
inline constexpr std::uint16_t kIntegerWord = 0x0749;

inline constexpr std::uint16_t kTitle = 0x1101, kBody = 0x1102, kNotes = 0x1103, kDate = 0x1104,
                               kClock = 0x1105, kAmount = 0x1106, kPrice = 0x1107, kCount = 0x1108,
                               kAuthor = 0x1109;

inline constexpr SearchFieldType kFieldTypes[] = {
    {"Title", kTitle, kLineWord},     {"Body", kBody, kTextWord},
    {"Notes", kNotes, kWrappedWord},  {"Date", kDate, kDateWord},
    {"Clock", kClock, kTimeWord},     {"Amount", kAmount, kNumberWord},
    {"Price", kPrice, kCurrencyWord}, {"Count", kCount, kIntegerWord},
    {"Author", kAuthor, kLineWord},
};

inline std::uint16_t DataTypeWordOf(std::uint16_t code) {
  for (const SearchFieldType& type : kFieldTypes) {
    if (type.Code == code) return type.DataTypeWord;
  }
  return kTextWord;
}

inline std::vector<std::string>& Shown() {
  static std::vector<std::string> shown;
  return shown;
}
inline std::uint32_t Record(std::string_view text, std::uint32_t style) {
  Shown().emplace_back(text);
  return app::DefaultButton(style);
}

struct TestRecord {
  std::vector<VerifyField> Fields;
  std::string Type = "Default";
  bool Live = true;
};

struct SearchDb {
  testing_support::TempDir Dir;
  Index Idx;
  values::CharValueTable Values = WesternCharValueTable();
  FoldTable Fold = BuildFoldTable(Values);
  TermSet Stopwords;
  std::vector<TestRecord> Records;
  HitList Hits;
  std::uint32_t Flags = 0;
  std::string Synonyms = std::string(1, '\0');
  std::map<std::uint32_t, int> ReadCount;  // verification reads per record

  explicit SearchDb(std::string_view stopwords = "the\na\nof\nand\n") {
    Shown().clear();
    app::SetMessageBoxHook(Record);
    (void)ParseStopwordList(Values, stopwords, 1252, 0, &Stopwords);
    IndexOptions options;
    options.Values = Values;
    options.BlockSize = 1024;
    EXPECT_TRUE(CreateIndex(IndexPathsFor(Dir.File("db.tex")), options, &Idx));
  }
  ~SearchDb() {
    if (IsIndexOpen(Idx)) CloseIndex(&Idx);
    app::SetMessageBoxHook(nullptr);
  }

  TermSet TermsOf(const TestRecord& record) {
    std::vector<RecordField> fields;
    for (const VerifyField& f : record.Fields) {
      fields.push_back({f.Code, f.DataTypeWord, false, false, f.Text});
    }
    return CollectRecordTerms(Values, Stopwords, {fields, record.Type, ""}, 0);
  }

  // Adds a record of (code, text) fields; returns its number.
  std::uint32_t Add(std::vector<std::pair<std::uint16_t, std::string>> fields,
                    std::string type = "Default") {
    TestRecord record;
    record.Type = std::move(type);
    for (auto& [code, text] : fields) record.Fields.push_back({code, DataTypeWordOf(code), text});
    const auto number = static_cast<std::uint32_t>(Records.size());
    const IndexUpdateResult result = IndexNewRecord(&Idx, TermsOf(record), number);
    EXPECT_EQ(0u, result.Failed);
    Records.push_back(std::move(record));
    return number;
  }

  void Delete(std::uint32_t number) {
    (void)UnindexRecord(&Idx, TermsOf(Records[number]), number);
    Records[number].Live = false;
  }

  std::vector<std::uint32_t> Live() const {
    std::vector<std::uint32_t> live;
    for (std::uint32_t n = 0; n < Records.size(); ++n) {
      if (Records[n].Live) live.push_back(n);
    }
    return live;
  }

  SearchContext Context() {
    SearchContext context;
    context.Idx = &Idx;
    context.Fold = &Fold;
    context.Stopwords = &Stopwords;
    context.Hits = &Hits;
    context.Query.Values = &Values;
    context.Query.FieldTypes = kFieldTypes;
    context.Query.SearchFlags = Flags;
    context.Query.Synonyms = Synonyms;
    context.LiveRecords = [this] { return Live(); };
    context.ReadRecord = [this](std::uint32_t n, std::vector<VerifyField>* fields) {
      if (n >= Records.size() || !Records[n].Live) return false;
      ++ReadCount[n];
      *fields = Records[n].Fields;
      return true;
    };
    return context;
  }

  // Runs `text` as the command `join` and returns the hit list.
  std::vector<std::uint32_t> Search(std::string_view text, Connective join = Connective::kFind) {
    SearchContext context = Context();
    (void)RunSearch(context, join, text);
    return Hits.Entries;
  }
};


// The answer of a suffix (`ends_with`) or infix search for `part` as a walk over every key of
// the text table gives it, restricted to field `code` unless it is 0: what the vocabulary must
// agree with.
inline std::vector<std::uint32_t> ScannedAnswer(Index* index, std::string_view part, bool ends_with,
                                                std::uint16_t code = 0) {
  std::string search;
  search.push_back(static_cast<char>(part.size() + 2));
  search.append(part);
  search.append(2, '\0');
  std::vector<std::uint32_t> records;
  IndexEntry entry;
  for (int r = First(index, 0, &entry); r == kIndexFound; r = Next(index, 0, &entry)) {
    if ((code != 0 && KeyCode(entry.Key) != code) ||
        !KeyMatches(index->Values, 0, ends_with ? KeyMatch::kEndsWith : KeyMatch::kContains, search,
                    entry.Key, false)) {
      continue;
    }
    std::vector<std::uint32_t> numbers;
    EXPECT_TRUE(ReadOccurrences(index->Occurrences, entry.Value, &numbers));
    records.insert(records.end(), numbers.begin(), numbers.end());
  }
  std::sort(records.begin(), records.end());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  return records;
}

}  // namespace search::testing
