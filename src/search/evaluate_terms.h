// The index side of evaluation: walks over one index table that take terms, that is, add their
// records to a working list and (unless the clause negates) their keys to the hit-word set.
// Every walk appends record numbers in no particular order; the caller sorts the list once.
// A clause is restricted when it names a field type: then only terms with its code count.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "search/evaluate_context.h"
#include "search/query_clause.h"

namespace search {

// The terms of one search word, by the form the word itself has: a plain word (restricted: its
// exact key; otherwise the same word under every code), a prefix ("abc*"), prefix and suffix
// ("ab*yz"), suffix ("*xyz"), part ("*mno*"), or sounds-like ("\"abc"). Scans of the whole table
// report progress and stop when cancelled, keeping what they took.
void TakeWordTerms(SearchContext& context, const SearchClause& clause, std::string_view word,
                   std::vector<std::uint32_t>* records);

// Terms below ("<", "<=") or above (">", ">=") the clause's first word. Numbers, currency and
// integers compare by signed value, so negative values lie below the positive ones.
void TakeOrderedTerms(SearchContext& context, const SearchClause& clause,
                      std::vector<std::uint32_t>* records);

// "[to]": every term from the lower end to the higher, both included (by value for numbers,
// currency and integers).
void TakeRangeTerms(SearchContext& context, const SearchClause& clause,
                    std::vector<std::uint32_t>* records);

// A lone "*" with a field named: every term of that field.
void TakeFieldTerms(SearchContext& context, const SearchClause& clause,
                    std::vector<std::uint32_t>* records);

// True when `word` (a search word, "*" and quote included) is a stopword of the database.
[[nodiscard]] bool IsStopwordWord(const SearchContext& context, std::string_view word);

// Sorts a working list and drops repeats.
void NormaliseRecords(std::vector<std::uint32_t>* records);

}  // namespace search
