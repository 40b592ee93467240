// Reading dates, times and numbers typed by the user, by the international settings (Intl()).
// The readers are lenient in what they skip and never read past the text; what they produce is
// checked by the caller (IsValidDate) or reported by their result.
#pragma once

#include <string_view>

#include "values/day_number.h"

namespace values {

// Reads a date in the order of the short date picture. Each run of letters of the picture is one
// element; the digits at the text position are its value (none reads as 0), stored as the day
// for d, the month for M, the year for y (without case); one character after each element is
// skipped in the picture and one after each number in the text. Day and month start as 1; a
// year of one or two digits (or none) is taken in the century of `century_base`, and a picture
// without a year gives `century_base` itself. A year of three or four digits is taken as
// written, so that "0005", as a four-digit picture writes year 5, reads back as year 5. The
// result may be invalid: check it with IsValidDate.
[[nodiscard]] CalendarDate ParseDateByPicture(std::string_view text, std::string_view picture,
                                              int century_base);
// The same with the short date picture and the current century.
[[nodiscard]] CalendarDate ParseShortDate(std::string_view text);

struct ClockTime {
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  friend bool operator==(const ClockTime&, const ClockTime&) = default;
};

// Reads up to three groups of digits (hour, minute, second), each after skipping characters that
// are neither letters nor digits. When the rest of the text (trailing blanks aside) is the
// "s2359" suffix, without case, an hour below 12 becomes afternoon; when it is the "s1159"
// suffix, 12 becomes 0 (12:30AM is half past midnight). False, and *time unchanged, when the
// text holds no digits before its first letter, or the time is not within 0:00:00 to 23:59:59.
[[nodiscard]] bool ParseTime(std::string_view text, ClockTime* time);

// Reads a number or currency amount: white space, "(" or "-" for a negative value ("+" is
// skipped), the currency symbol when it stands there, a second sign, digits and, after the
// decimal separator, the fraction. Thousands separators are not accepted; reading stops at the
// first character that does not fit. 0 when there are no digits.
[[nodiscard]] double ParseNumber(std::string_view text);

}  // namespace values
