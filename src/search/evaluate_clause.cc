#include "search/evaluate_clause.h"

#include <algorithm>
#include <bit>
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

// A set of record numbers as one bit each. The words of a phrase or proximity clause are often
// common ones ("one of the": lists of 60,000 to 450,000 records on a corpus of half a million),
// and joining them as bits costs a pass over each list and one over the words of the set: no
// merge of a word's runs, no copy, no search of one list in another.
class RecordBits {
 public:
  // The records of `list` (in any order, repeats allowed); false, and nothing kept, when a number
  // is too large for a set of bits to be worth having, or the list too short beside the numbers
  // it spans (a rare word's few hundred records are joined faster as a list).
  bool Assign(std::span<const std::uint32_t> list) {
    std::uint32_t top = 0;
    for (const std::uint32_t record : list) top = std::max(top, record);
    if (top >= kMostRecords || list.size() < top / kSparse) return false;
    words_.assign(list.empty() ? 0 : top / 64 + 1, 0);
    for (const std::uint32_t record : list) {
      words_[record / 64] |= std::uint64_t{1} << (record % 64);
    }
    return true;
  }
  void Keep(const RecordBits& other) {
    words_.resize(std::min(words_.size(), other.words_.size()));
    for (std::size_t k = 0; k < words_.size(); ++k) words_[k] &= other.words_[k];
  }
  [[nodiscard]] std::size_t Count() const {
    std::size_t count = 0;
    for (const std::uint64_t word : words_) count += static_cast<std::size_t>(std::popcount(word));
    return count;
  }
  // The records ascending.
  [[nodiscard]] std::vector<std::uint32_t> List() const {
    std::vector<std::uint32_t> records;
    records.reserve(Count());
    for (std::size_t k = 0; k < words_.size(); ++k) {
      for (std::uint64_t bits = words_[k]; bits != 0; bits &= bits - 1) {
        records.push_back(static_cast<std::uint32_t>(64 * k + std::countr_zero(bits)));
      }
    }
    return records;
  }
  void Swap(RecordBits* other) { words_.swap(other->words_); }

 private:
  // 2 MB of bits at most; a list holding a larger number (a damaged one) is joined as a list.
  static constexpr std::uint32_t kMostRecords = std::uint32_t{1} << 24;
  // A list holding fewer records than one in this many of those it spans.
  static constexpr std::uint32_t kSparse = 16;
  std::vector<std::uint64_t> words_;
};

// Records holding every word of `words` that is not a stopword (nor a lone "*"); empty when no
// word is left to decide. *rarest: the index of the word in the fewest records. Words are read in
// order and reading stops once nothing is left, as the words read go into the hit-word set.
std::vector<std::uint32_t> Candidates(SearchContext& context, const SearchClause& clause,
                                      std::size_t* rarest = nullptr) {
  std::vector<std::uint32_t> candidates;  // while not held as bits
  RecordBits kept;
  RecordBits word_bits;
  bool as_bits = false;
  std::vector<std::uint32_t> records;  // one word's, its space reused by the next
  std::vector<std::uint32_t> spare;
  bool first = true;
  std::size_t fewest = static_cast<std::size_t>(-1);
  for (std::size_t w = 0; w < clause.Words.size(); ++w) {
    const std::string& word = clause.Words[w];
    if (word == "*" || IsStopwordWord(context, word)) continue;
    records.clear();
    TakeWordTerms(context, clause, word, &records);
    std::size_t count = 0;
    bool none_left = false;
    if ((first || as_bits) && word_bits.Assign(records)) {
      count = word_bits.Count();
      if (first) {
        kept.Swap(&word_bits);
        as_bits = true;
      } else {
        kept.Keep(word_bits);
      }
      none_left = kept.Count() == 0;
    } else {
      if (as_bits) {
        candidates = kept.List();
        as_bits = false;
      }
      MergeRuns(&records, &spare);
      count = records.size();
      if (first) {
        candidates = records;
      } else if (candidates.size() <= records.size()) {
        KeepCommon(&candidates, records);
      } else {
        KeepCommon(&records, candidates);
        candidates = records;
      }
      none_left = candidates.empty();
    }
    first = false;
    if (rarest != nullptr && count < fewest) {
      fewest = count;
      *rarest = w;
    }
    if (none_left) return {};
  }
  return as_bits ? kept.List() : candidates;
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
