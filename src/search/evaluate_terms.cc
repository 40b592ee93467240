#include "search/evaluate_terms.h"

#include <algorithm>
#include <string>

#include "app/messages.h"
#include "search/hit_list.h"
#include "search/index_cursor.h"
#include "search/index_keys.h"
#include "search/occurrence_file.h"
#include "search/phonetic.h"
#include "search/stopwords.h"
#include "search/term_key.h"
#include "search/vocabulary.h"
#include "values/value_key.h"

namespace search {
namespace {

const values::CharValueTable& Table(const SearchContext& context) { return *context.Query.Values; }

bool CodeCounts(const SearchClause& clause, std::string_view key) {
  return !IsRestricted(clause) || KeyCode(key) == clause.FieldCode;
}

// Signed kinds keep their stored byte order (negative after positive) but select by value.
bool ComparesByValue(int index_type) {
  return index_type == values::kKindNumber || index_type == values::kKindCurrency ||
         index_type == values::kKindInteger;
}

// Takes the terms a walk accepts for one clause: each term's records onto the working list and,
// unless the clause negates, its key (with the clause's code and index type) into the hit-word
// set. A one-letter prefix or a common suffix takes tens of thousands of terms, so the lists are
// read into one buffer kept across terms, and the set is not asked again for a key it was just
// given (a word under several codes is one key when the clause names no field) nor for one it
// must refuse: once full, it refuses every key as long as the shortest it refused. Past a few
// lists the occurrence file is mapped (and stays mapped for the next searches), so that the rest
// cost no read each.
struct Taker {
  SearchContext& Context;
  const SearchClause& Clause;
  std::vector<std::uint32_t>* Records;
  std::vector<std::uint8_t> Buffer{};
  std::string Key{};
  std::string LastKey{};
  std::size_t RefusedUnits = static_cast<std::size_t>(-1);
  std::uint32_t ListsRead = 0;
  std::span<const std::uint8_t> View{};
};

// Lists read one by one before the file is mapped: a first map costs about what this many reads
// do.
constexpr std::uint32_t kListsBeforeMapping = 32;

// The view of the occurrence file once worth having. Only a program that alone writes the file
// maps it: no other may shorten it under the view.
std::span<const std::uint8_t> OccurrenceView(Taker* taker, std::uint32_t value) {
  if (IsSingleRecord(value)) return {};
  const Index& index = *taker->Context.Idx;
  if (++taker->ListsRead == kListsBeforeMapping && index.Mode == IndexMode::kNormal) {
    taker->View = MappedOccurrences(index.Occurrences);
  }
  return taker->View;
}

// The space a key takes in the hit-word set, which only ever grows with the key's length.
std::size_t HitWordUnits(std::size_t key_size) { return (key_size - 1 + 7) / 4; }

void TakeTerm(Taker* taker, const IndexEntry& entry) {
  SearchContext& context = taker->Context;
  (void)AppendOccurrences(context.Idx->Occurrences, entry.Value, &taker->Buffer, taker->Records,
                          OccurrenceView(taker, entry.Value));
  if (IsNegated(taker->Clause.Op) || context.Hits == nullptr) return;
  if (!JoinTermKey(KeyBody(entry.Key), taker->Clause.FieldCode, taker->Clause.IndexType,
                   &taker->Key) ||
      taker->Key == taker->LastKey || HitWordUnits(taker->Key.size()) >= taker->RefusedUnits) {
    return;
  }
  EnsureHitWords(Table(context), context.Hits);
  if (!InsertTerm(&context.Hits->HitWords, taker->Key)) {
    taker->RefusedUnits = HitWordUnits(taker->Key.size());
  }
  taker->LastKey = taker->Key;
}

// A stored search key with code 0 for comparisons that ignore the code.
std::string SearchKey(std::string_view body, std::uint16_t code = 0) {
  std::string key;
  (void)JoinTermKey(body.substr(0, kMaxWordLength), code, -1, &key);
  return key;
}

// Progress of a whole-table scan: message 437 with the current term every kProgressStep terms.
// False when the user cancelled.
bool ScanStep(const SearchContext& context, int table, std::uint32_t* count, std::string_view key) {
  if (++*count % kProgressStep != 0 || !context.Progress) return true;
  std::string text;
  if (!values::DecodeValueKey(Table(context), key, table, &text)) text = KeyBody(key);
  return ReportProgress(context, app::FormatMessage(437, {text}));
}

// Walks the whole table; `take` decides for each term.
template <typename Take>
void ScanTable(SearchContext& context, const SearchClause& clause, Take take, Taker* taker) {
  const int table = clause.IndexType;
  IndexEntry entry;
  std::uint32_t count = 0;
  for (int r = First(context.Idx, table, &entry); r == kIndexFound;
       r = Next(context.Idx, table, &entry)) {
    if (CodeCounts(clause, entry.Key) && take(entry.Key)) {
      TakeTerm(taker, entry);
    }
    if (!ScanStep(context, table, &count, entry.Key)) return;
  }
}

// Walks from the first term not below `start` (by word order) while `more` holds.
template <typename More, typename Take>
void WalkFrom(SearchContext& context, const SearchClause& clause, std::string_view start, More more,
              Take take, Taker* taker) {
  const int table = clause.IndexType;
  IndexEntry entry;
  int r = SeekKey(context.Idx, table, start, SeekMode::kSameWord, &entry);
  if (r == kIndexNotFound) r = ReadCurrent(context.Idx, table, &entry);
  for (; r == kIndexFound; r = Next(context.Idx, table, &entry)) {
    if (!more(entry.Key)) return;
    if (CodeCounts(clause, entry.Key) && take(entry.Key)) {
      TakeTerm(taker, entry);
    }
  }
}

void TakePlainWord(SearchContext& context, const SearchClause& clause, std::string_view word,
                   Taker* taker) {
  const values::CharValueTable& values = Table(context);
  const int table = clause.IndexType;
  std::string key;
  if (MakeTermKey(values, word, clause.FieldCode, table, &key) < 0) return;
  if (IsRestricted(clause)) {
    IndexEntry entry;
    if (SeekKey(context.Idx, table, key, SeekMode::kFullKey, &entry) == kIndexFound) {
      TakeTerm(taker, entry);
    }
    return;
  }
  WalkFrom(
      context, clause, key,
      [&](std::string_view term) { return CompareSameWord(values, table, term, key) == 0; },
      [](std::string_view) { return true; }, taker);
}

// Suffix and infix words of the text table through the vocabulary: the terms of each word found
// there are taken as a plain word's are (under every code, or the clause's code alone). The
// vocabulary names the block of each word's first key, so the words, in key order, are found
// with one read of each block that holds any of them, and no walk over the blocks between.
// False when the vocabulary cannot serve, and the caller scans the table.
bool TakeVocabularyWords(SearchContext& context, const SearchClause& clause, std::string_view part,
                         bool ends_with, Taker* taker) {
  if (clause.IndexType != values::kKindText || part.empty()) return false;
  const values::CharValueTable& values = Table(context);
  for (const char c : part) {
    if (!values::IsWordChar(values, static_cast<unsigned char>(c))) return false;
  }
  const Vocabulary* words = CurrentVocabulary(context.Idx);
  if (words == nullptr) return false;
  const int table = clause.IndexType;
  std::uint32_t count = 0;
  IndexEntry entry;
  for (const VocabularyWord& word : MatchingWords(*words, values, part, ends_with)) {
    const std::string key = SearchKey(word.Body);
    for (int r = SeekKeyNear(context.Idx, table, key, SeekMode::kSameWord, word.Block, &entry);
         r == kIndexFound && CompareSameWord(values, table, entry.Key, key) == 0;
         r = Next(context.Idx, table, &entry)) {
      if (CodeCounts(clause, entry.Key)) TakeTerm(taker, entry);
      if (!ScanStep(context, table, &count, entry.Key)) return true;
    }
  }
  return true;
}

void TakeSoundsLike(SearchContext& context, const SearchClause& clause, std::string_view word,
                    Taker* taker) {
  std::string body;
  for (const char c : word) {
    if (c != '"' && c != '*') body.push_back(c);
  }
  if (body.empty() || context.Fold == nullptr) return;
  const values::CharValueTable& values = Table(context);
  const std::uint8_t first = values.Values[static_cast<unsigned char>(body[0])];
  const std::uint32_t code = PhoneticCode(*context.Fold, body);
  WalkFrom(
      context, clause, SearchKey(body.substr(0, 1)),
      [&](std::string_view term) {
        const std::string_view b = KeyBody(term);
        return !b.empty() && values.Values[static_cast<unsigned char>(b[0])] == first;
      },
      [&](std::string_view term) { return PhoneticCode(*context.Fold, KeyBody(term)) == code; },
      taker);
}

// Compares a term with a search key of the clause's table: by signed value for numbers,
// currency and integers, by word order otherwise. False when a value cannot be read.
bool CompareTerm(const SearchContext& context, int table, std::string_view term,
                 std::string_view key, int* order) {
  if (!ComparesByValue(table)) {
    *order = CompareSameWord(Table(context), table, term, key);
    return true;
  }
  std::int32_t a = 0;
  std::int32_t b = 0;
  if (!values::SignedPayloadValue(KeyBody(term), &a) ||
      !values::SignedPayloadValue(KeyBody(key), &b)) {
    return false;
  }
  *order = a < b ? -1 : (a > b ? 1 : 0);
  return true;
}

}  // namespace

void NormaliseRecords(std::vector<std::uint32_t>* records) { UniteGathered(records); }

bool IsStopwordWord(const SearchContext& context, std::string_view word) {
  if (context.Stopwords == nullptr) return false;
  std::string body;
  for (const char c : word) {
    if (c != '"' && c != '*') body.push_back(c);
  }
  return !body.empty() && IsStopword(*context.Stopwords, body);
}

void TakeWordTerms(SearchContext& context, const SearchClause& clause, std::string_view word,
                   std::vector<std::uint32_t>* records) {
  const values::CharValueTable& values = Table(context);
  const int table = clause.IndexType;
  if (word.empty()) return;
  Taker taker{context, clause, records};
  if (word[0] == '"') {
    TakeSoundsLike(context, clause, word, &taker);
    return;
  }
  if (word[0] == '*') {
    if (word.size() == 1) return;  // a lone "*" is the caller's
    const std::size_t second = word.find('*', 1);
    const std::string part(
        word.substr(1, second == std::string_view::npos ? word.size() - 1 : second - 1));
    const std::string key = SearchKey(part);
    const KeyMatch match =
        second == std::string_view::npos ? KeyMatch::kEndsWith : KeyMatch::kContains;
    if (TakeVocabularyWords(context, clause, KeyBody(key), match == KeyMatch::kEndsWith, &taker)) {
      return;
    }
    ScanTable(
        context, clause,
        [&](std::string_view term) { return KeyMatches(values, table, match, key, term, false); },
        &taker);
    return;
  }
  const std::size_t star = word.find('*');
  if (star == std::string_view::npos) {
    TakePlainWord(context, clause, word, &taker);
    return;
  }
  const std::string prefix = SearchKey(word.substr(0, star));
  const std::string_view rest = word.substr(star + 1);
  const std::string suffix = SearchKey(rest.substr(0, rest.find('*')));
  const bool inner = !KeyBody(suffix).empty();
  WalkFrom(
      context, clause, prefix,
      [&](std::string_view term) {
        return KeyMatches(values, table, KeyMatch::kStartsWith, prefix, term, false);
      },
      [&](std::string_view term) {
        return !inner || KeyMatches(values, table, KeyMatch::kEndsWith, suffix, term, false);
      },
      &taker);
}

void TakeOrderedTerms(SearchContext& context, const SearchClause& clause,
                      std::vector<std::uint32_t>* records) {
  Taker taker{context, clause, records};
  const int table = clause.IndexType;
  std::string key;
  if (clause.Words.empty() ||
      MakeTermKey(Table(context), clause.Words[0], clause.FieldCode, table, &key) < 0) {
    return;
  }
  const Operator op = clause.Op;
  const auto wanted = [op](int order) {
    switch (op) {
      case Operator::kLess:
        return order < 0;
      case Operator::kAtMost:
        return order <= 0;
      case Operator::kGreater:
        return order > 0;
      default:
        return order >= 0;
    }
  };
  if (ComparesByValue(table)) {
    ScanTable(
        context, clause,
        [&](std::string_view term) {
          int order = 0;
          return CompareTerm(context, table, term, key, &order) && wanted(order);
        },
        &taker);
    return;
  }
  const bool below = op == Operator::kLess || op == Operator::kAtMost;
  IndexEntry entry;
  int r = below ? First(context.Idx, table, &entry)
                : SeekKey(context.Idx, table, key, SeekMode::kSameWord, &entry);
  if (r == kIndexNotFound) r = ReadCurrent(context.Idx, table, &entry);
  for (; r == kIndexFound; r = Next(context.Idx, table, &entry)) {
    int order = 0;
    (void)CompareTerm(context, table, entry.Key, key, &order);
    if (!wanted(order)) {
      if (below) return;
      continue;  // ">" steps over every term equal to the word
    }
    if (CodeCounts(clause, entry.Key)) TakeTerm(&taker, entry);
  }
}

void TakeRangeTerms(SearchContext& context, const SearchClause& clause,
                    std::vector<std::uint32_t>* records) {
  Taker taker{context, clause, records};
  const int table = clause.IndexType;
  std::string low;
  std::string high;
  if (clause.Words.size() != 2 ||
      MakeTermKey(Table(context), clause.Words[0], clause.FieldCode, table, &low) < 0 ||
      MakeTermKey(Table(context), clause.Words[1], clause.FieldCode, table, &high) < 0) {
    return;
  }
  int order = 0;
  if (!CompareTerm(context, table, low, high, &order)) return;
  if (order > 0) std::swap(low, high);
  const auto inside = [&](std::string_view term) {
    int from = 0;
    int to = 0;
    return CompareTerm(context, table, term, low, &from) &&
           CompareTerm(context, table, term, high, &to) && from >= 0 && to <= 0;
  };
  if (ComparesByValue(table)) {
    ScanTable(context, clause, inside, &taker);
    return;
  }
  WalkFrom(
      context, clause, low,
      [&](std::string_view term) {
        int to = 0;
        return CompareTerm(context, table, term, high, &to) && to <= 0;
      },
      [](std::string_view) { return true; }, &taker);
}

void TakeFieldTerms(SearchContext& context, const SearchClause& clause,
                    std::vector<std::uint32_t>* records) {
  Taker taker{context, clause, records};
  ScanTable(
      context, clause, [](std::string_view) { return true; }, &taker);
}

}  // namespace search
