// Keys as the term file stores them (length byte, body, 16-bit little-endian field type code, no
// index type byte): their order, the weaker comparisons of searches, and the 15-bit prefix code
// that places a key in the directory. The prefix code rises with the key order, so that a
// directory entry covers one contiguous range of keys.
#pragma once

#include <cstdint>
#include <string_view>

#include "values/char_value_table.h"

namespace search {

inline constexpr int kMaxDepth = 15;
inline constexpr std::uint16_t kMaxPrefixCode = 0x7FFF;

// True when `key` is a well-formed stored key: its length byte counts the rest of it, and leaves
// room for the two code bytes.
[[nodiscard]] bool IsStoredKey(std::string_view key);

// Parts of a well-formed stored key.
[[nodiscard]] inline std::string_view KeyBody(std::string_view key) {
  return key.substr(1, key.size() - 3);
}
[[nodiscard]] inline std::uint16_t KeyCode(std::string_view key) {
  const auto* p = reinterpret_cast<const unsigned char*>(key.data()) + key.size() - 2;
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The prefix code of a key in table `index_type`: from the character values of the first three
// body characters for word tables (0, 5, 6), from the first two body bytes for value tables.
// A value above kMaxPrefixCode (possible only with a character value above 63) is held at
// kMaxPrefixCode, which keeps the code rising with the key order and inside the directory.
[[nodiscard]] std::uint16_t PrefixCode(const values::CharValueTable& table, int index_type,
                                       std::string_view key);
[[nodiscard]] inline std::uint32_t DirectoryIndex(std::uint16_t prefix_code, int depth) {
  return std::uint32_t{prefix_code} >> (kMaxDepth - depth);
}

// The order of the term file: bodies over the shorter length by CompareTermBodies, then the
// shorter key first, then the smaller field type code. <0, 0 or >0.
[[nodiscard]] int CompareKeys(const values::CharValueTable& table, int index_type,
                              std::string_view a, std::string_view b);
// As CompareKeys without the code step: 0 when the two keys are the same word.
[[nodiscard]] int CompareSameWord(const values::CharValueTable& table, int index_type,
                                  std::string_view a, std::string_view b);

// The weaker tests of searches: `search` is the searched key, `term` a key of the term file.
enum class KeyMatch {
  kSameWord,    // bodies equal, code ignored
  kStartsWith,  // the term body begins with the search body
  kEndsWith,    // the term body ends with the search body
  kContains,    // the search body occurs somewhere in the term body
  kSameField,   // the codes are equal, bodies ignored
};
// `same_field` additionally requires equal codes (searches restricted to one field).
[[nodiscard]] bool KeyMatches(const values::CharValueTable& table, int index_type, KeyMatch match,
                              std::string_view search, std::string_view term, bool same_field);

}  // namespace search
