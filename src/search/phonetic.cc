#include "search/phonetic.h"

#include <array>

namespace search {
namespace {

constexpr int kNoDigit = -1;
constexpr std::size_t kCodeDigits = 5;

// Digits by letter, "a" to "z".
constexpr std::array<int, 26> kLetterDigits = {
    0, 1, 2, 3, 0, 1, 2, kNoDigit, 0, 2,        2, 4, 5,  // a b c d e f g h i j k l m
    5, 0, 1, 2, 6, 2, 3, 0,        1, kNoDigit, 2, 0, 2,  // n o p q r s t u v w x y z
};

}  // namespace

std::uint32_t PhoneticCode(const FoldTable& fold, std::string_view body) {
  std::uint32_t code = 0;
  std::size_t digits = 0;
  unsigned char previous = 0;
  const std::size_t n = body.size() < kCodeDigits ? body.size() : kCodeDigits;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = fold.Chars[static_cast<unsigned char>(body[i])];
    if (c != previous && c >= 'a' && c <= 'z') {
      const int digit = kLetterDigits[static_cast<std::size_t>(c - 'a')];
      if (digit != kNoDigit) {
        code = code * 10 + static_cast<std::uint32_t>(digit);
        ++digits;
      }
    }
    previous = c;
  }
  for (; digits < kCodeDigits; ++digits) code *= 10;
  return code;
}

}  // namespace search
