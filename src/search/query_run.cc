/*
 * Splits a search text into clauses at separate connective tokens and runs them in order against
 * the context's hit list. It then decides what becomes of the list and its current record.
 * RunSearchCommand saves a copy of the list and calls RunSearch, which holds the index lock while
 * every clause is parsed and evaluated. Afterwards it either places the current position or, when
 * no hits are left, may give the copy back.
 */
#include "search/query_run.h"

#include <algorithm>

#include "app/activity_log.h"
#include "app/recent_lists.h"
#include "app/show_message.h"
#include "search/evaluate_clause.h"
#include "values/case_table.h"
#include "values/char_class.h"

namespace search {
namespace {

struct ConnectiveWord {
  std::string_view Word;
  Connective Join;
};
// These words are compared without case and only as whole tokens, so "a&b" has no connective while
// "a & b" has.
constexpr ConnectiveWord kConnectiveWords[] = {
    {"[and]", Connective::kAnd}, {"&", Connective::kAnd},     {"[or]", Connective::kOr},
    {"|", Connective::kOr},      {"[not]", Connective::kNot}, {"!", Connective::kNot},
    {"\xAC", Connective::kNot},
};

bool ConnectiveOf(std::string_view token, Connective* join) {
  for (const ConnectiveWord& row : kConnectiveWords) {
    if (values::EqualNoCase(token, row.Word)) {
      *join = row.Join;
      return true;
    }
  }
  return false;
}

std::string Trimmed(std::string_view text) {
  while (!text.empty() && values::IsBlankOrTab(text.front())) text.remove_prefix(1);
  while (!text.empty() && values::IsBlankOrTab(text.back())) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

// Find with "a=1 & b=2 [not] c" gives (Find, a=1), (And, b=2), (Not, c). A connective with nothing
// before it drops only the empty clause, so "& a" gives (And, a).
std::vector<ClauseText> SplitSearchText(Connective command, std::string_view text) {
  std::vector<ClauseText> clauses;
  Connective pending = command;
  std::size_t clause_start = 0;
  std::size_t at = 0;
  const auto close_clause = [&](std::size_t end) {
    std::string clause = Trimmed(text.substr(clause_start, end - clause_start));
    if (!clause.empty()) clauses.push_back({pending, std::move(clause)});
  };
  while (at < text.size()) {
    while (at < text.size() && values::IsBlankOrTab(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && !values::IsBlankOrTab(text[at])) ++at;
    if (start == at) break;
    Connective join = Connective::kFind;
    // Ordinary tokens stay in the open clause. A connective closes that clause at its own start,
    // and the next clause begins after it.
    if (!ConnectiveOf(text.substr(start, at - start), &join)) continue;
    close_clause(start);
    pending = join;
    clause_start = at;
  }
  close_clause(text.size());
  return clauses;
}

std::size_t RunSearch(SearchContext& context, Connective command, std::string_view text) {
  // When the lock cannot be had, nothing is searched or recorded and the current count is
  // returned.
  if (context.LockIndex && !context.LockIndex()) return context.Hits->Entries.size();
  app::AddRecentSearch(text);
  RestoreRecordOrder(context.Hits);
  for (const ClauseText& piece : SplitSearchText(command, text)) {
    SearchClause clause;
    if (!ParseClause(context.Query, piece.Join, piece.Text, &clause)) {
      app::ShowMessage(app::kButtonOk, 351, {piece.Text});
      continue;
    }
    EvaluateClause(context, clause);
  }
  if (context.UnlockIndex) context.UnlockIndex();
  return context.Hits->Entries.size();
}

SearchOutcome RunSearchCommand(SearchContext& context, Connective command, std::string_view text,
                               bool* retry, NoHitsChoice no_hits) {
  if (retry != nullptr) *retry = false;
  if (context.Hits == nullptr || context.Idx == nullptr) return SearchOutcome::kCancelled;
  HitList& hits = *context.Hits;
  if (command != Connective::kFind && hits.Entries.empty()) return SearchOutcome::kCancelled;
  if (text.find_first_not_of(" \t") == std::string_view::npos) return SearchOutcome::kCancelled;

  // The copy is taken before RunSearch changes the list, so that message 421 can give back the
  // list, position, flags, marks and hit words.
  const bool had_list = !hits.Entries.empty();
  const std::uint32_t current =
      had_list && hits.Position < hits.Entries.size() ? hits.Entries[hits.Position] : 0;
  HitList previous;
  if (had_list) {
    previous.Entries = hits.Entries;
    previous.Position = hits.Position;
    previous.Flags = hits.Flags;
    previous.Marks = hits.Marks;
    previous.HitWords = hits.HitWords;
  }
  app::LogMessage(app::kLogSearches, 557, {text});
  RunSearch(context, command, text);

  if (!hits.Entries.empty()) {
    hits.Position = 0;
    if (command != Connective::kFind && had_list) {
      // RunSearch puts the list back into record order, so a binary search finds the record that
      // was current; if that record was dropped, the first hit becomes current.
      const auto it = std::lower_bound(hits.Entries.begin(), hits.Entries.end(), current);
      if (it != hits.Entries.end() && *it == current) {
        hits.Position = static_cast<std::uint32_t>(it - hits.Entries.begin());
      }
    }
    return SearchOutcome::kHits;
  }
  if (had_list && no_hits == NoHitsChoice::kAsk) {
    const std::uint32_t reply = app::ShowMessage(app::kButtonYes | app::kButtonRetry, 421, {});
    // Any reply except No restores the list, which covers both Yes and Retry. When there was no
    // list before, an empty result is returned without asking.
    if (reply != app::kButtonNo) hits = std::move(previous);
    if (retry != nullptr) *retry = reply == app::kButtonRetry;
  }
  return SearchOutcome::kNoHits;
}

}  // namespace search
