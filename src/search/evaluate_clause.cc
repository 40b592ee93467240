#include "search/evaluate_clause.h"

#include <algorithm>
#include <iterator>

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

// Records holding every word of `words` that is not a stopword (nor a lone "*"); empty when no
// word is left to decide. *rarest: the index of the word in the fewest records.
std::vector<std::uint32_t> Candidates(SearchContext& context, const SearchClause& clause,
                                      std::size_t* rarest = nullptr) {
  std::vector<std::uint32_t> candidates;
  bool first = true;
  std::size_t fewest = static_cast<std::size_t>(-1);
  for (std::size_t w = 0; w < clause.Words.size(); ++w) {
    const std::string& word = clause.Words[w];
    if (word == "*" || IsStopwordWord(context, word)) continue;
    std::vector<std::uint32_t> records;
    TakeWordTerms(context, clause, word, &records);
    NormaliseRecords(&records);
    if (rarest != nullptr && records.size() < fewest) {
      fewest = records.size();
      *rarest = w;
    }
    if (first) {
      candidates = std::move(records);
      first = false;
    } else {
      CombineHits(Connective::kAnd, &candidates, records);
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
