// What evaluating a search needs of an open database: its index, words, stopwords and hit list,
// the settings the language reads, and the few services of the database layer (its live
// records, a record's fields for verification, a progress window, the index lock of shared
// mode). The database layer fills one of these for each search; every pointer and function it
// holds must outlive the search.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "search/char_values.h"
#include "search/hit_list.h"
#include "search/index_files.h"
#include "search/query_clause.h"
#include "search/term_set.h"

namespace search {

// One field of a stored record as verification reads it: scrambled text already brought back to
// plain text; for value kinds the stored value (its key bytes, or empty).
struct VerifyField {
  std::uint16_t Code = 0;
  std::uint16_t DataTypeWord = 0;
  std::string Text;
};

// Reads record `record` from the record file into *fields, in record order. False when the record
// cannot be read (it is then treated as failing every test).
using ReadRecordText = std::function<bool(std::uint32_t record, std::vector<VerifyField>* fields)>;
// The same fields seen where they lie: Text views the stored bytes when they read as stored, or a
// plain copy held by the reader; the views stay valid until the next read.
struct VerifyFieldView {
  std::uint16_t Code = 0;
  std::uint16_t DataTypeWord = 0;
  std::string_view Text;
};
using ReadRecordInPlace =
    std::function<bool(std::uint32_t record, std::vector<VerifyFieldView>* fields)>;
// Shows a progress text (messages 437 and 454); false when the user cancelled.
using SearchProgress = std::function<bool(std::string_view text)>;
// Every live record number, ascending.
using LiveRecordList = std::function<std::vector<std::uint32_t>()>;

struct SearchContext {
  Index* Idx = nullptr;
  const FoldTable* Fold = nullptr;
  const TermSet* Stopwords = nullptr;
  HitList* Hits = nullptr;
  QueryOptions Query;  // Query.Values is the database's character value table
  LiveRecordList LiveRecords;
  ReadRecordText ReadRecord;
  ReadRecordInPlace ReadRecordView;  // empty: verification copies the fields with ReadRecord
  // A hint that a record will be read soon (empty: none).
  std::function<void(std::uint32_t record)> PrefetchRecord;
  SearchProgress Progress;          // empty: never cancelled
  std::function<bool()> LockIndex;  // shared mode: takes the index lock for reading
  std::function<void()> UnlockIndex;
};

// Records examined by a verification read: the first this many fields of a record.
inline constexpr std::size_t kMaxVerifiedFields = 161;
// Progress is reported every this many terms of a scan or records of a verification.
inline constexpr std::uint32_t kProgressStep = 100;

[[nodiscard]] inline bool ReportProgress(const SearchContext& context, std::string_view text) {
  return !context.Progress || context.Progress(text);
}

}  // namespace search
