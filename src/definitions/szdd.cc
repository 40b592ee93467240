/*
 * Decodes SZDD files. ExpandSzdd checks the magic, the header size and the mode byte, then reads
 * the announced output length. It then runs an LZSS loop in which each flag byte governs up to
 * eight items, each either a literal byte or a two-byte back-reference into a 4096-byte ring
 * window. Every byte written to the output is also written into the window, so later references
 * can copy it.
 */
#include "definitions/szdd.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace definitions {
namespace {

constexpr std::size_t kHeaderSize = 14;
constexpr std::size_t kWindowSize = 4096;
// The first output byte lands at window position 4080, so references made early in the file can
// read the spaces the window starts with.
constexpr std::size_t kWindowStart = kWindowSize - 16;

// Reads a little-endian value: the bytes 01 02 03 04 at `at` give 0x04030201.
std::uint32_t Load32(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 4; i-- > 0;) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return v;
}

}  // namespace

bool IsSzdd(std::string_view bytes) { return bytes.starts_with(kSzddMagic); }

bool ExpandSzdd(std::string_view bytes, std::string* out) {
  // kHeaderSize covers the eight magic bytes, the mode byte at offset 8 and the 32-bit length at
  // offset 10.
  if (!IsSzdd(bytes) || bytes.size() < kHeaderSize || bytes[8] != 'A') return false;
  const std::uint32_t length = Load32(bytes, 10);
  std::string text;
  // The announced length is a hint only: a damaged header must not make us reserve gigabytes.
  text.reserve(std::min<std::size_t>(length, bytes.size() * 9));
  std::array<std::uint8_t, kWindowSize> window;
  window.fill(' ');
  std::size_t pos = kWindowStart;
  std::size_t in = kHeaderSize;
  while (in < bytes.size() && text.size() < length) {
    const auto flags = static_cast<std::uint8_t>(bytes[in++]);
    for (int bit = 0; bit < 8 && in < bytes.size() && text.size() < length; ++bit) {
      if ((flags >> bit) & 1u) {
        const auto c = static_cast<std::uint8_t>(bytes[in++]);
        text.push_back(static_cast<char>(c));
        window[pos] = c;
        pos = (pos + 1) % kWindowSize;
        continue;
      }
      // When a reference is missing its second byte, the input ends here and whatever was expanded
      // so far is kept.
      if (in + 2 > bytes.size()) {
        in = bytes.size();
        break;
      }
      const auto b1 = static_cast<std::uint8_t>(bytes[in]);
      const auto b2 = static_cast<std::uint8_t>(bytes[in + 1]);
      in += 2;
      // The offset takes 12 bits: b1 supplies bits 0 to 7 and the high nibble of b2 supplies bits
      // 8 to 11. For example, b1=0x10 and b2=0x23 give from=0x210 and count=3+3=6.
      std::size_t from = b1 | ((b2 & 0xF0u) << 4);
      const std::size_t count = (b2 & 0x0Fu) + 3;
      for (std::size_t k = 0; k < count && text.size() < length; ++k) {
        const std::uint8_t c = window[from];
        from = (from + 1) % kWindowSize;
        text.push_back(static_cast<char>(c));
        window[pos] = c;
        pos = (pos + 1) % kWindowSize;
      }
    }
  }
  *out = std::move(text);
  return true;
}

}  // namespace definitions
