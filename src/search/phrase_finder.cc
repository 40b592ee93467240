#include "search/phrase_finder.h"

#include "search/evaluate_verify.h"
#include "search/term_key.h"
#include "search/words.h"

namespace search {
namespace {

bool IsWordByte(const values::CharValueTable& table, char c) {
  return values::IsWordChar(table, static_cast<unsigned char>(c));
}

}  // namespace

bool CanAnchor(const values::CharValueTable& table, std::string_view word) {
  if (word.empty() || word.size() >= kMaxWordLength) return false;
  for (const char c : word) {
    if (!IsWordByte(table, c) || c == '*' || c == '"') return false;
  }
  return true;
}

PhraseFinder::PhraseFinder(const values::CharValueTable& table,
                           std::span<const std::string> phrase, std::size_t anchor)
    : table_(table), phrase_(phrase) {
  if (anchor >= phrase.size() || !CanAnchor(table, phrase[anchor])) {
    anchor = kNoAnchor;
    for (std::size_t i = 0; i < phrase.size(); ++i) {
      if (CanAnchor(table, phrase[i]) &&
          (anchor == kNoAnchor || phrase[i].size() > phrase[anchor].size())) {
        anchor = i;
      }
    }
  }
  anchor_ = anchor;
  if (anchor_ == kNoAnchor) return;
  for (const char c : phrase[anchor_]) {
    anchor_values_.push_back(static_cast<char>(table.Values[static_cast<unsigned char>(c)]));
  }
  const std::size_t length = anchor_values_.size();
  for (unsigned c = 0; c < 256; ++c) {
    std::size_t shift = length;
    for (std::size_t i = 0; i + 1 < length; ++i) {
      if (static_cast<unsigned char>(anchor_values_[i]) == table.Values[c]) shift = length - 1 - i;
    }
    shifts_[c] = static_cast<std::uint8_t>(shift);
  }
}

bool PhraseFinder::PhraseFrom(std::string_view text, std::size_t start) const {
  std::size_t cursor = start;
  std::string_view word;
  for (const std::string& wanted : phrase_) {
    if (!NextFieldWord(table_, text, &cursor, &word) || !SearchWordMatches(table_, wanted, word)) {
      return false;
    }
  }
  return true;
}

bool PhraseFinder::Holds(std::string_view text) const {
  // An object reference is passed over whole by the cutting, which a walk backwards cannot see.
  if (anchor_ == kNoAnchor || text.find(kObjectStart) != std::string_view::npos) {
    return FieldHoldsPhrase(table_, text, phrase_);
  }
  const std::size_t length = anchor_values_.size();
  const auto* values = table_.Values.data();
  const auto* wanted = reinterpret_cast<const unsigned char*>(anchor_values_.data());
  const auto last = wanted[length - 1];
  for (std::size_t i = 0; i + length <= text.size();
       i += shifts_[static_cast<unsigned char>(text[i + length - 1])]) {
    if (values[static_cast<unsigned char>(text[i + length - 1])] != last) continue;
    std::size_t k = 0;
    while (k + 1 < length && values[static_cast<unsigned char>(text[i + k])] == wanted[k]) ++k;
    if (k + 1 < length) continue;
    // The anchor must be a whole word, not part of a longer one.
    if (i > 0 && IsWordByte(table_, text[i - 1])) continue;
    if (i + length < text.size() && IsWordByte(table_, text[i + length])) continue;
    // Back over the words before the anchor to where the phrase would begin.
    std::size_t start = i;
    bool room = true;
    for (std::size_t before = 0; before < anchor_ && room; ++before) {
      while (start > 0 && !IsWordByte(table_, text[start - 1])) --start;
      if (start == 0) {
        room = false;
        break;
      }
      while (start > 0 && IsWordByte(table_, text[start - 1])) --start;
    }
    if (room && PhraseFrom(text, start)) return true;
  }
  return false;
}

}  // namespace search
