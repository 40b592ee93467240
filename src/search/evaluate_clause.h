// Evaluating one parsed clause against the word index, reading records back where the index
// alone cannot decide, and joining its records into the hit list by the clause's connective.
#pragma once

#include <cstdint>
#include <vector>

#include "search/evaluate_context.h"
#include "search/query_clause.h"

namespace search {

// The records one clause (for one synonym) selects, before a "<>" or "><" turns them round:
// ascending, without repeats. Stopword ends of a range or proximity clause show message 422 and
// select nothing.
[[nodiscard]] std::vector<std::uint32_t> ClauseRecords(SearchContext& context,
                                                       const SearchClause& clause);

// Applies the clause to context.Hits: Find starts a new list (and hit-word set); the records of
// the clause and of each of its synonyms are joined with Or, a negating operator takes every
// live record but those, and the result joins the list by the clause's connective. The list's
// position is kept when still inside it, else 0.
void EvaluateClause(SearchContext& context, const SearchClause& clause);

}  // namespace search
