// Calendar dates and day numbers. A day number is the Julian day number: dates up to
// 2 September 1752 (day 2361221) are Julian, from 14 September 1752 (day 2361222) Gregorian.
// Day numbers order dates and step them by days; weekdays come from them (day number mod 7 == 0
// is a Monday).
#pragma once

#include <cstdint>

namespace values {

struct CalendarDate {
  int Day = 1;
  int Month = 1;
  int Year = 0;
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

inline constexpr std::uint32_t kLastJulianDay = 2361221;  // 2 September 1752

// Year 0 to 9999, month 1 to 12, day 1 to the month's length; February has 29 days when the year
// is divisible by 4 and not by 100, or by 400 (the Gregorian rule, for every year).
[[nodiscard]] bool IsValidDate(int day, int month, int year);
// Days of `month` (1 to 12) in `year`; 0 for another month.
[[nodiscard]] int DaysInMonth(int month, int year);

// The day number of a date. Meaningful for valid dates; any other input gives some number
// without fault. The eleven days dropped in September 1752 have no day numbers of their own.
[[nodiscard]] std::uint32_t DayNumber(int day, int month, int year);
[[nodiscard]] CalendarDate DateFromDayNumber(std::uint32_t day_number);

// 1 for Monday to 7 for Sunday.
[[nodiscard]] int WeekDayOf(std::uint32_t day_number);

// The current year with its last two digits set to 0 (2000 for 2026); two-digit years are read
// in that century.
[[nodiscard]] int CenturyBase();
[[nodiscard]] int CenturyBaseOf(int year);

}  // namespace values
