// Character classes shared by the readers of typed values. Letters are the code page's: ASCII
// letters and every byte the case tables give a case partner.
#pragma once

#include "values/case_table.h"

namespace values {

[[nodiscard]] inline bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
[[nodiscard]] inline bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
[[nodiscard]] inline bool IsLetterChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return IsAsciiLetter(c) || ToUpper(u) != ToLower(u);
}
[[nodiscard]] inline bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }
[[nodiscard]] inline bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace values
