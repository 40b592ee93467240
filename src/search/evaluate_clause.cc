#include "search/evaluate_clause.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "app/show_message.h"
#include "search/evaluate_terms.h"
#include "search/evaluate_verify.h"
#include "values/value_key.h"

namespace search {
namespace {

std::vector<std::uint32_t> LiveRecords(SearchContext& context) {
  if (!context.LiveRecords) return {};
  return context.LiveRecords();
}

// A stopword as a range end or proximity word finds nothing, and the user is told why.
bool RefuseStopwords(SearchContext& context, const SearchClause& clause) {
  if (clause.IndexType != values::kKindText) return false;
  for (const std::string& word : clause.Words) {
    if (IsStopwordWord(context, word)) {
      app::ShowMessage(app::kButtonOk, 422, {word});
      return true;
    }
  }
  return false;
}

// The records of one word as its terms gave them: each term's list ascending, one after another
// (a word under several field codes gives several). Merging those runs costs a pass each, where
// sorting the whole list, tens of thousands of records for a common word, would cost many.
void MergeRuns(std::vector<std::uint32_t>* records, std::vector<std::uint32_t>* spare) {
  std::vector<std::uint32_t>& list = *records;
  auto run_end = std::is_sorted_until(list.begin(), list.end());
  while (run_end != list.end()) {
    auto next_end = std::is_sorted_until(run_end, list.end());
    spare->clear();
    spare->reserve(static_cast<std::size_t>(next_end - list.begin()));
    std::merge(list.begin(), run_end, run_end, next_end, std::back_inserter(*spare));
    std::copy(spare->begin(), spare->end(), list.begin());
    run_end = next_end;
  }
  list.erase(std::unique(list.begin(), list.end()), list.end());
}

// Keeps the records of *kept that `other` holds. *kept is the shorter list: each of its records
// is sought in `other` from where the last was found, galloping, so that a short list against a
// long one costs about its own length times a logarithm, not the long one's length.
void KeepCommon(std::vector<std::uint32_t>* kept, std::span<const std::uint32_t> other) {
  std::size_t out = 0;
  auto from = other.begin();
  for (const std::uint32_t record : *kept) {
    std::size_t step = 1;
    auto probe = from;
    while (probe != other.end() && *probe < record) {
      from = probe + 1;
      const auto left = static_cast<std::size_t>(other.end() - probe);
      probe = left > step ? probe + static_cast<std::ptrdiff_t>(step) : other.end();
      step *= 2;
    }
    from = std::lower_bound(from, probe, record);
    if (from == other.end()) break;
    if (*from == record) (*kept)[out++] = record;
  }
  kept->resize(out);
}

// Records holding every word of `words` that is not a stopword (nor a lone "*"); empty when no
// word is left to decide. *rarest: the index of the word in the fewest records. Words are read in
// order and reading stops once nothing is left, as the words read go into the hit-word set.
std::vector<std::uint32_t> Candidates(SearchContext& context, const SearchClause& clause,
                                      std::size_t* rarest = nullptr) {
  std::vector<std::uint32_t> candidates;
  std::vector<std::uint32_t> spare;
  bool first = true;
  std::size_t fewest = static_cast<std::size_t>(-1);
  for (std::size_t w = 0; w < clause.Words.size(); ++w) {
    const std::string& word = clause.Words[w];
    if (word == "*" || IsStopwordWord(context, word)) continue;
    std::vector<std::uint32_t> records;
    TakeWordTerms(context, clause, word, &records);
    MergeRuns(&records, &spare);
    if (rarest != nullptr && records.size() < fewest) {
      fewest = records.size();
      *rarest = w;
    }
    if (first) {
      candidates = std::move(records);
      first = false;
    } else if (candidates.size() <= records.size()) {
      KeepCommon(&candidates, records);
    } else {
      KeepCommon(&records, candidates);
      candidates = std::move(records);
    }
    if (candidates.empty()) return candidates;
  }
  return candidates;
}

std::vector<std::uint32_t> OneWordRecords(SearchContext& context, const SearchClause& clause) {
  std::vector<std::uint32_t> records;
  const std::string& word = clause.Words[0];
  if (clause.Form == WildcardForm::kLoneStar) {
    if (!IsRestricted(clause)) return LiveRecords(context);
    TakeFieldTerms(context, clause, &records);
  } else if (clause.Form != WildcardForm::kPlain) {
    TakeWordTerms(context, clause, word, &records);
  } else {
    switch (clause.Op) {
      case Operator::kLess:
      case Operator::kAtMost:
      case Operator::kGreater:
      case Operator::kAtLeast:
        TakeOrderedTerms(context, clause, &records);
        break;
      default:
        TakeWordTerms(context, clause, word, &records);
        break;
    }
  }
  NormaliseRecords(&records);
  if (IsExact(clause.Op)) {
    records = VerifyRecords(context, clause, records, VerifyTest::kExact, OnCancel::kKeepPassed);
  }
  return records;
}

}  // namespace

std::vector<std::uint32_t> ClauseRecords(SearchContext& context, const SearchClause& clause) {
  if (clause.Words.empty()) return EmptyFieldRecords(context, clause);
  std::vector<std::uint32_t> records;
  switch (clause.Link) {
    case Connector::kRange:
      if (RefuseStopwords(context, clause)) return {};
      TakeRangeTerms(context, clause, &records);
      NormaliseRecords(&records);
      return records;
    case Connector::kNear:
    case Connector::kSentence:
    case Connector::kWithin:
      if (RefuseStopwords(context, clause)) return {};
      records = Candidates(context, clause);
      return VerifyRecords(context, clause, records, VerifyTest::kProximity,
                           OnCancel::kKeepCandidates);
    case Connector::kNone:
      break;
  }
  if (clause.Words.size() == 1) return OneWordRecords(context, clause);
  std::size_t rarest = kNoAnchor;
  records = Candidates(context, clause, &rarest);
  if (records.empty()) return records;
  return VerifyRecords(context, clause, records,
                       IsExact(clause.Op) ? VerifyTest::kExact : VerifyTest::kPhrase,
                       OnCancel::kKeepCandidates, rarest);
}

void EvaluateClause(SearchContext& context, const SearchClause& clause) {
  HitList& hits = *context.Hits;
  EnsureHitWords(*context.Query.Values, &hits);
  if (clause.Join == Connective::kFind) ResetHitList(&hits);
  RestoreRecordOrder(&hits);

  std::vector<std::uint32_t> result;
  SearchClause current = clause;
  std::vector<std::uint32_t> live;
  bool have_live = false;
  while (true) {
    std::vector<std::uint32_t> working = ClauseRecords(context, current);
    if (IsNegated(current.Op)) {
      if (!have_live) {
        live = LiveRecords(context);
        have_live = true;
      }
      std::vector<std::uint32_t> rest;
      std::set_difference(live.begin(), live.end(), working.begin(), working.end(),
                          std::back_inserter(rest));
      working = std::move(rest);
    }
    CombineHits(Connective::kOr, &result, working);
    SearchClause next;
    if (!NextSynonymWord(context.Query, current, &next)) break;
    current = std::move(next);
  }
  CombineHits(clause.Join, &hits.Entries, result);
  if (hits.Position >= hits.Entries.size()) hits.Position = 0;
}

}  // namespace search
