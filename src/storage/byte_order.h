// Little- and big-endian loads and stores of the numbers in the database files. The files of this
// system are little-endian; those of the Macintosh generation are big-endian.
#pragma once

#include <cstdint>

namespace storage {

[[nodiscard]] inline std::uint16_t Load16(const std::uint8_t* p, bool big_endian = false) {
  return big_endian ? static_cast<std::uint16_t>(p[0] << 8 | p[1])
                    : static_cast<std::uint16_t>(p[1] << 8 | p[0]);
}

[[nodiscard]] inline std::uint32_t Load32(const std::uint8_t* p, bool big_endian = false) {
  if (big_endian) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
           std::uint32_t{p[3]};
  }
  return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 |
         std::uint32_t{p[0]};
}

inline void Store16(std::uint8_t* p, std::uint16_t v, bool big_endian = false) {
  const auto hi = static_cast<std::uint8_t>(v >> 8);
  const auto lo = static_cast<std::uint8_t>(v);
  p[0] = big_endian ? hi : lo;
  p[1] = big_endian ? lo : hi;
}

inline void Store32(std::uint8_t* p, std::uint32_t v, bool big_endian = false) {
  for (int i = 0; i < 4; ++i) {
    const int shift = big_endian ? 24 - 8 * i : 8 * i;
    p[i] = static_cast<std::uint8_t>(v >> shift);
  }
}

}  // namespace storage
