// The character value table of a database: for every byte of the code page either 255 (a
// separator) or a sort value (0 to 63 from table files) that makes it a word character and orders
// terms. Bytes 256 to 511 of a database's trm file hold it: its layout must not change.
#pragma once

#include <array>
#include <cstdint>

namespace values {

inline constexpr std::uint8_t kSeparator = 255;

struct CharValueTable {
  std::array<std::uint8_t, 256> Values{};  // all 0 until a table is loaded
};

[[nodiscard]] inline bool IsWordChar(const CharValueTable& table, unsigned char c) {
  return table.Values[c] != kSeparator;
}

}  // namespace values
