// Running a line of search text: it splits into clauses at the connective words and each clause
// is parsed and applied to the hit list in turn, left to right, with no precedence.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/evaluate_context.h"
#include "search/query_clause.h"

namespace search {

struct ClauseText {
  Connective Join = Connective::kFind;
  std::string Text;  // the clause as written, blanks at its ends removed
};

// The clauses of `text` with the connective each is applied with; the first takes `command`'s.
// Connective words are separate tokens (blanks and tabs between): "[and]" or "&", "[or]" or "|",
// "[not]", "!" or byte 172, case ignored. An empty clause is left out with its connective.
[[nodiscard]] std::vector<ClauseText> SplitSearchText(Connective command, std::string_view text);

// Runs `text` on the database of `context`: takes the index lock when the context has one (and
// does nothing when it cannot be had), adds the text to the recent searches, puts a sorted list
// back into record-number order, then evaluates each clause. An improper clause shows message
// 351 and the rest still runs. Returns the number of hits left.
std::size_t RunSearch(SearchContext& context, Connective command, std::string_view text);

// What a search that leaves no hits does with the list it replaced.
enum class NoHitsChoice {
  kAsk,        // message 421 asks whether to return to it
  kKeepEmpty,  // the empty list stays, unasked: the search's own answer
};

enum class SearchOutcome {
  kHits,       // the search left hits
  kNoHits,     // no hits; the previous list was kept or given back as the user chose
  kCancelled,  // nothing was searched: no text, no database or no list to work on
};

// A search command (Find, Widen, Narrow, Exclude) on one database with the text it was given.
// Without text the command is cancelled (the dialog that would ask for it belongs to the shell,
// and in batch mode it answers as cancelled). Widen, Narrow and Exclude need a non-empty list.
// Logs message 557. When the search leaves no hits and there was a list before, message 421 asks
// whether to return to it: Yes and Retry give it back, No keeps the empty list. After Widen,
// Narrow and Exclude the record that was current stays current when it is still in the list.
// *retry (when given) says whether the user chose Retry, so that the caller may ask again.
// With NoHitsChoice::kKeepEmpty nothing is asked and the empty list stays.
SearchOutcome RunSearchCommand(SearchContext& context, Connective command, std::string_view text,
                               bool* retry = nullptr, NoHitsChoice no_hits = NoHitsChoice::kAsk);

}  // namespace search
