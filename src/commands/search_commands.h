// Searches run by commands: the context a search needs of an open database, and the synonym list
// that start-up loads for every search.
#pragma once

#include <string_view>
#include <vector>

#include "search/evaluate_context.h"
#include "search/query_clause.h"
#include "search/query_run.h"
#include "storage/database.h"

namespace commands {

// The synonym list (a string list) searches use; start-up sets it when it loads the global
// lists. The text must outlive every search.
void SetSynonymList(std::string_view list);

// What a search of `db` needs: its index, words, hit list and settings, and reads of its records.
// *field_types receives the database's current field types, which the context borrows.
[[nodiscard]] search::SearchContext SearchContextFor(
    storage::Database* db, std::vector<search::SearchFieldType>* field_types);

// Runs a search command (Find, Widen, Narrow, Exclude by their connective) with `text` on one
// database. The list it replaces is stacked while it runs and stays on the stack afterwards only
// when the search left hits and Stack Automatically is on. False when nothing was searched (no
// text, or no list to narrow). *outcome (when given) receives what the search did; `no_hits` says
// whether a search without hits asks to return to the previous list. *retry (when given) says
// whether the user answered that question with Retry.
[[nodiscard]] bool SearchDatabase(storage::Database* db, search::Connective command,
                                  std::string_view text, search::SearchOutcome* outcome = nullptr,
                                  search::NoHitsChoice no_hits = search::NoHitsChoice::kAsk,
                                  bool* retry = nullptr);

}  // namespace commands
