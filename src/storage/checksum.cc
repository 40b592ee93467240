/*
 * Computes the checksums and the name hash stored in the files; both checksums use one per-byte
 * step, and TextChecksum only filters its bytes before that step.
 */
#include "storage/checksum.h"

#include "values/case_table.h"

namespace storage {
namespace {

constexpr std::uint32_t kPolynomial = 0x84084804;

std::uint32_t Step(std::uint32_t c, unsigned b) {
  for (int i = 0; i < 7; ++i) {
    // Each step shifts the state right and folds in the polynomial when the low bits of the byte
    // and the state differ.
    c = ((b ^ c) & 1) ? (c >> 1) ^ kPolynomial : c >> 1;
    b >>= 1;
  }
  return c;
}

}  // namespace

std::uint32_t BlockChecksum(std::uint32_t start, std::span<const std::uint8_t> bytes) {
  std::uint32_t c = start;
  for (std::uint8_t b : bytes) c = Step(c, b);
  return c;
}

std::uint32_t TextChecksum(std::uint32_t start, std::string_view text) {
  std::uint32_t c = start;
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == 0) break;
    if (b <= 32) continue;
    c = Step(c, b);
  }
  return c;
}

std::uint16_t NameHash(std::string_view name) {
  // Names of three or more characters double the hash and XOR in each upper-cased code, kept to 16
  // bits; shorter names pack their first code low and their second high.
  if (name.size() >= 3) {
    std::uint32_t h = 0;
    for (char ch : name) h = ((h * 2) ^ values::ToUpper(static_cast<unsigned char>(ch))) & 0xFFFF;
    return static_cast<std::uint16_t>(h);
  }
  if (name.empty()) return 0;
  const unsigned first = values::ToUpper(static_cast<unsigned char>(name[0]));
  const unsigned second = name.size() > 1 ? values::ToUpper(static_cast<unsigned char>(name[1])) : 0;
  return static_cast<std::uint16_t>(first + 256 * second);
}

}  // namespace storage
