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

#include "values/char_value_table.h"

namespace search {

inline constexpr std::size_t kNoAnchor = static_cast<std::size_t>(-1);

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
  // Whether the anchor stands whole at `at` and the phrase around it.
  [[nodiscard]] bool PhraseAround(std::string_view text, std::size_t at) const;

  const values::CharValueTable& table_;
  std::span<const std::string> phrase_;
  std::size_t anchor_ = kNoAnchor;  // kNoAnchor: no word can serve, the plain test decides
  std::string anchor_values_;       // the anchor's character values
  // How far the anchor may move on when the text byte under its last character is this one (a
  // search over character values in the manner of Horspool's).
  std::array<std::uint8_t, 256> shifts_{};
  // When one character of the anchor has few spellings (bytes of its value), each is looked for
  // with memchr, which passes over text many bytes at a time: the anchor's character at
  // `sought_at_`, spelt as each byte of `spellings_`. Empty: the search by shifts.
  std::size_t sought_at_ = 0;
  std::string spellings_;
};

// Whether a search word can anchor a phrase: a plain word (no "*" or quote, only word
// characters) shorter than the 66 characters at which a text word is cut.
[[nodiscard]] bool CanAnchor(const values::CharValueTable& table, std::string_view word);

}  // namespace search
