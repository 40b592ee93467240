// The conversions between the text every expression value is and the numbers, integers and
// truth values that operators and functions work with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace values {

// ParseNumber: text that is not a number is 0.
[[nodiscard]] double TextNumber(std::string_view text);
// For counts, positions and day offsets: white space, "(" or "-" for a negative value, the
// currency symbol, again "(" or "-", then decimal digits. Saturates far beyond any use.
[[nodiscard]] std::int64_t TextInteger(std::string_view text);
// FormatNumber: two decimals at most, 0 as empty text.
[[nodiscard]] std::string NumberText(double value);
// Plain decimal digits with a leading "-" when negative; truth is "1", falsehood "0".
[[nodiscard]] std::string IntegerText(std::int64_t value);
[[nodiscard]] inline std::string TruthText(bool value) { return value ? "1" : "0"; }
// Whether + and - add and subtract rather than join: white space, at most one "(" or "-", the
// currency symbol, at most one more "(" or "-", then only digits, decimal separators and ")".
// Empty text is numeric.
[[nodiscard]] bool IsNumericText(std::string_view text);
// Cuts *text to kMaxExpressionValue characters.
void LimitValue(std::string* text);

}  // namespace values
