/*
 * Checks the value keys an index holds. ClassifyTerm decides what kind of value a text is,
 * EncodeValueKey turns text into a length byte, a payload and a two-byte qualifier, and
 * DecodeValueKey turns a key back into display text. Dates, times, numbers, currency and integers
 * have three-byte payloads, while words, record types and record names keep their text. The main
 * promise under test is the round trip: decoding a key and encoding its text again gives the same
 * key under any settings. Random text must never make a key that decodes to something else.
 */
#include "values/value_key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "app/activity_log.h"
#include "values/day_number.h"
#include "values/number_format.h"
#include "values_fixture.h"

namespace values {
namespace {

using ValueKeyTest = values_testing::ValuesTest;

// A key as the index holds it: length byte, payload, qualifier low byte first.
std::string Key(std::string_view payload, std::uint16_t qualifier = 0) {
  // The length byte counts the payload plus the two qualifier bytes, so "abc" gives 5.
  std::string key(1, static_cast<char>(payload.size() + 2));
  key.append(payload);
  key.push_back(static_cast<char>(qualifier & 0xFF));
  key.push_back(static_cast<char>(qualifier >> 8));
  return key;
}

// The three bytes are stored most significant first.
std::string Bytes3(std::uint32_t v) {
  return {static_cast<char>(v >> 16), static_cast<char>((v >> 8) & 0xFF),
          static_cast<char>(v & 0xFF)};
}

std::uint32_t DateValue(int day, int month, int year) {
  // A date is packed as year*512 + month*32 + day. For example, 1 March 2000 gives 1024000 + 96 +
  // 1 = 1024097. Year 9999 still fits in three bytes.
  return static_cast<std::uint32_t>(year * 512 + month * 32 + day);
}

struct ClassifyCase {
  std::string_view Text;
  int Kind;
};
// A slash makes a date and a colon makes a time. A decimal separator makes a number, and the
// currency symbol before the first blank makes currency. A bare run of digits, a lone sign, or any
// letter leaves the text a word. A leading ':' or '!' needs an identifier of bounded length to
// make a type or a name. Braced tokens classify as dates or as a time.
constexpr ClassifyCase kClassifyCases[] = {
    {"1/2/99", kKindDate},
    {"12:30", kKindTime},
    {"3.5", kKindNumber},
    {"$5", kKindCurrency},
    {"1999", kKindText},  // a plain run of digits is a word
    {"-5", kKindText},    // so is a single sign without a decimal separator
    {"-5.5", kKindNumber},
    {"-1/2/99", kKindNumber},
    {"1.2.3", kKindNumber},
    {"$1,000", kKindCurrency},
    {"3.50$", kKindCurrency},
    {"$5 more", kKindCurrency},
    {"5 $", kKindText},      // the symbol counts only before the first blank
    {"12:30PM", kKindText},  // letters make it a word
    {"e-mail", kKindText},
    {"a.b.c", kKindText},
    {"hello", kKindText},
    {"  \t12:30", kKindTime},
    {"", kKindNone},
    {" \t ", kKindNone},
    {":Letter", kKindType},
    {":_a1", kKindType},
    {"!Smith", kKindName},
    {"!Smith and more", kKindName},
    {":", kKindNone},
    {"!", kKindNone},
    {":1abc", kKindNone},
    {":a-b", kKindNone},
    {":abcdefghijabcdefghijabcdefghij1", kKindType},   // 31 characters
    {"!abcdefghijabcdefghijabcdefghij12", kKindNone},  // 32
    {"{Today}", kKindDate},
    {"{YESTERDAY}", kKindDate},
    {"{tomorrow} ", kKindDate},
    {"{Now}", kKindTime},
    {"{Nowhere}", kKindText},
};

TEST_F(ValueKeyTest, Classify) {
  for (const ClassifyCase& c : kClassifyCases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(c.Kind, ClassifyTerm(table_, c.Text));
  }
}

TEST_F(ValueKeyTest, ClassifyFollowsTheTableAndTheSettings) {
  // Giving '/' a letter's table value turns the date into a word. The settings then change the
  // time, decimal and currency characters, after which "$" no longer marks currency.
  CharValueTable slash_is_a_letter = table_;
  slash_is_a_letter.Values['/'] = 30;
  EXPECT_EQ(kKindText, ClassifyTerm(slash_is_a_letter, "1/2/99"));
  Intl().TimeSeparator = '.';
  Intl().DecimalSeparator = ',';
  Intl().CurrencySymbol = "EUR";
  EXPECT_EQ(kKindTime, ClassifyTerm(table_, "12.30"));
  EXPECT_EQ(kKindNumber, ClassifyTerm(table_, "3,5"));
  EXPECT_EQ(kKindCurrency, ClassifyTerm(table_, "EUR5,00"));
  EXPECT_EQ(kKindText, ClassifyTerm(table_, "$5"));
}

struct EncodeCase {
  std::string Text;
  int Kind;  // asked for
  int Result;
  std::string Payload;
};
// Numbers store hundredths, with kValueSignBit for the sign. The whole part caps at 83500, so
// "100000" gives 8350000, and "1,234,567.89" keeps its .89 as 8350089. Integers cap at 0x7FFFFF
// and drop any fraction. Time payloads are the hour, minute and second bytes. Asking for a kind
// the text does not fit gives kKindNone, and so does any kind outside the table (8 or -2).
const EncodeCase kEncodeCases[] = {
    // numbers: hundredths, the whole part capped at 83,500, further fraction digits dropped
    {"12,345.67", kKindNumber, kKindNumber, Bytes3(1234567)},
    {"100000", kKindNumber, kKindNumber, Bytes3(8350000)},
    {"1,234,567.89", kKindNumber, kKindNumber, Bytes3(8350089)},
    {"83500.99", kKindNumber, kKindNumber, Bytes3(8350099)},
    {"5.678", kKindNumber, kKindNumber, Bytes3(567)},
    {".5", kKindNumber, kKindNumber, Bytes3(50)},
    {"-5", kKindNumber, kKindNumber, Bytes3(0x800000 | 500)},
    {"+ 5", kKindNumber, kKindNumber, Bytes3(500)},
    {"-0", kKindNumber, kKindNumber, Bytes3(0)},  // one key for zero
    {"3.5", kKindNone, kKindNumber, Bytes3(350)},
    {"abc", kKindNumber, kKindNone, ""},
    {"-", kKindNumber, kKindNone, ""},
    {"$5", kKindNumber, kKindNone, ""},
    // currency
    {"$5", kKindNone, kKindCurrency, Bytes3(500)},
    {"($3.50)", kKindCurrency, kKindCurrency, Bytes3(0x800000 | 350)},
    {"-$3.50", kKindCurrency, kKindCurrency, Bytes3(0x800000 | 350)},
    {"$-3.50", kKindCurrency, kKindCurrency, Bytes3(0x800000 | 350)},
    {"3.50$", kKindCurrency, kKindCurrency, Bytes3(350)},
    {"$1,000,000", kKindCurrency, kKindCurrency, Bytes3(8350000)},
    {"$", kKindCurrency, kKindNone, ""},
    // integers
    {"8388608", kKindInteger, kKindInteger, Bytes3(0x7FFFFF)},
    {"99999999999999999999", kKindInteger, kKindInteger, Bytes3(0x7FFFFF)},
    {"-1,000", kKindInteger, kKindInteger, Bytes3(0x800000 | 1000)},
    {"12.7", kKindInteger, kKindInteger, Bytes3(12)},
    {"x", kKindInteger, kKindNone, ""},
    // dates by the short date picture
    {"3/1/2000", kKindDate, kKindDate, Bytes3(DateValue(1, 3, 2000))},
    {"1/2/1999", kKindNone, kKindDate, Bytes3(DateValue(2, 1, 1999))},
    {"2/29/2000", kKindDate, kKindDate, Bytes3(DateValue(29, 2, 2000))},
    {"2/29/1900", kKindDate, kKindNone, ""},
    {"9/2/1752", kKindDate, kKindDate, Bytes3(DateValue(2, 9, 1752))},
    {"12/31/9999", kKindDate, kKindDate, Bytes3(DateValue(31, 12, 9999))},
    {"3//2000", kKindDate, kKindNone, ""},
    {"{Today}", kKindNone, kKindNone, ""},  // tokens are expanded before, never here
    // times
    {"12:30", kKindNone, kKindTime, std::string("\x0C\x1E\x00", 3)},
    {"0:30PM", kKindTime, kKindTime, std::string("\x0C\x1E\x00", 3)},
    {"23:59:59", kKindTime, kKindTime, std::string("\x17\x3B\x3B", 3)},
    {"25:00", kKindTime, kKindNone, ""},
    {"later", kKindTime, kKindNone, ""},
    // words, record types and record names
    {"Hello world", kKindText, kKindText, "Hello"},
    {"  R\xE9sum\xE9!", kKindNone, kKindText, "R\xE9sum\xE9"},
    {std::string(70, 'a'), kKindText, kKindText, std::string(66, 'a')},
    {"...", kKindText, kKindNone, ""},
    {":Letter", kKindNone, kKindType, "Letter"},
    {"Letter", kKindType, kKindType, "Letter"},
    {"!Smith", kKindName, kKindName, "Smith"},
    {":Smith", kKindName, kKindNone, ""},
    // nothing to encode
    {"", kKindNone, kKindNone, ""},
    {" \t", kKindDate, kKindNone, ""},
    {"5", 8, kKindNone, ""},
    {"5", -2, kKindNone, ""},
};

TEST_F(ValueKeyTest, Encode) {
  for (const EncodeCase& c : kEncodeCases) {
    SCOPED_TRACE(c.Text + " as " + std::to_string(c.Kind));
    // Starting from "stale" shows that the key is emptied when nothing is made.
    std::string key = "stale";
    EXPECT_EQ(c.Result, EncodeValueKey(table_, c.Text, 0, c.Kind, &key));
    EXPECT_EQ(c.Result == kKindNone ? std::string() : Key(c.Payload), key);
  }
}

TEST_F(ValueKeyTest, QualifierFollowsThePayloadLowByteFirst) {
  std::string key;
  ASSERT_EQ(kKindText, EncodeValueKey(table_, "abc", 0x1234, kKindText, &key));
  // The literal is split because a hex escape takes every hex digit that follows, and "\x05abc"
  // would read as a single escape.
  EXPECT_EQ(std::string("\x05"
                        "abc\x34\x12"),
            key);
}

TEST_F(ValueKeyTest, TwoDigitYearsAreReadInTheCurrentCentury) {
  Intl().ShortDatePicture = "M/d/yy";
  std::string key;
  ASSERT_EQ(kKindDate, EncodeValueKey(table_, "3/1/05", 0, kKindNone, &key));
  // A two-digit year under a short picture is read in the current century.
  EXPECT_EQ(Key(Bytes3(DateValue(1, 3, CenturyBase() + 5))), key);
}

TEST_F(ValueKeyTest, NumbersFollowTheSeparatorsOfTheSettings) {
  Intl().DecimalSeparator = ',';
  Intl().ThousandSeparator = '.';
  std::string key;
  // With '.' as the thousands separator and ',' as the decimal separator, "1.234,5" reads as
  // 1234.50.
  ASSERT_EQ(kKindNumber, EncodeValueKey(table_, "1.234,5", 0, kKindNumber, &key));
  EXPECT_EQ(Key(Bytes3(123450)), key);
}

struct DecodeCase {
  std::string Key;
  int Kind;
  std::string_view Text;
};
// Decoding writes text in the current settings. Times use 12-hour form with hour 0 for both noon
// and midnight. A zero number shows as empty text whether or not its sign bit is set. Types get
// ':' and names get '!' in front, and the qualifier does not show.
const DecodeCase kDecodeCases[] = {
    {Key(Bytes3(DateValue(1, 3, 2000))), kKindDate, "3/1/2000"},
    {Key(Bytes3(DateValue(14, 9, 1752))), kKindDate, "9/14/1752"},
    {Key(std::string("\x0C\x1E\x00", 3)), kKindTime, "0:30PM"},
    {Key(std::string("\x00\x1E\x00", 3)), kKindTime, "0:30AM"},
    {Key(Bytes3(1234567)), kKindNumber, "12345.67"},
    {Key(Bytes3(0x800000 | 500)), kKindNumber, "-5"},
    {Key(Bytes3(0)), kKindNumber, ""},
    {Key(Bytes3(0x800000)), kKindNumber, ""},
    {Key(Bytes3(0x800000 | 350)), kKindCurrency, "($3.50)"},
    {Key(Bytes3(0x800000 | 1000)), kKindInteger, "-1000"},
    {Key(Bytes3(0x7FFFFF)), kKindInteger, "8388607"},
    {Key("Hello", 7), kKindText, "Hello"},
    {Key("Letter"), kKindType, ":Letter"},
    {Key("Smith"), kKindName, "!Smith"},
};

TEST_F(ValueKeyTest, Decode) {
  for (const DecodeCase& c : kDecodeCases) {
    SCOPED_TRACE(c.Text);
    std::string text = "stale";
    ASSERT_TRUE(DecodeValueKey(table_, c.Key, c.Kind, &text));
    EXPECT_EQ(c.Text, text);
  }
}

TEST_F(ValueKeyTest, DamagedKeysAreRefused) {
  // Keys are refused when their length byte disagrees with their size, or when a fixed-width kind
  // has a payload other than three bytes. Dates and times out of range are refused, as are numbers
  // and currency beyond 83500.99 and kinds outside the table.
  const DecodeCase bad[] = {
      {"", kKindText, ""},
      {std::string("\x02", 1), kKindText, ""},          // cut short
      {Key("abc") + "x", kKindText, ""},                // longer than its length byte says
      {Key("abc").substr(0, 4), kKindText, ""},         // shorter
      {std::string("\x01\x00\x00", 3), kKindText, ""},  // length below the qualifier
      {Key("ab"), kKindDate, ""},                       // fixed payloads are three bytes
      {Key("abcd"), kKindNumber, ""},
      {Key(Bytes3(DateValue(1, 13, 2000))), kKindDate, ""},
      {Key(Bytes3(DateValue(30, 2, 2000))), kKindDate, ""},
      {Key(std::string("\x18\x00\x00", 3)), kKindTime, ""},
      {Key(std::string("\x00\x3C\x00", 3)), kKindTime, ""},
      {Key(Bytes3(0x7FFFFF)), kKindCurrency, ""},  // beyond the cap: no text gives it
      {Key(Bytes3(8350100)), kKindNumber, ""},
      {Key("abc"), 8, ""},
      {Key("abc"), kKindNone, ""},
  };
  for (const DecodeCase& c : bad) {
    SCOPED_TRACE(std::to_string(c.Key.size()) + " bytes as " + std::to_string(c.Kind));
    std::string text = "untouched";
    EXPECT_FALSE(DecodeValueKey(table_, c.Key, c.Kind, &text));
    EXPECT_EQ("untouched", text);
  }
}

struct RoundTripCase {
  std::string_view Text;
  int Kind;
};
constexpr RoundTripCase kRoundTrips[] = {
    {"3/1/2000", kKindDate},    {"2/29/2000", kKindDate},  {"9/2/1752", kKindDate},
    {"9/14/1752", kKindDate},   {"1/1/1", kKindDate},      {"12/31/9999", kKindDate},
    {"3/1/1950", kKindDate},    {"12:30", kKindTime},      {"0:00", kKindTime},
    {"0:30AM", kKindTime},      {"11:59:59PM", kKindTime}, {"1,234,567.89", kKindNumber},
    {"-0.01", kKindNumber},     {"-5", kKindNumber},       {"0.5", kKindNumber},
    {"($3.50)", kKindCurrency}, {"$0", kKindCurrency},     {"-$83,500.99", kKindCurrency},
    {"-8388607", kKindInteger}, {"1", kKindInteger},       {"Word", kKindText},
    {":Type", kKindType},       {"!Name", kKindName},
};

// key -> text -> key gives the same key, whatever the settings say about how values look.
TEST_F(ValueKeyTest, KeysSurviveTheirDisplayText) {
  struct Settings {
    int Position, Negative, Clock24, TimeZero, LeadingZero;
    std::uint32_t Flags;
  };
  // Four mixes of currency position, negative style, 24-hour clock, leading zeros and view flags
  // are tried. The qualifier 9 must survive the round trip as well.
  const Settings variants[] = {{0, 0, 0, 0, 0, 0},
                               {3, 1, 1, 1, 1, kViewJustifyNumbers | kViewAlwaysFraction},
                               {1, 4, 0, 1, 0, kViewAlwaysFraction},
                               {2, 2, 1, 0, 1, 0}};
  for (const Settings& s : variants) {
    Intl().CurrencyPosition = s.Position;
    Intl().NegativeCurrency = s.Negative;
    Intl().Clock24 = s.Clock24;
    Intl().TimeLeadingZero = s.TimeZero;
    Intl().LeadingZero = s.LeadingZero;
    SetFlags(s.Flags);
    for (const RoundTripCase& c : kRoundTrips) {
      SCOPED_TRACE(std::string(c.Text) + " with currency position " + std::to_string(s.Position));
      std::string key;
      ASSERT_EQ(c.Kind, EncodeValueKey(table_, c.Text, 9, c.Kind, &key));
      std::string text;
      ASSERT_TRUE(DecodeValueKey(table_, key, c.Kind, &text));
      std::string again;
      EXPECT_EQ(c.Kind, EncodeValueKey(table_, text, 9, c.Kind, &again)) << text;
      EXPECT_EQ(key, again) << text;
    }
  }
}

// Every time of day, and a sweep over the number, integer and date ranges.
TEST_F(ValueKeyTest, EveryKindOfPayloadSurvivesItsText) {
  const auto check = [&](const std::string& payload, int kind) {
    const std::string key = Key(payload);
    std::string text;
    ASSERT_TRUE(DecodeValueKey(table_, key, kind, &text));
    std::string again;
    ASSERT_EQ(kind, EncodeValueKey(table_, text, 0, kind, &again)) << text;
    ASSERT_EQ(key, again) << text;
  };
  // Every hour and minute pair is visited, with seconds stepping by 7.
  for (int h = 0; h < 24; ++h) {
    for (int m = 0; m < 60; ++m) {
      for (int s = 0; s < 60; s += 7) {
        check({static_cast<char>(h), static_cast<char>(m), static_cast<char>(s)}, kKindTime);
      }
    }
  }
  // Steps of 997 and 1009 sample the number and integer ranges up to their caps, each value both
  // with and without the sign bit.
  for (std::uint32_t v = 1; v <= kMaxHundredths; v += 997) {
    check(Bytes3(v), kKindNumber);
    check(Bytes3(v | kValueSignBit), kKindNumber);
    check(Bytes3(v), kKindCurrency);
    check(Bytes3(v | kValueSignBit), kKindCurrency);
  }
  for (std::uint32_t v = 1; v <= kMaxIntegerMagnitude; v += 1009) {
    check(Bytes3(v), kKindInteger);
    check(Bytes3(v | kValueSignBit), kKindInteger);
  }
  // Day numbers run from 1/1/1 to 31/12/9999 in steps of 13, and dates that IsValidDate refuses
  // are skipped.
  for (std::uint32_t n = DayNumber(1, 1, 1); n <= DayNumber(31, 12, 9999); n += 13) {
    const CalendarDate d = DateFromDayNumber(n);
    if (!IsValidDate(d.Day, d.Month, d.Year)) continue;  // Julian leap days such as 29/2/1700
    check(Bytes3(DateValue(d.Day, d.Month, d.Year)), kKindDate);
  }
}

// Whatever text comes in, a key that is made decodes, and its text encodes to the same key
// again: garbage never yields a key that stands for something else.
TEST_F(ValueKeyTest, GarbageNeverMakesAMisleadingKey) {
  constexpr std::string_view kAlphabet = "0123456789/:.,$-+() aPMpm{}!_\t\xE9\xFF\x01";
  // The fixed seed gives the same 20000 texts on every run. The alphabet mixes digits, separators,
  // suffix letters, token braces and a few bytes outside ASCII.
  std::mt19937 random(12345);
  int made_of_kind[kKindCount] = {};
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const auto length = random() % 14;
    for (std::uint32_t i = 0; i < length; ++i)
      text.push_back(kAlphabet[random() % kAlphabet.size()]);
    // Every kind index from -1 upward is asked for, and whenever the asked kind is not kKindNone
    // the kind made must equal it.
    for (int kind = -1; kind < kKindCount; ++kind) {
      std::string key;
      const int made = EncodeValueKey(table_, text, 0, kind, &key);
      if (made == kKindNone) {
        EXPECT_TRUE(key.empty());
        continue;
      }
      ASSERT_TRUE(kind == kKindNone || made == kind);
      ++made_of_kind[made];
      std::string shown;
      ASSERT_TRUE(DecodeValueKey(table_, key, made, &shown)) << text;
      if (shown.empty()) continue;  // zero shows as empty text
      std::string again;
      EXPECT_EQ(made, EncodeValueKey(table_, shown, 0, made, &again)) << text << " -> " << shown;
      EXPECT_EQ(key, again) << text << " -> " << shown;
    }
  }
  for (int kind = 0; kind < kKindCount; ++kind) {
    // Each kind must be made more than 100 times, so that the round trip is tested on every kind
    // and not only the common ones.
    EXPECT_GT(made_of_kind[kind], 100) << "the texts reach kind " << kind;
  }
}

TEST_F(ValueKeyTest, SignedPayloadValues) {
  // The payload is read as a sign bit and a magnitude, so the sign bit with 500 gives -500. A
  // two-byte payload fails and leaves the previous value in place.
  std::int32_t value = 99;
  ASSERT_TRUE(SignedPayloadValue(Bytes3(0x800000 | 500), &value));
  EXPECT_EQ(-500, value);
  ASSERT_TRUE(SignedPayloadValue(Bytes3(0x7FFFFF), &value));
  EXPECT_EQ(8388607, value);
  EXPECT_FALSE(SignedPayloadValue("ab", &value));
  EXPECT_EQ(8388607, value);
}

TEST_F(ValueKeyTest, KindNames) {
  const std::string_view names[] = {"(text)",     "(date)", "(time)", "(number)",
                                    "(currency)", "(type)", "(name)", "(integer)"};
  // Names and kinds map both ways. ValueKindByName ignores case, and ValueKindName gives empty
  // text outside the table.
  for (int kind = 0; kind < kKindCount; ++kind) {
    SCOPED_TRACE(names[kind]);
    EXPECT_EQ(kind, ValueKindByName(names[kind]));
    EXPECT_EQ(names[kind], ValueKindName(kind));
  }
  EXPECT_EQ(kKindNumber, ValueKindByName("(NUMBER)"));
  EXPECT_EQ("", ValueKindName(8));
  EXPECT_EQ("", ValueKindName(-1));
}

TEST_F(ValueKeyTest, UnknownKindNameIsLogged) {
  // The window log is started so that the unknown names can be counted: each adds one line, and
  // the last line carries "0116". LogOff and LogClear stop and empty the log afterwards.
  app::StartWindowLog();
  const std::size_t before = app::ActivityLog().WindowLines.size();
  EXPECT_EQ(kKindNone, ValueKindByName("(money)"));
  EXPECT_EQ(kKindNone, ValueKindByName("number"));
  const auto& lines = app::ActivityLog().WindowLines;
  ASSERT_EQ(before + 2, lines.size());
  EXPECT_NE(std::string::npos, lines.back().find("0116"));
  app::LogOff();
  app::LogClear();
}

}  // namespace
}  // namespace values
