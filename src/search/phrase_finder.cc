#include "search/phrase_finder.h"

#include <bit>
#include <iterator>
#include <cstring>

#include "search/evaluate_verify.h"
#include "search/term_key.h"
#include "search/words.h"

namespace search {
namespace {

// Sixteen text bytes, compared all at once (the compiler's vector extension: SSE2 on x86-64).
using Block = unsigned char __attribute__((vector_size(16)));
constexpr std::size_t kBlockBytes = sizeof(Block);

bool IsWordByte(const values::CharValueTable& table, char c) {
  return values::IsWordChar(table, static_cast<unsigned char>(c));
}

bool HoldsObject(std::string_view text) {
  return text.find(kObjectStart) != std::string_view::npos;
}

Block LoadBlock(const char* at) {
  Block block;
  std::memcpy(&block, at, sizeof block);
  return block;
}

Block Splat(char c) {
  Block block;
  std::memset(&block, static_cast<unsigned char>(c), sizeof block);
  return block;
}

using SignedBlock = signed char __attribute__((vector_size(16)));

// The bytes of `block` that may spell a character: those equal to `value` once the bits of `fold`
// are set (two ASCII spellings differing in one bit, as a letter's two cases do, are both
// `value` then), and any byte above 127 where `high` is all ones. A byte that may is all ones.
Block Spells(Block block, Block fold, Block value, Block high) {
  const Block equal = reinterpret_cast<Block>((block | fold) == value);
  const Block above = reinterpret_cast<Block>(reinterpret_cast<SignedBlock>(block) < 0);
  return equal | (above & high);
}

}  // namespace

bool CanAnchor(const values::CharValueTable& table, std::string_view word) {
  if (word.empty() || word.size() >= kMaxWordLength) return false;
  for (const char c : word) {
    if (!IsWordByte(table, c) || c == '*' || c == '"') return false;
  }
  return true;
}

WordSeeker::WordSeeker(const values::CharValueTable& table, std::string_view word)
    : table_(&table) {
  for (const char c : word) {
    values_.push_back(static_cast<char>(table.Values[static_cast<unsigned char>(c)]));
  }
  const std::size_t length = values_.size();
  if (length == 0) return;
  for (unsigned c = 0; c < 256; ++c) {
    std::size_t shift = length;
    for (std::size_t i = 0; i + 1 < length; ++i) {
      if (static_cast<unsigned char>(values_[i]) == table.Values[c]) shift = length - 1 - i;
    }
    shifts_[c] = static_cast<std::uint8_t>(shift);
  }
  filtered_ = true;
  second_ = length >= 3;
  const std::size_t places[3] = {0, length - 1, 1};
  for (std::size_t e = 0; e < (second_ ? 3 : 2); ++e) {
    std::string ascii;
    for (unsigned c = 0; c < 256; ++c) {
      if (table.Values[c] != static_cast<unsigned char>(values_[places[e]])) continue;
      if (c < 128) {
        ascii.push_back(static_cast<char>(c));
      } else {
        high_[e] = true;
      }
    }
    if (ascii.size() > 2) {
      if (e == 2) {
        second_ = false;
      } else {
        filtered_ = false;
      }
    }
    // A character spelt only above 127 matches no ASCII byte: its own value, a separator's
    // value in no table, stands in for both (a byte above 127 passes anyway).
    if (ascii.empty()) ascii.push_back(static_cast<char>(0x80));
    ascii_[e] = {ascii.front(), ascii.back()};
  }
}

bool WordSeeker::StandsAt(std::string_view text, std::size_t at) const {
  const std::size_t length = values_.size();
  const auto* values = table_->Values.data();
  for (std::size_t k = 0; k < length; ++k) {
    if (values[static_cast<unsigned char>(text[at + k])] !=
        static_cast<unsigned char>(values_[k])) {
      return false;
    }
  }
  // A whole word, not part of a longer one.
  if (at > 0 && IsWordByte(*table_, text[at - 1])) return false;
  return at + length >= text.size() || !IsWordByte(*table_, text[at + length]);
}

std::size_t WordSeeker::FindByShifts(std::string_view text, std::size_t from) const {
  const std::size_t length = values_.size();
  const auto* values = table_->Values.data();
  const auto last = static_cast<unsigned char>(values_[length - 1]);
  for (std::size_t i = from; i + length <= text.size();
       i += shifts_[static_cast<unsigned char>(text[i + length - 1])]) {
    if (values[static_cast<unsigned char>(text[i + length - 1])] == last && StandsAt(text, i)) {
      return i;
    }
  }
  return kNotFound;
}

template <bool kSecond>
std::size_t WordSeeker::FindByBlocks(std::string_view text, std::size_t from) const {
  const std::size_t length = values_.size();
  const char* data = text.data();
  Block fold[3];
  Block value[3];
  Block high[3];
  for (std::size_t e = 0; e < 3; ++e) {
    fold[e] = Splat(static_cast<char>(ascii_[e][0] ^ ascii_[e][1]));
    value[e] = Splat(static_cast<char>(ascii_[e][0] | ascii_[e][1]));
    high[e] = Splat(high_[e] ? '\xFF' : '\0');
  }
  // The places of the block at `at` that pass the test, past the first `skip` of them.
  const auto block_at = [&](std::size_t at, std::size_t skip) {
    Block both = Spells(LoadBlock(data + at), fold[0], value[0], high[0]) &
                 Spells(LoadBlock(data + at + length - 1), fold[1], value[1], high[1]);
    if constexpr (kSecond) both &= Spells(LoadBlock(data + at + 1), fold[2], value[2], high[2]);
    for (std::size_t k = 0; k < skip; ++k) both[k] = 0;
    for (std::size_t k = 0; k < kBlockBytes; ++k) {
      if (both[k] != 0 && StandsAt(text, at + k)) return at + k;
    }
    return kNotFound;
  };
  std::size_t i = from;
  // Whole blocks while the last character's block stays inside the text.
  for (; i + length - 1 + kBlockBytes <= text.size(); i += kBlockBytes) {
    Block both = Spells(LoadBlock(data + i), fold[0], value[0], high[0]) &
                 Spells(LoadBlock(data + i + length - 1), fold[1], value[1], high[1]);
    if constexpr (kSecond) both &= Spells(LoadBlock(data + i + 1), fold[2], value[2], high[2]);
    std::uint64_t halves[2];
    std::memcpy(halves, &both, sizeof halves);
    if ((halves[0] | halves[1]) == 0) continue;
    if constexpr (std::endian::native == std::endian::little) {
      for (std::size_t h = 0; h < 2; ++h) {
        for (std::uint64_t bits = halves[h]; bits != 0;) {
          const auto byte = static_cast<std::size_t>(std::countr_zero(bits)) / 8;
          if (StandsAt(text, i + 8 * h + byte)) return i + 8 * h + byte;
          bits &= ~(std::uint64_t{0xFF} << (8 * byte));
        }
      }
    } else {
      for (std::size_t k = 0; k < kBlockBytes; ++k) {
        if (both[k] != 0 && StandsAt(text, i + k)) return i + k;
      }
    }
  }
  // The places left, fewer than a block: one more block ending where the text does, its places
  // already tested passed over, when the text holds a block before them (a title seldom does).
  if (i + length > text.size()) return kNotFound;
  if (text.size() >= length - 1 + kBlockBytes) {
    const std::size_t last = text.size() - (length - 1) - kBlockBytes;
    return block_at(last, i - last);
  }
  return FindByShifts(text, i);
}

std::size_t WordSeeker::Find(std::string_view text, std::size_t from) const {
  const std::size_t length = values_.size();
  if (length == 0 || text.size() < length || from > text.size() - length) return kNotFound;
  if (!filtered_) return FindByShifts(text, from);
  return second_ ? FindByBlocks<true>(text, from) : FindByBlocks<false>(text, from);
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
  if (anchor_ != kNoAnchor) seeker_ = WordSeeker(table, phrase[anchor_]);
  object_is_word_ = IsWordByte(table, kObjectStart);
}

bool PhraseFinder::PhraseAround(std::string_view text, std::size_t at) const {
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
  // An object reference is passed over whole by the cutting, which a walk backwards cannot see:
  // once one opens before an anchor found, the text takes the word-by-word test. Before the first
  // the words are the cutting's (from the anchor on, PhraseFrom cuts as it does), and a word the
  // cutting gives stands whole in the text for the seeker too, so that a text where no anchor
  // is found cannot hold the phrase; unless the table makes the byte opening an object a word
  // character (it also ends a cut word), when every text holding one takes the plain test.
  if (anchor_ == kNoAnchor || (object_is_word_ && HoldsObject(text))) {
    return FieldHoldsPhrase(table_, text, phrase_);
  }
  std::size_t clear = 0;  // no object opens before this
  for (std::size_t at = seeker_.Find(text, 0); at != kNotFound; at = seeker_.Find(text, at + 1)) {
    if (std::memchr(text.data() + clear, kObjectStart, at - clear) != nullptr) {
      return FieldHoldsPhrase(table_, text, phrase_);
    }
    clear = at;
    if (PhraseAround(text, at)) return true;
  }
  return false;
}

ProximityFinder::ProximityFinder(const values::CharValueTable& table, const SearchClause& clause)
    : table_(table), clause_(clause) {
  in_place_ = clause.Words.size() == 2 && CanAnchor(table, clause.Words[0]) &&
              CanAnchor(table, clause.Words[1]);
  if (!in_place_) return;
  object_is_word_ = IsWordByte(table, kObjectStart);
  first_ = WordSeeker(table, clause.Words[0]);
  second_ = WordSeeker(table, clause.Words[1]);
}

bool ProximityFinder::Related(std::string_view text, std::uint16_t data_type_word,
                              std::size_t first_end, std::size_t second_start) const {
  std::size_t apart = 1;
  if (clause_.Link == Connector::kWithin) {
    // The words cut between the two, counted only as far as the distance allows.
    const std::size_t most = std::size_t{clause_.Distance} + 1;
    bool in_word = false;
    for (std::size_t i = first_end; i < second_start && apart <= most; ++i) {
      const bool word = IsWordByte(table_, text[i]);
      if (word && !in_word) ++apart;
      in_word = word;
    }
  }
  return WordsRelated(table_, text, data_type_word, clause_.Link, clause_.Distance, first_end,
                      second_start, apart);
}

bool ProximityFinder::Holds(std::string_view text, std::uint16_t data_type_word) const {
  const auto word_by_word = [&] {
    return clause_.Words.size() == 2 &&
           ProximityHolds(table_, text, data_type_word, clause_.Link, clause_.Distance,
                          clause_.Words[0], clause_.Words[1]);
  };
  // Object references as in PhraseFinder::Holds: only a text holding both words is looked at.
  if (!in_place_ || (object_is_word_ && HoldsObject(text))) return word_by_word();
  seconds_.clear();
  for (std::size_t at = second_.Find(text, 0); at != kNotFound; at = second_.Find(text, at + 1)) {
    seconds_.push_back(at);
  }
  if (seconds_.empty()) return false;
  if (first_.Find(text, 0) == kNotFound) return false;
  if (HoldsObject(text)) return word_by_word();
  const std::size_t first_length = first_.Length();
  const std::size_t second_length = second_.Length();
  auto after = seconds_.begin();
  for (std::size_t at = first_.Find(text, 0); at != kNotFound; at = first_.Find(text, at + 1)) {
    while (after != seconds_.end() && *after <= at) ++after;
    if (after != seconds_.end() && Related(text, data_type_word, at + first_length, *after)) {
      return true;
    }
    // The nearest before: not the first word's own place when both words are one.
    auto before = after;
    while (before != seconds_.begin() && *std::prev(before) >= at) --before;
    if (before != seconds_.begin() &&
        Related(text, data_type_word, *std::prev(before) + second_length, at)) {
      return true;
    }
  }
  return false;
}

}  // namespace search
