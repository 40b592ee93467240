#include "search/phrase_finder.h"

#include <cstring>

#include "search/evaluate_verify.h"
#include "search/term_key.h"
#include "search/words.h"

namespace search {
namespace {

// More spellings than this of every character of the anchor: the search by shifts is quicker
// than a pass of memchr for each.
constexpr std::size_t kMostSpellings = 4;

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
  std::size_t fewest = 256;
  for (std::size_t i = 0; i < length; ++i) {
    std::string spellings;
    for (unsigned c = 0; c < 256; ++c) {
      if (table.Values[c] == static_cast<unsigned char>(anchor_values_[i])) {
        spellings.push_back(static_cast<char>(c));
      }
    }
    if (spellings.size() < fewest) {
      fewest = spellings.size();
      sought_at_ = i;
      spellings_ = std::move(spellings);
    }
  }
  if (fewest > kMostSpellings) spellings_.clear();
}

bool PhraseFinder::PhraseAround(std::string_view text, std::size_t at) const {
  const std::size_t length = anchor_values_.size();
  const auto* values = table_.Values.data();
  for (std::size_t k = 0; k < length; ++k) {
    if (values[static_cast<unsigned char>(text[at + k])] !=
        static_cast<unsigned char>(anchor_values_[k])) {
      return false;
    }
  }
  // The anchor must be a whole word, not part of a longer one.
  if (at > 0 && IsWordByte(table_, text[at - 1])) return false;
  if (at + length < text.size() && IsWordByte(table_, text[at + length])) return false;
  // Back over the words before the anchor to where the phrase would begin.
  std::size_t start = at;
  for (std::size_t before = 0; before < anchor_; ++before) {
    while (start > 0 && !IsWordByte(table_, text[start - 1])) --start;
    if (start == 0) return false;
    while (start > 0 && IsWordByte(table_, text[start - 1])) --start;
  }
  return PhraseFrom(text, start);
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
  if (text.size() < length) return false;
  if (!spellings_.empty()) {
    const char* data = text.data();
    const std::size_t last = text.size() - length + sought_at_;  // the last place worth a look
    for (const char spelling : spellings_) {
      for (std::size_t from = sought_at_; from <= last;) {
        const void* found = std::memchr(data + from, spelling, last + 1 - from);
        if (found == nullptr) break;
        const auto place = static_cast<std::size_t>(static_cast<const char*>(found) - data);
        if (PhraseAround(text, place - sought_at_)) return true;
        from = place + 1;
      }
    }
    return false;
  }
  const auto* values = table_.Values.data();
  const auto last = static_cast<unsigned char>(anchor_values_[length - 1]);
  for (std::size_t i = 0; i + length <= text.size();
       i += shifts_[static_cast<unsigned char>(text[i + length - 1])]) {
    if (values[static_cast<unsigned char>(text[i + length - 1])] == last &&
        PhraseAround(text, i)) {
      return true;
    }
  }
  return false;
}

}  // namespace search
