/*
 * Turns typed text into calendar dates, clock times and numbers, using the date picture, the AM
 * and PM suffixes, the decimal separator and the currency symbol from Intl(). Each reader moves
 * one index along the text and collects digits through ReadDigits, so a very long run of digits
 * cannot overflow. ParseShortDate passes the settings' picture and CenturyBase() to
 * ParseDateByPicture. ParseTime signals failure through its bool result, and ParseNumber returns 0
 * when it finds no digits.
 */
#include "values/parse.h"

#include <charconv>
#include <string>

#include "values/case_table.h"
#include "values/char_class.h"
#include "values/intl_settings.h"

namespace values {
namespace {

// Digits beyond this keep the value here: it is invalid as any date or time part, and reading on
// cannot overflow.
constexpr int kSaturated = 99999999;

bool IsDigit(char c) { return IsDigitChar(c); }
bool IsLetter(char c) { return IsLetterChar(c); }

// Reads from *at while the characters are digits and leaves *at on the first non-digit. Once the
// value reaches kSaturated / 10, any further digit pins it at kSaturated. For example, "123456789"
// reads 12345678 after eight digits, and the ninth digit makes it 99999999.
int ReadDigits(std::string_view text, std::size_t* at) {
  int value = 0;
  while (*at < text.size() && IsDigit(text[*at])) {
    value = value >= kSaturated / 10 ? kSaturated : value * 10 + (text[*at] - '0');
    ++*at;
  }
  return value;
}

// An empty prefix never matches. This way an empty currency symbol in the settings does not
// consume any text in ParseNumber.
bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix) {
  return !prefix.empty() && text.substr(at, prefix.size()) == prefix;
}

}  // namespace

CalendarDate ParseDateByPicture(std::string_view text, std::string_view picture, int century_base) {
  CalendarDate date;
  bool year_seen = false;
  bool year_short = false;  // written with at most two digits
  std::size_t p = 0;
  std::size_t t = 0;
  while (p < picture.size()) {
    if (!IsAsciiLetter(picture[p])) {
      ++p;
      continue;
    }
    // OR-ing with 0x20 lowercases an ASCII letter, so the picture letters are compared without
    // case. The inner loop then consumes the whole run of that letter, so "yyyy" and "yy" are each
    // one element.
    const char letter = static_cast<char>(picture[p] | 0x20);
    while (p < picture.size() && (picture[p] | 0x20) == letter) ++p;
    const std::size_t digits_at = t;
    const int value = ReadDigits(text, &t);
    if (letter == 'd') {
      date.Day = value;
    } else if (letter == 'm') {
      date.Month = value;
    } else if (letter == 'y') {
      date.Year = value;
      year_seen = true;
      // A year with zero, one or two digits counts as short. A missing year therefore also gets
      // century_base added to it.
      year_short = t - digits_at <= 2;
    }
    // One separator is skipped in the picture and one in the text, whatever character it is. For
    // example, with the picture "dd/MM/yy", the text "5.3.24" reads day 5, month 3 and year 24,
    // and with century_base 2000 the year becomes 2024.
    if (p < picture.size()) ++p;
    if (t < text.size()) ++t;
  }
  if (!year_seen) {
    date.Year = century_base;
  } else if (year_short) {
    date.Year += century_base;
  }
  return date;
}

CalendarDate ParseShortDate(std::string_view text) {
  return ParseDateByPicture(text, Intl().ShortDatePicture, CenturyBase());
}

bool ParseTime(std::string_view text, ClockTime* time) {
  int groups[3] = {0, 0, 0};
  int found = 0;
  std::size_t at = 0;
  const auto skip = [&] {
    while (at < text.size() && !IsDigit(text[at]) && !IsLetter(text[at])) ++at;
  };
  for (int& group : groups) {
    skip();
    // Stops at the first group that does not begin with a digit. "12:30" therefore leaves the
    // seconds at 0, and a leading letter gives found == 0.
    if (at >= text.size() || !IsDigit(text[at])) break;
    group = ReadDigits(text, &at);
    ++found;
  }
  if (found == 0) return false;
  skip();
  std::string_view rest = text.substr(at);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
  const IntlSettings& intl = Intl();
  if (!rest.empty()) {
    // The hour is adjusted only after an exact match of the whole trimmed rest. For example, "1:05
    // pm" gives 13:05, while "13:00 pm" keeps 13 because the hour is not below 12.
    if (!intl.PmSuffix.empty() && EqualNoCase(rest, intl.PmSuffix) && groups[0] < 12) {
      groups[0] += 12;
    } else if (!intl.AmSuffix.empty() && EqualNoCase(rest, intl.AmSuffix) && groups[0] == 12) {
      groups[0] = 0;
    }
  }
  if (groups[0] > 23 || groups[1] > 59 || groups[2] > 59) return false;
  *time = ClockTime{groups[0], groups[1], groups[2]};
  return true;
}

double ParseNumber(std::string_view text) {
  const IntlSettings& intl = Intl();
  std::size_t at = 0;
  while (at < text.size() && IsWhiteSpace(text[at])) ++at;
  bool negative = false;
  const auto sign = [&] {
    if (at >= text.size()) return;
    if (text[at] == '(' || text[at] == '-') {
      negative = true;
      ++at;
    } else if (text[at] == '+') {
      ++at;
    }
  };
  sign();
  if (StartsWith(text, at, intl.CurrencySymbol)) {
    at += intl.CurrencySymbol.size();
    sign();
  }
  // Only digits and one '.' reach from_chars, so the decimal separator of the settings never
  // meets the C locale's.
  std::string plain;
  while (at < text.size() && IsDigit(text[at])) plain.push_back(text[at++]);
  // Only the separator from the settings is accepted as the decimal point; a NUL separator turns
  // off fraction reading. For example, with ',' as the separator, "3,5" reads 3.5 and "3.5" reads
  // 3.
  if (at < text.size() && intl.DecimalSeparator != '\0' && text[at] == intl.DecimalSeparator) {
    ++at;
    plain.push_back('.');
    while (at < text.size() && IsDigit(text[at])) plain.push_back(text[at++]);
  }
  if (plain.empty() || plain == ".") return 0.0;
  double value = 0.0;
  const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: the largest one, or 0.
    const std::size_t point = plain.find('.');
    // The value counts as too large only if the whole part has a nonzero digit. An underflowing
    // fraction such as ".000…1" becomes 0.
    const bool large = plain.substr(0, point).find_first_not_of('0') != std::string::npos;
    value = large ? 1.7976931348623157e308 : 0.0;
  } else if (ec != std::errc()) {
    return 0.0;
  }
  return negative ? -value : value;
}

}  // namespace values
