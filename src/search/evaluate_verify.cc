/*
 * Applies the text tests that the index cannot decide to the fields of candidate records.
 * SplitFieldWords cuts text into word runs with offsets, and SearchWordMatches compares one search
 * word with one run through the character value table; the phrase, exact and proximity tests build
 * on these two. VerifyRecords builds its finders once, reads each candidate while requesting a
 * later one ahead, and keeps it at its first counting field that passes. EmptyFieldRecords scans
 * every live record instead.
 */
#include "search/evaluate_verify.h"

#include <algorithm>

#include "app/messages.h"
#include "search/phrase_finder.h"
#include "search/record_terms.h"
#include "search/words.h"
#include "values/value_key.h"

namespace search {
namespace {

// Compared with the low seven bits of a field's data type word to choose how far "[near]" reaches;
// in a kTextCode field a kBlankLine between the words ends it.
constexpr char kLineOfTextCode = 'L';
constexpr char kTextCode = 'T';
constexpr std::string_view kBlankLine = "\r\n\r\n";
// Candidates are asked for this many ahead of the one read: the memory of one far from the last
// then arrives while those before it are tested.
constexpr std::size_t kPrefetchAhead = 2;

bool IsWordByte(const values::CharValueTable& table, char c) {
  return values::IsWordChar(table, static_cast<unsigned char>(c));
}

bool PhraseAt(const values::CharValueTable& table, std::span<const FieldWord> words, std::size_t at,
              std::span<const std::string> phrase) {
  // Example: with 5 text words a 3-word phrase can start at 0, 1 or 2; at 3, 3 + 3 > 5 fails
  // before reading past the end.
  if (at + phrase.size() > words.size()) return false;
  for (std::size_t i = 0; i < phrase.size(); ++i) {
    if (!SearchWordMatches(table, phrase[i], words[at + i].Text)) return false;
  }
  return true;
}

// A sentence end: ".", "!" or "?" followed by a separator (so the point of 3.5 is none).
bool HoldsSentenceEnd(const values::CharValueTable& table, std::string_view text, std::size_t from,
                      std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    const char c = text[i];
    // Only the gap [from, to) between the two words is searched, and a mark counts only when a
    // non-word byte follows it, so in "3.5" the point is no sentence end.
    if ((c == '.' || c == '!' || c == '?') && i + 1 < text.size() &&
        !IsWordByte(table, text[i + 1])) {
      return true;
    }
  }
  return false;
}

bool FieldCounts(const SearchClause& clause, const VerifyFieldView& field) {
  // Only text fields are tested; a restricted clause also needs the field's code to equal the
  // clause's.
  if (FieldIndexType(field.DataTypeWord) != values::kKindText) return false;
  return !IsRestricted(clause) || field.Code == clause.FieldCode;
}

bool FieldPasses(const values::CharValueTable& table, const SearchClause& clause,
                 const PhraseFinder& phrase, const ProximityFinder& proximity,
                 const VerifyFieldView& field, VerifyTest test) {
  switch (test) {
    case VerifyTest::kPhrase:
      return phrase.Holds(field.Text);
    case VerifyTest::kExact:
      return FieldMatchesExactly(table, field.Text, clause.Words);
    case VerifyTest::kProximity:
      // Proximity applies only to a clause of exactly two words; any other count never passes.
      return clause.Words.size() == 2 && proximity.Holds(field.Text, field.DataTypeWord);
  }
  return false;
}

// A candidate's fields, in place when the reader can show them so.
bool ReadFields(const SearchContext& context, std::uint32_t record,
                std::vector<VerifyField>* copies, std::vector<VerifyFieldView>* fields) {
  // A view reader points `fields` into its own memory; otherwise the views point into `copies`, so
  // they stay valid only until the next read refills `copies`.
  if (context.ReadRecordView) return context.ReadRecordView(record, fields);
  if (!context.ReadRecord || !context.ReadRecord(record, copies)) return false;
  fields->clear();
  for (const VerifyField& field : *copies) {
    fields->push_back({field.Code, field.DataTypeWord, field.Text});
  }
  return true;
}

bool ProgressAt(const SearchContext& context, std::size_t done, std::size_t total) {
  return ReportProgress(
      context, app::FormatMessage(454, {static_cast<long>(done), static_cast<long>(total)}));
}

}  // namespace

std::vector<FieldWord> SplitFieldWords(const values::CharValueTable& table, std::string_view text) {
  std::vector<FieldWord> words;
  std::size_t cursor = 0;
  std::string_view word;
  while (NextFieldWord(table, text, &cursor, &word)) {
    words.push_back({static_cast<std::size_t>(word.data() - text.data()), cursor, word});
  }
  return words;
}

bool SearchWordMatches(const values::CharValueTable& table, std::string_view pattern,
                       std::string_view word) {
  std::size_t i = 0;
  // Example: pattern "ab*" against "abc" meets "*" at 2 and accepts; against "ab" the word ends at
  // 2 and the check after the loop accepts the "*"; "abc" against "ab" stops with "c" left and
  // fails. A non-word byte in the pattern fails at once.
  for (; i < pattern.size() && i < word.size(); ++i) {
    if (pattern[i] == '*') return true;
    if (!IsWordByte(table, pattern[i])) return false;
    if (table.Values[static_cast<unsigned char>(pattern[i])] !=
        table.Values[static_cast<unsigned char>(word[i])]) {
      return false;
    }
  }
  if (i < pattern.size() && pattern[i] == '*') return true;
  return i == pattern.size() && i == word.size();
}

bool WordsRelated(const values::CharValueTable& table, std::string_view text,
                  std::uint16_t data_type_word, Connector link, std::uint32_t distance,
                  std::size_t from, std::size_t to, std::size_t apart) {
  switch (link) {
    case Connector::kWithin:
      // `apart` - 1 words lie between, so with distance 2, apart 3 (two words between) passes and
      // apart 4 fails.
      return apart <= std::size_t{distance} + 1;
    case Connector::kSentence:
      return !HoldsSentenceEnd(table, text, from, to);
    case Connector::kNear: {
      const std::string_view between = text.substr(from, to - from);
      const char code = static_cast<char>(data_type_word & 0x7F);
      // A kLineOfTextCode field counts any two of its words as near; any type other than kTextCode
      // must have neither a carriage return nor a 0x0E byte between them.
      if (code == kLineOfTextCode) return true;
      if (code == kTextCode) return between.find(kBlankLine) == std::string_view::npos;
      return between.find_first_of("\r\x0e") == std::string_view::npos;
    }
    default:
      return false;
  }
}

bool FieldHoldsPhrase(const values::CharValueTable& table, std::string_view text,
                      std::span<const std::string> phrase) {
  if (phrase.empty()) return false;
  const std::vector<FieldWord> words = SplitFieldWords(table, text);
  for (std::size_t at = 0; at < words.size(); ++at) {
    if (PhraseAt(table, words, at, phrase)) return true;
  }
  return false;
}

bool FieldMatchesExactly(const values::CharValueTable& table, std::string_view text,
                         std::span<const std::string> phrase) {
  const std::vector<FieldWord> words = SplitFieldWords(table, text);
  // An empty phrase never matches; otherwise the word counts must be equal and the phrase must
  // hold from word 0, so "red car now" fails the phrase "red car".
  return !phrase.empty() && words.size() == phrase.size() && PhraseAt(table, words, 0, phrase);
}

bool ProximityHolds(const values::CharValueTable& table, std::string_view text,
                    std::uint16_t data_type_word, Connector link, std::uint32_t distance,
                    std::string_view first, std::string_view second) {
  const std::vector<FieldWord> words = SplitFieldWords(table, text);
  std::vector<std::size_t> seconds;
  for (std::size_t j = 0; j < words.size(); ++j) {
    // Positions are gathered in ascending order, which the binary searches below need; with none,
    // no pair can exist.
    if (SearchWordMatches(table, second, words[j].Text)) seconds.push_back(j);
  }
  if (seconds.empty()) return false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!SearchWordMatches(table, first, words[i].Text)) continue;
    // The nearest second word on either side decides: a farther one has more text between.
    auto after = std::upper_bound(seconds.begin(), seconds.end(), i);
    if (after != seconds.end() &&
        WordsRelated(table, text, data_type_word, link, distance, words[i].End,
                     words[*after].Start, *after - i)) {
      return true;
    }
    auto before = std::lower_bound(seconds.begin(), seconds.end(), i);
    if (before != seconds.begin()) {
      const std::size_t j = *std::prev(before);
      if (WordsRelated(table, text, data_type_word, link, distance, words[j].End,
                       words[i].Start, i - j)) {
        return true;
      }
    }
  }
  return false;
}

bool FieldIsEmpty(const values::CharValueTable& table, int index_type, std::string_view text) {
  if (index_type == values::kKindText) {
    // A text field is empty when it holds no word character at all; any other kind only at length
    // 0 or with a zero first byte.
    return std::none_of(text.begin(), text.end(), [&](char c) { return IsWordByte(table, c); });
  }
  return text.empty() || text[0] == '\0';
}

std::vector<std::uint32_t> VerifyRecords(SearchContext& context, const SearchClause& clause,
                                         std::span<const std::uint32_t> candidates, VerifyTest test,
                                         OnCancel on_cancel, std::size_t rarest) {
  const values::CharValueTable& table = *context.Query.Values;
  const PhraseFinder phrase(table, clause.Words, rarest);
  const ProximityFinder proximity(table, clause);
  std::vector<std::uint32_t> kept;
  std::vector<VerifyField> copies;
  std::vector<VerifyFieldView> fields;
  for (std::size_t n = 0; n < candidates.size(); ++n) {
    // Progress goes out for candidates 1, kProgressStep + 1 and so on; a false answer ends the
    // call, returning every candidate or only those kept so far, as `on_cancel` asks.
    if (n % kProgressStep == 0 && !ProgressAt(context, n + 1, candidates.size())) {
      if (on_cancel == OnCancel::kKeepCandidates) return {candidates.begin(), candidates.end()};
      return kept;
    }
    // The first kPrefetchAhead candidates are never requested ahead, and nothing is asked past the
    // end.
    if (context.PrefetchRecord && n + kPrefetchAhead < candidates.size()) {
      context.PrefetchRecord(candidates[n + kPrefetchAhead]);
    }
    // A record that cannot be read is dropped, not kept.
    if (!ReadFields(context, candidates[n], &copies, &fields)) continue;
    const std::size_t examined = std::min(fields.size(), kMaxVerifiedFields);
    for (std::size_t f = 0; f < examined; ++f) {
      if (FieldCounts(clause, fields[f]) && FieldPasses(table, clause, phrase, proximity, fields[f], test)) {
        // A record is pushed at its first passing field only, so the result keeps the candidates'
        // order without repeats.
        kept.push_back(candidates[n]);
        break;
      }
    }
  }
  return kept;
}

std::vector<std::uint32_t> EmptyFieldRecords(SearchContext& context, const SearchClause& clause) {
  const values::CharValueTable& table = *context.Query.Values;
  std::vector<std::uint32_t> kept;
  if (!context.LiveRecords) return kept;
  const std::vector<std::uint32_t> live = context.LiveRecords();
  std::vector<VerifyField> fields;
  for (std::size_t n = 0; n < live.size(); ++n) {
    // Unlike VerifyRecords, progress goes out for every record, and a cancel returns what was
    // found so far.
    if (!ProgressAt(context, n + 1, live.size())) return kept;
    fields.clear();
    if (!context.ReadRecord || !context.ReadRecord(live[n], &fields)) continue;
    const std::size_t examined = std::min(fields.size(), kMaxVerifiedFields);
    for (std::size_t f = 0; f < examined; ++f) {
      const VerifyField& field = fields[f];
      const int field_type = FieldIndexType(field.DataTypeWord);
      const bool counts =
          IsRestricted(clause) ? field.Code == clause.FieldCode : field_type == clause.IndexType;
      if (counts && FieldIsEmpty(table, field_type, field.Text)) {
        kept.push_back(live[n]);
        break;
      }
    }
  }
  return kept;
}

}  // namespace search
