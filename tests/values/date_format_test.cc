#include "values/date_format.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "values/number_format.h"
#include "values_fixture.h"

namespace values {
namespace {

using DateFormatTest = values_testing::ValuesTest;

std::string Date(std::string_view picture, int day, int month, int year) {
  std::string out;
  FormatDate(picture, day, month, year, &out);
  return out;
}

struct PictureCase {
  std::string_view Picture;
  int Day, Month, Year;
  std::string_view Expected;
};
constexpr PictureCase kPictureCases[] = {
    {"M/d/yy", 1, 3, 2000, "3/1/00"},
    {"M/d/yyyy", 1, 3, 2000, "3/1/2000"},
    {"dddd,MMMM dd,yyyy", 1, 3, 2000, "Wednesday,March 01,2000"},
    {"ddd d MMM", 4, 7, 2026, "Sat 4 Jly"},     // July is "Jly"
    {"ddddd|MMMMM", 4, 7, 2026, "|"},           // runs longer than four letters write nothing
    {"y|yyy|yyyyy", 4, 7, 2026, "||"},          // and years only take two or four
    {"DD.mm.YYYY", 9, 10, 1752, "09.10.1752"},  // letters without case
    {"yyyy", 1, 1, 5, "0005"},
    {"yy", 1, 1, 2005, "05"},
    {"dddd", 2, 9, 1752, "Wednesday"},  // the calendar change: Wednesday 2 September...
    {"dddd", 14, 9, 1752, "Thursday"},  // ...was followed by Thursday 14 September
    {"dddd", 29, 2, 2000, "Tuesday"},
    {"'Day' d", 1, 3, 2000, "Day 1"},  // quoted text is copied, its letters too
    {"'It''s' d", 1, 3, 2000, "It's 1"},
    {"d 'open", 1, 3, 2000, "1 open"},  // an unclosed quote runs to the end
    {"MMMM", 13, 13, 2000, ""},         // no name for a month out of range
    {"", 1, 3, 2000, ""},
};

TEST_F(DateFormatTest, Pictures) {
  for (const PictureCase& c : kPictureCases) {
    SCOPED_TRACE(c.Picture);
    EXPECT_EQ(c.Expected, Date(c.Picture, c.Day, c.Month, c.Year));
  }
}

TEST_F(DateFormatTest, SortKeyModeWritesYearMonthDay) {
  SetFlags(kViewSortKeys);
  EXPECT_EQ("20000301", Date("dddd,MMMM dd,yyyy", 1, 3, 2000));
  EXPECT_EQ("17520902", Date("M/d/yy", 2, 9, 1752));
}

TEST_F(DateFormatTest, AppendsToWhatIsThere) {
  std::string out = "on ";
  FormatDate("d", 5, 1, 2000, &out);
  EXPECT_EQ("on 5", out);
}

struct TimeCase {
  int Clock24, LeadingZero;
  int Hour, Minute, Second;
  std::string_view Expected;
};
constexpr TimeCase kTimeCases[] = {
    {0, 0, 12, 30, 0, "0:30PM"},  // noon is hour 0 of the afternoon
    {0, 0, 0, 30, 0, "0:30AM"},   // midnight is hour 0 of the morning
    {0, 0, 11, 59, 59, "11:59:59AM"}, {0, 0, 23, 0, 0, "11:0PM"},  {0, 0, 9, 5, 7, "9:5:7AM"},
    {0, 1, 9, 5, 7, "09:05:07AM"},    {0, 1, 12, 0, 0, "00:00PM"}, {1, 0, 12, 30, 0, "12:30"},
    {1, 0, 0, 5, 0, "0:5"},           {1, 1, 0, 5, 9, "00:05:09"}, {1, 1, 23, 59, 0, "23:59"},
};

TEST_F(DateFormatTest, Times) {
  for (const TimeCase& c : kTimeCases) {
    SCOPED_TRACE(c.Expected);
    Intl().Clock24 = c.Clock24;
    Intl().TimeLeadingZero = c.LeadingZero;
    std::string out;
    FormatTime(c.Hour, c.Minute, c.Second, &out);
    EXPECT_EQ(c.Expected, out);
  }
}

TEST_F(DateFormatTest, TimesFollowSeparatorAndSuffixes) {
  Intl().TimeSeparator = '.';
  Intl().AmSuffix = " vorm.";
  Intl().PmSuffix = "pm";
  std::string out;
  FormatTime(14, 15, 16, &out);
  EXPECT_EQ("2.15.16pm", out);
  out.clear();
  FormatTime(8, 0, 0, &out);
  EXPECT_EQ("8.0 vorm.", out);
}

}  // namespace
}  // namespace values
