/*
 * Writes dates from a picture and times from the international settings. FormatDate walks the
 * picture once: quoted text goes through CopyQuoted, and each run of d, m or y is measured by
 * RunLength and written through AppendNumber or the name tables. FormatTime reads the clock,
 * leading-zero, separator and suffix settings from Intl(). Both only append to *out and never
 * clear it.
 */
#include "values/date_format.h"

#include <cstdio>

#include "values/day_number.h"
#include "values/intl_settings.h"
#include "values/number_format.h"

namespace values {
namespace {

void AppendNumber(int value, int min_digits, std::string* out) {
  char buffer[16];
  // The "%0*d" form pads with zeros to min_digits: 7 with 2 gives "07", 12 with 1 gives "12". A
  // result that does not fit the buffer is dropped.
  const int n = std::snprintf(buffer, sizeof buffer, "%0*d", min_digits, value);
  if (n > 0 && static_cast<std::size_t>(n) < sizeof buffer) out->append(buffer, buffer + n);
}

// Only ASCII capitals are folded, so "M" and "m" both mean month in a picture.
int Fold(char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

std::size_t RunLength(std::string_view picture, std::size_t at) {
  const int letter = Fold(picture[at]);
  std::size_t end = at;
  while (end < picture.size() && Fold(picture[end]) == letter) ++end;
  return end - at;
}

// Copies the quoted text that starts after the apostrophe at `at`; returns the position after the
// closing apostrophe (or the end of an unclosed quote).
std::size_t CopyQuoted(std::string_view picture, std::size_t at, std::string* out) {
  std::size_t i = at + 1;
  while (i < picture.size()) {
    if (picture[i] == '\'') {
      // A doubled apostrophe writes one apostrophe and stays inside the quote: "'o''clock'" gives
      // o'clock.
      if (i + 1 < picture.size() && picture[i + 1] == '\'') {
        out->push_back('\'');
        i += 2;
        continue;
      }
      return i + 1;
    }
    out->push_back(picture[i++]);
  }
  return i;
}

}  // namespace

void FormatDate(std::string_view picture, int day, int month, int year, std::string* out) {
  // Sort-key mode ignores the given picture, so every date becomes eight digits (year, month, day)
  // and text order is date order.
  if (SortKeyMode()) picture = "yyyymmdd";
  const bool month_named = month >= 1 && month <= 12;
  std::size_t i = 0;
  while (i < picture.size()) {
    const char c = picture[i];
    if (c == '\'') {
      i = CopyQuoted(picture, i, out);
      continue;
    }
    const int letter = Fold(c);
    if (letter != 'd' && letter != 'm' && letter != 'y') {
      out->push_back(c);
      ++i;
      continue;
    }
    const std::size_t run = RunLength(picture, i);
    i += run;
    if (letter == 'd') {
      if (run <= 2) {
        AppendNumber(day, static_cast<int>(run), out);
      } else if (run <= 4) {
        const int weekday = WeekDayOf(DayNumber(day, month, year)) % 7;  // 0 Sunday
        out->append(run == 3 ? kShortDayNames[static_cast<std::size_t>(weekday)]
                             : kDayNames[static_cast<std::size_t>(weekday)]);
      }
    } else if (letter == 'm') {
      if (run <= 2) {
        AppendNumber(month, static_cast<int>(run), out);
      } else if (run <= 4 && month_named) {
        const auto index = static_cast<std::size_t>(month - 1);
        out->append(run == 3 ? kShortMonthNames[index] : kMonthNames[index]);
      }
    } else if (run == 2) {
      // Adding 100 before the second modulo keeps a negative year in 0 to 99: year -5 gives 95.
      AppendNumber((year % 100 + 100) % 100, 2, out);
    } else if (run == 4) {
      AppendNumber(year, 4, out);
    }
  }
}

void FormatTime(int hour, int minute, int second, std::string* out) {
  const IntlSettings& intl = Intl();
  const bool clock12 = intl.Clock24 == 0;
  const int digits = intl.TimeLeadingZero != 0 ? 2 : 1;
  // On the 12-hour clock 13 writes 1 and 12 writes 0; any hour from 12 up takes PmSuffix at the
  // end.
  AppendNumber(clock12 && hour >= 12 ? hour - 12 : hour, digits, out);
  if (intl.TimeSeparator != '\0') out->push_back(intl.TimeSeparator);
  AppendNumber(minute, digits, out);
  if (second != 0) {
    if (intl.TimeSeparator != '\0') out->push_back(intl.TimeSeparator);
    AppendNumber(second, digits, out);
  }
  if (clock12) out->append(hour > 11 ? intl.PmSuffix : intl.AmSuffix);
}

}  // namespace values
