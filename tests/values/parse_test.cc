/*
 * Checks the parsers that read dates against a picture, short dates through the settings, clock
 * times and numbers. Dates take a century base for short years. A time must be complete and in
 * range, or parsing fails without touching the output. Numbers are read as far as they go, and
 * text with no number gives 0.
 */
#include "values/parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "values_fixture.h"

namespace values {
namespace {

using ParseTest = values_testing::ValuesTest;

struct DateCase {
  std::string_view Text;
  std::string_view Picture;
  CalendarDate Expected;
};
// The century base 2000 is passed in explicitly. A year of one or two digits is added to the base
// ("5" under yyyy becomes 2005), while three or four digits stay as written. A picture that names
// no element gives day 1, month 1 and the base year.
const DateCase kDateCases[] = {
    {"3/1/05", "M/d/yy", {1, 3, 2005}},      // two digits: this century
    {"3/1", "M/d/yy", {1, 3, 2000}},         // no year: the century's first
    {"3/1/1950", "M/d/yyyy", {1, 3, 1950}},  // four digits stay
    {"3/1/950", "M/d/yyyy", {1, 3, 950}},
    {"3/1/0005", "M/d/yyyy", {1, 3, 5}},  // as a four-digit picture writes year 5
    {"3/1/5", "M/d/yyyy", {1, 3, 2005}},
    {"29/2/2000", "d/M/yyyy", {29, 2, 2000}},
    {"2000-02-29", "yyyy-MM-dd", {29, 2, 2000}},
    {"01.03.2000", "dd.MM.yyyy", {1, 3, 2000}},
    {"1 3 2000 and more", "d M yyyy", {1, 3, 2000}},
    {"5.6", "d.M", {5, 6, 2000}},       // a picture without a year
    {"3//05", "M/d/yy", {0, 3, 2005}},  // an element with no digits reads as 0
    {"3", "M/d/yyyy", {0, 3, 2000}},
    {"", "M/d/yyyy", {0, 0, 2000}},
    {"abc", "M/d/yyyy", {0, 0, 2000}},
    {"3/1/99999999999999", "M/d/yyyy", {1, 3, 99999999}},  // saturates, never overflows
    {"3/1/2000", "", {1, 1, 2000}},
    {"3/1/2000", "//", {1, 1, 2000}},
};

TEST_F(ParseTest, DatesByPicture) {
  for (const DateCase& c : kDateCases) {
    SCOPED_TRACE(std::string(c.Text) + " by " + std::string(c.Picture));
    const CalendarDate date = ParseDateByPicture(c.Text, c.Picture, 2000);
    EXPECT_EQ(c.Expected.Day, date.Day);
    EXPECT_EQ(c.Expected.Month, date.Month);
    EXPECT_EQ(c.Expected.Year, date.Year);
  }
}

TEST_F(ParseTest, ShortDateUsesTheSettingsAndTheCurrentCentury) {
  // Here CenturyBase() supplies the base, so the expected year follows the current century.
  EXPECT_EQ((CalendarDate{1, 3, CenturyBase() + 5}), ParseShortDate("3/1/05"));
  EXPECT_EQ((CalendarDate{1, 3, 1950}), ParseShortDate("3/1/1950"));
  Intl().ShortDatePicture = "dd.MM.yyyy";
  EXPECT_EQ((CalendarDate{3, 1, 1950}), ParseShortDate("03.01.1950"));
}

struct TimeCase {
  std::string_view Text;
  bool Ok;
  ClockTime Expected;
};
// PM adds twelve only to hours below twelve, so "23:00PM" stays 23, while AM turns hour 12 into 0.
// Both ':' and '.' are read as separators, a fourth element is ignored, and a suffix placed before
// the digits fails.
const TimeCase kTimeCases[] = {
    {"12:30", true, {12, 30, 0}},
    {"0:30PM", true, {12, 30, 0}},  // noon as the formatter writes it
    {"12:30PM", true, {12, 30, 0}},
    {"0:30AM", true, {0, 30, 0}},
    {"12:30AM", true, {0, 30, 0}},  // half past midnight
    {"9:5:7AM", true, {9, 5, 7}},
    {"9:05 pm ", true, {21, 5, 0}},
    {"11:59:59PM", true, {23, 59, 59}},
    {"23:00PM", true, {23, 0, 0}},
    {"9.30", true, {9, 30, 0}},
    {"  7", true, {7, 0, 0}},
    {"9:30 tonight", true, {9, 30, 0}},  // a rest that is no suffix is left
    {"1:2:3:4", true, {1, 2, 3}},
    {"", false, {}},
    {"PM", false, {}},
    {"PM 3:00", false, {}},
    {"::", false, {}},
    {"24:00", false, {}},
    {"12:60", false, {}},
    {"1:1:60", false, {}},
    {"99999999999999:1", false, {}},
};

TEST_F(ParseTest, Times) {
  for (const TimeCase& c : kTimeCases) {
    SCOPED_TRACE(c.Text);
    // Filling every field with -1 shows whether a failed parse wrote anything.
    ClockTime time{-1, -1, -1};
    EXPECT_EQ(c.Ok, ParseTime(c.Text, &time));
    if (c.Ok) {
      EXPECT_EQ(c.Expected, time);
    } else {
      EXPECT_EQ((ClockTime{-1, -1, -1}), time);  // untouched on failure
    }
  }
}

TEST_F(ParseTest, EmptyAfternoonSuffixNeverMatches) {
  // With an empty PM suffix, "9:00" must not be taken as an afternoon time.
  Intl().PmSuffix.clear();
  ClockTime time;
  ASSERT_TRUE(ParseTime("9:00", &time));
  EXPECT_EQ(9, time.Hour);
}

struct NumberCase {
  std::string_view Text;
  double Expected;
};
// The currency symbol may stand before or after the sign, and parentheses make the value negative.
// Reading stops at the first character that fits no number, so "1,234" gives 1 and "12abc" gives
// 12.
const NumberCase kNumberCases[] = {
    {"3.5", 3.5},
    {"-3.5", -3.5},
    {"(3.50)", -3.5},
    {"$3.50", 3.5},
    {"-$3.50", -3.5},
    {"$-3.50", -3.5},
    {"+5", 5},
    {" \t12", 12},
    {"1,234", 1},  // thousands separators are not read here
    {".5", 0.5},
    {"5.", 5},
    {"", 0},
    {"abc", 0},
    {"-", 0},
    {"12abc", 12},
    {"0.000001", 0.000001},
};

TEST_F(ParseTest, Numbers) {
  for (const NumberCase& c : kNumberCases) {
    SCOPED_TRACE(c.Text);
    EXPECT_DOUBLE_EQ(c.Expected, ParseNumber(c.Text));
  }
}

TEST_F(ParseTest, NumbersFollowTheSettings) {
  Intl().DecimalSeparator = ',';
  Intl().CurrencySymbol = "EUR";
  EXPECT_DOUBLE_EQ(-3.5, ParseNumber("EUR-3,5"));
  // With ',' as the decimal separator, '.' ends the number, so "3.5" gives 3.
  EXPECT_DOUBLE_EQ(3, ParseNumber("3.5"));
}

TEST_F(ParseTest, EndlessDigitsGiveALargeFiniteNumberOrZero) {
  // A 1 followed by 400 zeros goes past the double range, yet the result must stay finite. A 1
  // placed 401 digits after the point falls below the range and gives 0.
  const std::string huge = "1" + std::string(400, '0');
  EXPECT_TRUE(std::isfinite(ParseNumber(huge)));
  EXPECT_GT(ParseNumber(huge), 1e300);
  EXPECT_EQ(0.0, ParseNumber("0." + std::string(400, '0') + "1"));
}

}  // namespace
}  // namespace values
