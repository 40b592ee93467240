// Parsing of option values. Values come from a file the user may have edited by hand, so every
// rule here saturates instead of wrapping: a huge MaxLine must not turn into a tiny one.
#include "app/option_keys.h"

#include <limits>

namespace app {
namespace {

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::uint32_t ParseUnsignedSetting(std::string_view text) {
  text = SkipBlanks(text);
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  std::uint64_t value = 0;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    for (char c : text) {
      const int digit = HexDigit(c);
      if (digit < 0) break;
      value = value * 16 + static_cast<std::uint64_t>(digit);
      if (value > kMax) return static_cast<std::uint32_t>(kMax);
    }
    return static_cast<std::uint32_t>(value);
  }
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > kMax) return static_cast<std::uint32_t>(kMax);
  }
  return static_cast<std::uint32_t>(value);
}

std::uint16_t ParseNumberSetting(std::string_view text) {
  const std::uint32_t value = ParseUnsignedSetting(text);
  constexpr std::uint32_t kMax = std::numeric_limits<std::uint16_t>::max();
  return static_cast<std::uint16_t>(value > kMax ? kMax : value);
}

std::int32_t ParseSignedSetting(std::string_view text, std::string_view* rest) {
  text = SkipBlanks(text);
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  // Accumulate the magnitude up to one past INT32_MAX, so that INT32_MIN stays reachable.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  std::size_t used = 0;
  while (used < text.size() && text[used] >= '0' && text[used] <= '9') {
    if (magnitude < kLimit) magnitude = magnitude * 10 + (text[used] - '0');
    if (magnitude > kLimit) magnitude = kLimit;
    ++used;
  }
  if (rest != nullptr) *rest = text.substr(used);
  if (negative) return static_cast<std::int32_t>(-magnitude);
  return static_cast<std::int32_t>(magnitude == kLimit ? kLimit - 1 : magnitude);
}

}  // namespace app
