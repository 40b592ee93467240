// The record side of evaluation: tests of field text that the index cannot decide (phrases,
// exact fields, proximity, empty fields) and the verification reads that apply them to the
// candidates the index has already narrowed down. Words of field text are cut as the index cuts
// them (runs of word characters, the first 66 of each run), so a test never disagrees with the
// index about what a word is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "search/evaluate_context.h"
#include "search/phrase_finder.h"
#include "search/query_clause.h"
#include "values/char_value_table.h"

namespace search {

struct FieldWord {
  std::size_t Start = 0;  // offset of the run in the text
  std::size_t End = 0;    // offset just past the run
  std::string_view Text;  // the first 66 characters of the run
};

[[nodiscard]] std::vector<FieldWord> SplitFieldWords(const values::CharValueTable& table,
                                                     std::string_view text);

// One search word against one text word: characters compare by their values; a "*" accepts the
// rest of the text word; otherwise both must end together.
[[nodiscard]] bool SearchWordMatches(const values::CharValueTable& table, std::string_view pattern,
                                     std::string_view word);

// The phrase test: the words follow one another somewhere in the text (stopwords are not
// skipped), decided by cutting every word of the text (PhraseFinder gives the same answer
// faster). The exact test: the text holds exactly these words, separators aside.
[[nodiscard]] bool FieldHoldsPhrase(const values::CharValueTable& table, std::string_view text,
                                    std::span<const std::string> phrase);
[[nodiscard]] bool FieldMatchesExactly(const values::CharValueTable& table, std::string_view text,
                                       std::span<const std::string> phrase);

// The proximity test of "[near]", "[.]" and [N] in a field of data type `data_type_word`: some
// occurrence of `first` and an occurrence of `second` at another position, before or after it,
// stand in the relation. Decided by cutting every word of the text (ProximityFinder gives the
// same answer faster).
[[nodiscard]] bool ProximityHolds(const values::CharValueTable& table, std::string_view text,
                                  std::uint16_t data_type_word, Connector link,
                                  std::uint32_t distance, std::string_view first,
                                  std::string_view second);

// The relation of "[near]", "[.]" or [N] between two words of `text`: the first ends at `from`,
// the second begins at `to`, and it is `apart` words after the first (1: the next word; read
// only by [N]).
[[nodiscard]] bool WordsRelated(const values::CharValueTable& table, std::string_view text,
                                std::uint16_t data_type_word, Connector link,
                                std::uint32_t distance, std::size_t from, std::size_t to,
                                std::size_t apart);

// An empty field: a text field without any word character; a value field of length 0 or whose
// stored value begins with a zero byte.
[[nodiscard]] bool FieldIsEmpty(const values::CharValueTable& table, int index_type,
                                std::string_view text);

enum class VerifyTest { kPhrase, kExact, kProximity };
// What a cancelled verification leaves: every candidate, or the candidates that passed so far.
enum class OnCancel { kKeepCandidates, kKeepPassed };

// Reads each candidate (ascending) and keeps those with a text field (of the clause's field type
// when restricted) that passes the test, among the record's first kMaxVerifiedFields fields.
// Message 454 every kProgressStep records. `rarest`: the index of the clause word found in the
// fewest records, which a phrase looks for first (kNoAnchor when not known).
[[nodiscard]] std::vector<std::uint32_t> VerifyRecords(SearchContext& context,
                                                       const SearchClause& clause,
                                                       std::span<const std::uint32_t> candidates,
                                                       VerifyTest test, OnCancel on_cancel,
                                                       std::size_t rarest = kNoAnchor);

// The live records with an empty field of the clause's field type (or, with only an index type
// named, of that index type). Message 454 for every record; a cancel keeps what was found.
[[nodiscard]] std::vector<std::uint32_t> EmptyFieldRecords(SearchContext& context,
                                                           const SearchClause& clause);

}  // namespace search
