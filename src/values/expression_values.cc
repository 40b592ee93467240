/*
 * Converts between the text form of every expression value and the numbers, integers and truth
 * values that operators use, and tests whether text has a numeric shape. TextInteger and
 * IsNumericText skip the same prefix: white space, a sign or "(", the currency symbol from Intl(),
 * then a sign or "(" again.
 */
#include "values/expression_values.h"

#include <charconv>

#include "values/char_class.h"
#include "values/expression.h"
#include "values/intl_settings.h"
#include "values/number_format.h"
#include "values/parse.h"

namespace values {
namespace {

bool StartsWithAt(std::string_view text, std::size_t at, std::string_view prefix) {
  // An empty prefix never matches, so an empty currency symbol skips nothing.
  return !prefix.empty() && text.substr(at, prefix.size()) == prefix;
}

}  // namespace

double TextNumber(std::string_view text) { return ParseNumber(text); }

std::int64_t TextInteger(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && IsWhiteSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '(' || text[at] == '-')) {
    negative = true;
    ++at;
  }
  // Either sign position works: "-$12" and "$-12" both give -12. "(12)" gives -12, because the
  // closing parenthesis just ends the digits.
  if (StartsWithAt(text, at, Intl().CurrencySymbol)) at += Intl().CurrencySymbol.size();
  if (at < text.size() && (text[at] == '(' || text[at] == '-')) {
    negative = true;
    ++at;
  }
  constexpr std::int64_t kLimit = 1'000'000'000'000'000;
  std::int64_t value = 0;
  while (at < text.size() && IsDigitChar(text[at])) {
    // Digits that come after value has reached kLimit are consumed without being added.
    if (value < kLimit) value = value * 10 + (text[at] - '0');
    ++at;
  }
  return negative ? -value : value;
}

std::string NumberText(double value) {
  std::string out;
  FormatNumber(value, &out);
  return out;
}

std::string IntegerText(std::int64_t value) {
  char digits[24];
  // Twenty-four characters hold any int64 with its sign, so to_chars has room here.
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

bool IsNumericText(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && IsWhiteSpace(text[at])) ++at;
  if (at < text.size() && (text[at] == '(' || text[at] == '-')) ++at;
  if (StartsWithAt(text, at, Intl().CurrencySymbol)) at += Intl().CurrencySymbol.size();
  if (at < text.size() && (text[at] == '(' || text[at] == '-')) ++at;
  const char decimal = Intl().DecimalSeparator;
  // After the prefix, digits, ')' and the decimal separator are accepted in any order and any
  // number, so "1.2.3" counts as numeric. A thousands separator or any letter makes the text
  // non-numeric.
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (!IsDigitChar(c) && c != ')' && !(decimal != '\0' && c == decimal)) return false;
  }
  return true;
}

void LimitValue(std::string* text) {
  if (text->size() > kMaxExpressionValue) text->resize(kMaxExpressionValue);
}

}  // namespace values
