/*
 * Converts between calendar dates and Julian day numbers, and derives weekdays and century bases
 * from them. DayNumber and DateFromDayNumber both switch from Julian to Gregorian arithmetic at
 * kLastJulianDay. DayNumber clamps its inputs so no input can overflow. Whether a date is valid is
 * checked separately, by IsValidDate with DaysInMonth.
 */
#include "values/day_number.h"

#include <cmath>

#include "platform/system.h"

namespace values {
namespace {

// Month lengths from January to December in a common year; DaysInMonth handles February itself.
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Keeps garbage input from overflowing: a month or day far out of range gives a wrong but
// harmless day number.
std::int64_t Clamp(std::int64_t v, std::int64_t low, std::int64_t high) {
  return v < low ? low : (v > high ? high : v);
}

}  // namespace

int DaysInMonth(int month, int year) {
  if (month < 1 || month > 12) return 0;
  if (month == 2) return IsLeapYear(year) ? 29 : 28;
  return kMonthDays[month - 1];
}

bool IsValidDate(int day, int month, int year) {
  if (year < 0 || year > 9999) return false;
  if (month < 1 || month > 12) return false;
  return day >= 1 && day <= DaysInMonth(month, year);
}

std::uint32_t DayNumber(int day, int month, int year) {
  const std::int64_t d = Clamp(day, -100000, 100000);
  const std::int64_t m = Clamp(month, -100000, 100000);
  const std::int64_t big_y = Clamp(year, -4712, 1000000);
  // Shifts the year so that year -4712 becomes 0. This keeps y non-negative, so the divisions
  // below round down.
  const std::int64_t y = big_y + 4712;
  std::int64_t n = 365 * y + y / 4;
  double f = 30.6 * static_cast<double>(m) - 32.3;
  if (m < 3) {
    f += 2.3;
    // In January and February the year's own leap day has not come yet, so the day counted for it
    // by y / 4 is taken back.
    if (y % 4 == 0) n -= 1;
  }
  n += static_cast<std::int64_t>(std::trunc(f + 1.0)) + d - 1;
  // Example: 1 January 2000 gives 2451558 up to here. That is past kLastJulianDay, c is (2000 -
  // 300 - 1) / 100 = 16, and 12 + 1 days come off, giving 2451545.
  if (n > kLastJulianDay) {
    const std::int64_t c = (big_y - 300 - (m < 3 ? 1 : 0)) / 100;
    n -= static_cast<std::int64_t>(std::trunc(static_cast<double>(c) * 0.75)) + 1;
  }
  return static_cast<std::uint32_t>(Clamp(n, 0, 0xFFFFFFFF));
}

CalendarDate DateFromDayNumber(std::uint32_t day_number) {
  const std::int64_t z = day_number;
  std::int64_t a_big = z;
  // The Gregorian correction is applied only past kLastJulianDay, as in DayNumber. For 2451545, a
  // is 15 and a_big is 2451558. The steps below then give g 6715 and e 14, so day 1, month 1 and
  // year 2000.
  if (z > kLastJulianDay) {
    const auto a =
        static_cast<std::int64_t>(std::trunc((static_cast<double>(z) - 1867216.25) / 36524.25));
    a_big = z + 1 + a - a / 4;
  }
  const std::int64_t b = a_big + 1524;
  const auto g = static_cast<std::int64_t>(std::trunc((static_cast<double>(b) - 122.1) / 365.25));
  const auto h = static_cast<std::int64_t>(std::trunc(365.25 * static_cast<double>(g)));
  const auto e = static_cast<std::int64_t>(std::trunc(static_cast<double>(b - h) / 30.6001));
  CalendarDate date;
  date.Day = static_cast<int>(
      b - h - static_cast<std::int64_t>(std::trunc(30.6001 * static_cast<double>(e))));
  date.Month = static_cast<int>(e < 14 ? e - 1 : e - 13);
  date.Year = static_cast<int>(date.Month > 2 ? g - 4716 : g - 4715);
  return date;
}

// Example: 2451545 mod 7 is 5, which gives 6, a Saturday.
int WeekDayOf(std::uint32_t day_number) { return static_cast<int>(day_number % 7) + 1; }

// For a negative year % keeps the sign, so -150 gives -100.
int CenturyBaseOf(int year) { return year - year % 100; }

int CenturyBase() { return CenturyBaseOf(platform::Now().Year); }

}  // namespace values
