// Term keys: what the word index stores and what a search looks up. A key is a byte string held
// in a std::string:
//   byte 0           L, the number of bytes that follow
//   bytes 1..        the body: a word's bytes as typed (index types 0, 5, 6; at most 66) or the
//                    three big-endian bytes of a typed value (1, 2, 3, 4, 7)
//   2 bytes          the field type code, little-endian (0: not tied to a field)
//   1 byte, typed    the index type 0 to 7, only where the key travels into a term set or is
//                    handed to the index; it is counted in L
// The term file stores keys without the index type byte; term sets hold them with it. This layout
// reaches the index files: never change it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "values/char_value_table.h"
#include "values/value_key.h"

namespace search {

inline constexpr std::size_t kMaxWordLength = values::kMaxWordBody;  // 66
inline constexpr int kIndexTypeCount = 8;
// Written over the index type byte of a term set entry to mark it; never a real index type.
inline constexpr std::uint8_t kMarkedIndexType = 99;

// Index types 0, 5 and 6 hold words, compared by character values; the others hold three-byte
// values, compared as unsigned bytes.
[[nodiscard]] constexpr bool IsWordIndexType(int index_type) {
  return index_type == values::kKindText || index_type == values::kKindType ||
         index_type == values::kKindName;
}

// The parts of a key; the views borrow from the key passed to SplitTermKey.
struct TermKeyParts {
  std::string_view Body;
  std::uint16_t Code = 0;
  int IndexType = -1;  // -1: the key carries no index type byte
};

// Splits `key`, with (`typed`) or without its index type byte. False, and *parts unchanged, when
// the length byte disagrees with the key's size or leaves no room for the code (and type).
[[nodiscard]] bool SplitTermKey(std::string_view key, bool typed, TermKeyParts* parts);

// Builds a key from its parts; index_type -1 builds it without the index type byte. False, and
// *key unchanged, when the body is too long for the length byte or the index type is not -1 or
// 0 to 255.
[[nodiscard]] bool JoinTermKey(std::string_view body, std::uint16_t code, int index_type,
                               std::string* key);

// Appends the index type byte to a key that has none, counting it in L. False, key unchanged,
// when the key is malformed or the type is not 0 to 255.
[[nodiscard]] bool AddIndexType(int index_type, std::string* key);
// Drops the index type byte of a typed key: the form the term file stores. False, key unchanged,
// when the key is malformed.
[[nodiscard]] bool RemoveIndexType(std::string* key);

// Builds the key (without the index type byte) of a word or field value for `index_type`:
//   0       the word's bytes up to its first separator, at most 66;
//   5, 6    the same after dropping a leading ":" (5) or "!" (6);
//   1 to 4, 7  the three-byte value body (values::EncodeValueKey); leading blanks are skipped.
// With index_type -1 the type is classified from the text first (values::ClassifyTerm).
// Returns the index type of the key written to *key, or -1 (key unchanged) when the text yields
// no key: an empty word, a date or time that does not parse, an index type outside 0 to 7.
[[nodiscard]] int MakeTermKey(const values::CharValueTable& table, std::string_view word,
                              std::uint16_t code, int index_type, std::string* key);
// As MakeTermKey, with the index type byte appended: the form term sets hold.
[[nodiscard]] int MakeTypedTermKey(const values::CharValueTable& table, std::string_view word,
                                   std::uint16_t code, int index_type, std::string* key);

// Compares the first n bytes of two bodies (n is cut to the shorter body). Index types 0, 5 and 6
// compare character values, so that case and accent variants are equal; every other type
// compares unsigned bytes. The first difference decides: <0, 0 or >0.
[[nodiscard]] int CompareTermBodies(const values::CharValueTable& table, int index_type,
                                    std::string_view a, std::string_view b, std::size_t n);

}  // namespace search
