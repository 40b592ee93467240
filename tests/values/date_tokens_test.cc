/*
 * Checks that text holding exactly one date token, in any case and after leading blanks, is
 * replaced by a date or time and reports true, while any other text is left alone and reports
 * false. ExpandDateTokensAt takes the moment as an argument, so the cases stay fixed;
 * ExpandDateTokens reads the clock instead.
 */
#include "values/date_tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "values_fixture.h"

namespace values {
namespace {

using DateTokensTest = values_testing::ValuesTest;

platform::LocalTime At(int year, int month, int day, int hour = 10, int minute = 5) {
  platform::LocalTime t;
  t.Year = year;
  t.Month = month;
  t.Day = day;
  t.Hour = hour;
  t.Minute = minute;
  return t;
}

struct TokenCase {
  platform::LocalTime Now;
  std::string_view Text;
  bool Replaced;
  std::string_view Expected;
};
// Yesterday and tomorrow cross 29 February, a year end and the eleven days dropped in September
// 1752.
const TokenCase kTokenCases[] = {
    {At(2000, 3, 1), "{Today}", true, "3/1/2000"},
    {At(2000, 3, 1), " \t{yesterday}", true, "2/29/2000"},
    {At(1900, 3, 1), "{Yesterday}", true, "2/28/1900"},
    {At(1999, 12, 31), "{TOMORROW}", true, "1/1/2000"},
    {At(1752, 9, 14), "{Yesterday}", true, "9/2/1752"},  // the calendar change
    {At(1752, 9, 2), "{Tomorrow}", true, "9/14/1752"},
    {At(2000, 3, 1, 12, 30), "{Now}", true, "0:30PM"},
    {At(2000, 3, 1, 0, 7), "{now}", true, "0:7AM"},
    {At(2000, 3, 1), "{Today} ", false, "{Today} "},  // exactly the token, nothing after
    {At(2000, 3, 1), "{Today}x", false, "{Today}x"},
    {At(2000, 3, 1), "Today", false, "Today"},
    {At(2000, 3, 1), "", false, ""},
};

TEST_F(DateTokensTest, Cases) {
  for (const TokenCase& c : kTokenCases) {
    SCOPED_TRACE(c.Text);
    std::string text(c.Text);
    EXPECT_EQ(c.Replaced, ExpandDateTokensAt(c.Now, &text));
    EXPECT_EQ(c.Expected, text);
  }
}

TEST_F(DateTokensTest, TodayIsWrittenByTheShortDatePicture) {
  Intl().ShortDatePicture = "yyyy-MM-dd";
  std::string text = "{Today}";
  ASSERT_TRUE(ExpandDateTokens(&text));
  // The picture yyyy-MM-dd gives ten characters with a dash after the year, whatever today is.
  ASSERT_EQ(10u, text.size());
  EXPECT_EQ('-', text[4]);
}

}  // namespace
}  // namespace values
