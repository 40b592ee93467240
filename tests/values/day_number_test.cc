#include "values/day_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace values {
namespace {

struct DayCase {
  int Day, Month, Year;
  std::uint32_t Number;
};
constexpr DayCase kDayCases[] = {
    {1, 1, 1, 1721424},                             // Julian calendar
    {4, 10, 1582, 2299160},                         // still Julian here: the change came in 1752
    {29, 2, 1752, 2361035},                         // a Julian leap day
    {1, 3, 1752, 2361036},  {2, 9, 1752, 2361221},  // last Julian day...
    {14, 9, 1752, 2361222},  // ...and the next day is the first Gregorian one
    {1, 1, 1753, 2361331},  {28, 2, 1900, 2415079},  // 1900 has no 29 February
    {1, 3, 1900, 2415080},  {31, 12, 1999, 2451544}, {1, 1, 2000, 2451545},
    {29, 2, 2000, 2451604}, {1, 3, 2000, 2451605},   {31, 12, 9999, 5373484},
};

TEST(DayNumber, KnownDays) {
  for (const DayCase& c : kDayCases) {
    SCOPED_TRACE(std::to_string(c.Year) + "-" + std::to_string(c.Month) + "-" +
                 std::to_string(c.Day));
    EXPECT_EQ(c.Number, DayNumber(c.Day, c.Month, c.Year));
    EXPECT_EQ((CalendarDate{c.Day, c.Month, c.Year}), DateFromDayNumber(c.Number));
  }
}

// Walks the real calendar from 1 January 1 to 31 December 9999 (Julian leap years up to 1752, the
// eleven days of September 1752 left out): every date is one day after the one before it, and
// converts back to itself.
TEST(DayNumber, EveryDayFollowsTheLastAndConvertsBack) {
  CalendarDate date{1, 1, 1};
  std::uint32_t expected = DayNumber(1, 1, 1);
  int failures = 0;
  while (date.Year <= 9999 && failures < 5) {
    const std::uint32_t n = DayNumber(date.Day, date.Month, date.Year);
    const CalendarDate back = DateFromDayNumber(n);
    if (n != expected || !(back == date)) {
      ADD_FAILURE() << date.Year << "-" << date.Month << "-" << date.Day << ": " << n
                    << " expected " << expected << ", back " << back.Year << "-" << back.Month
                    << "-" << back.Day;
      ++failures;
    }
    ++expected;
    const bool julian = date.Year < 1752 || (date.Year == 1752 && date.Month < 9);
    const bool leap = julian ? date.Year % 4 == 0
                             : (date.Year % 4 == 0 && date.Year % 100 != 0) || date.Year % 400 == 0;
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int length = date.Month == 2 && leap ? 29 : kDays[date.Month - 1];
    if (date.Year == 1752 && date.Month == 9 && date.Day == 2) {
      date.Day = 14;
    } else if (++date.Day > length) {
      date.Day = 1;
      if (++date.Month > 12) {
        date.Month = 1;
        ++date.Year;
      }
    }
  }
}

TEST(DayNumber, WeekDays) {
  EXPECT_EQ(3, WeekDayOf(DayNumber(1, 3, 2000)));    // Wednesday
  EXPECT_EQ(3, WeekDayOf(DayNumber(2, 9, 1752)));    // Wednesday...
  EXPECT_EQ(4, WeekDayOf(DayNumber(14, 9, 1752)));   // ...then Thursday
  EXPECT_EQ(6, WeekDayOf(DayNumber(12, 12, 2026)));  // Saturday
  EXPECT_EQ(7, WeekDayOf(DayNumber(13, 12, 2026)));  // Sunday
}

// Garbage in gives some number without fault (the sanitizer build catches an overflow on the
// way), and every day number, garbage or not, comes back as a date whose month and day exist.
void ExpectCalendarShape(std::uint32_t number) {
  SCOPED_TRACE(number);
  const CalendarDate date = DateFromDayNumber(number);
  EXPECT_GE(date.Month, 1);
  EXPECT_LE(date.Month, 12);
  EXPECT_GE(date.Day, 1);
  EXPECT_LE(date.Day, 31);
}

TEST(DayNumber, GarbageGivesSomeNumberWithoutFault) {
  const int extremes[] = {-2147483647 - 1, -1, 0, 13, 2147483647};
  for (int a : extremes) {
    for (int b : extremes) {
      ExpectCalendarShape(DayNumber(a, b, a));
      ExpectCalendarShape(DayNumber(b, a, b));
    }
  }
  for (std::uint32_t n : {0u, 1u, kLastJulianDay, kLastJulianDay + 1, 0xFFFFFFFFu}) {
    ExpectCalendarShape(n);
  }
  EXPECT_EQ((CalendarDate{1, 1, -4712}), DateFromDayNumber(0));  // the epoch of day numbers
}

struct ValidCase {
  int Day, Month, Year;
  bool Valid;
};
constexpr ValidCase kValidCases[] = {
    {29, 2, 1900, false}, {29, 2, 2000, true},  {29, 2, 2004, true},  {29, 2, 2100, false},
    {28, 2, 2100, true},  {31, 4, 2000, false}, {30, 4, 2000, true},  {31, 12, 2000, true},
    {0, 1, 2000, false},  {32, 1, 2000, false}, {1, 0, 2000, false},  {1, 13, 2000, false},
    {1, 1, 0, true},      {31, 12, 9999, true}, {1, 1, 10000, false}, {1, 1, -1, false},
};

TEST(IsValidDate, Cases) {
  for (const ValidCase& c : kValidCases) {
    SCOPED_TRACE(std::to_string(c.Year) + "-" + std::to_string(c.Month) + "-" +
                 std::to_string(c.Day));
    EXPECT_EQ(c.Valid, IsValidDate(c.Day, c.Month, c.Year));
  }
}

TEST(CenturyBase, DropsTheLastTwoDigits) {
  EXPECT_EQ(2000, CenturyBaseOf(2026));
  EXPECT_EQ(2000, CenturyBaseOf(2000));
  EXPECT_EQ(1900, CenturyBaseOf(1999));
  EXPECT_EQ(0, CenturyBase() % 100);
  EXPECT_GE(CenturyBase(), 2000);
}

}  // namespace
}  // namespace values
