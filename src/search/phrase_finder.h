// Finding a phrase in field text without cutting the whole text into words: the text is searched
// for one word of the phrase (the anchor, the rarest when the caller knows, else the longest)
// by its character values, and only around each place where the anchor stands as a whole word
// are the neighbouring words cut and compared. The answer is the one the word-by-word test
// (FieldHoldsPhrase's cutting of every word) gives; texts holding an object reference, and
// phrases without a word that can serve as anchor, take that test itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "search/query_clause.h"
#include "values/char_value_table.h"

namespace search {

inline constexpr std::size_t kNoAnchor = static_cast<std::size_t>(-1);
inline constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

// Finds where one plain search word (see CanAnchor) stands in text as a whole word, comparing
// bytes in place by their character values. Its first, second and last characters are tested
// sixteen text bytes at a time against their plain-ASCII spellings (any byte above 127 passing
// when the character has such spellings), and only the places passing all of them are compared
// in full: with the first and last alone, a short word such as "one" let through every "o?e" of
// English text ("some", "love", "those"), and each of those cost a mispredicted branch. A first
// or last character with more than two ASCII spellings (a table of unusual values) is sought with
// Horspool's shifts instead; a second one with more is left out of the test.
class WordSeeker {
 public:
  WordSeeker() = default;
  WordSeeker(const values::CharValueTable& table, std::string_view word);

  // The first place at or after `from` where the word stands whole, or kNotFound. Object
  // references are not told from text: callers keep texts holding one for the word-by-word test.
  [[nodiscard]] std::size_t Find(std::string_view text, std::size_t from) const;
  [[nodiscard]] std::size_t Length() const { return values_.size(); }

 private:
  [[nodiscard]] bool StandsAt(std::string_view text, std::size_t at) const;
  [[nodiscard]] std::size_t FindByShifts(std::string_view text, std::size_t from) const;
  template <bool kSecond>
  [[nodiscard]] std::size_t FindByBlocks(std::string_view text, std::size_t from) const;

  const values::CharValueTable* table_ = nullptr;
  std::string values_;  // the word's character values
  // How far the word may move on when the text byte under its last character is this one.
  std::array<std::uint8_t, 256> shifts_{};
  // The ASCII spellings of the first, last and second characters (each twice when it has one),
  // and whether a byte above 127 may spell them. False `filtered_`: the search by shifts; false
  // `second_`: the second character is not tested.
  bool filtered_ = false;
  bool second_ = false;
  std::array<std::array<char, 2>, 3> ascii_{};
  std::array<bool, 3> high_{};
};

class PhraseFinder {
 public:
  // `phrase` must outlive the finder. `anchor` is the index of the word to look for first
  // (kNoAnchor: the longest word that can serve).
  PhraseFinder(const values::CharValueTable& table, std::span<const std::string> phrase,
               std::size_t anchor = kNoAnchor);

  // Whether the words of the phrase follow one another somewhere in `text`.
  [[nodiscard]] bool Holds(std::string_view text) const;

 private:
  [[nodiscard]] bool PhraseFrom(std::string_view text, std::size_t start) const;
  // Whether the phrase stands around the anchor found whole at `at`.
  [[nodiscard]] bool PhraseAround(std::string_view text, std::size_t at) const;

  const values::CharValueTable& table_;
  std::span<const std::string> phrase_;
  std::size_t anchor_ = kNoAnchor;  // kNoAnchor: no word can serve, the plain test decides
  bool object_is_word_ = false;     // the byte opening an object reference is a word character
  WordSeeker seeker_;
};

// The proximity test ("[near]", "[.]", [N]) with both words sought in place: each place where the
// first stands is set against the nearest place of the second before and after it, as the
// word-by-word test (ProximityHolds) does with the words it cuts, which a word with "*" or a
// quote, and a text holding an object reference, still take.
class ProximityFinder {
 public:
  // `clause` must outlive the finder.
  ProximityFinder(const values::CharValueTable& table, const SearchClause& clause);

  [[nodiscard]] bool Holds(std::string_view text, std::uint16_t data_type_word) const;

 private:
  // Whether the words at [first_end, second_start) stand in the relation; `first_end` and
  // `second_start` bound the text between them.
  [[nodiscard]] bool Related(std::string_view text, std::uint16_t data_type_word,
                             std::size_t first_end, std::size_t second_start) const;

  const values::CharValueTable& table_;
  const SearchClause& clause_;
  bool in_place_ = false;
  bool object_is_word_ = false;
  WordSeeker first_;
  WordSeeker second_;
  mutable std::vector<std::size_t> seconds_;  // where the second word stands, reused
};

// Whether a search word can anchor a phrase: a plain word (no "*" or quote, only word
// characters) shorter than the 66 characters at which a text word is cut.
[[nodiscard]] bool CanAnchor(const values::CharValueTable& table, std::string_view word);

}  // namespace search
