/*
 * Checks the text that FormatNumber, FormatCurrency and FormatInteger write for a value under the
 * view flags and Intl settings the fixture sets. Besides plain output, the functions produce
 * justified text and sort-key text, and sort keys must compare as strings in the same order as the
 * values. Tables give the expected string for each value and flag set. Further tests cover the
 * separators and symbols from the settings, non-finite input and ordering.
 */
#include "values/number_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "values_fixture.h"

namespace values {
namespace {

using NumberFormatTest = values_testing::ValuesTest;

constexpr std::uint32_t kJustify = kViewJustifyNumbers;
constexpr std::uint32_t kFraction = kViewAlwaysFraction;
constexpr std::uint32_t kSort = kViewSortKeys;

struct NumberCase {
  double Value;
  std::uint32_t Flags;
  int LeadingZero;
  std::string_view Expected;
};
// For sort keys, a positive value gets "_" and its whole part zero-padded to seven digits. A
// negative value gets "-" and its complement from 83500.99: -5 gives 83500.99 - 5 = 83495.99,
// written "-0083495.99", and -83500 leaves 0.99 with an empty whole part, "-.99". Justified text
// pads the whole part to seven places after a sign position, which is a blank for 5 and "-" for
// -5.25. In the last case the sort key takes precedence over justification.
constexpr NumberCase kNumberCases[] = {
    {0, 0, 0, ""},  // zero is empty text
    {0.5, 0, 0, ".50"},
    {-1234.5, 0, 0, "-1234.50"},
    {5, 0, 0, "5"},
    {1234.567, 0, 0, "1234.56"},  // hundredths are cut, not rounded
    {0.29, 0, 0, ".29"},          // 0.29 * 100 is 28.999...; the small addend keeps it 29
    {1.15, 0, 0, "1.15"},
    {0.004, 0, 0, ""},
    {-0.004, 0, 0, ""},  // no sign in front of nothing
    {123456789.5, 0, 0, "123456789.50"},
    {0, 0, 1, "0"},
    {0.5, 0, 1, "0.50"},
    {5, kFraction, 0, "5.00"},
    {0, kFraction, 0, ".00"},
    {5, kJustify, 0, "       5"},
    {-5.25, kJustify, 0, "-      5.25"},
    {5, kSort, 0, "_0000005"},
    {-5, kSort, 0, "-0083495.99"},
    {0, kSort, 0, "_"},
    {0.5, kSort, 0, "_.50"},
    {-0.5, kSort, 0, "-0083500.49"},
    {-83500, kSort, 0, "-.99"},
    {-99999, kSort, 0, "-.99"},  // beyond the key range the text saturates, never wraps
    {5, kSort | kJustify, 0, "_0000005"},
};

TEST_F(NumberFormatTest, Numbers) {
  for (const NumberCase& c : kNumberCases) {
    SCOPED_TRACE(std::to_string(c.Value) + " flags " + std::to_string(c.Flags));
    SetFlags(c.Flags);
    Intl().LeadingZero = c.LeadingZero;
    std::string out;
    FormatNumber(c.Value, &out);
    EXPECT_EQ(c.Expected, out);
  }
}

TEST_F(NumberFormatTest, DecimalSeparatorOfTheSettings) {
  Intl().DecimalSeparator = ',';
  std::string out;
  FormatNumber(-3.5, &out);
  EXPECT_EQ("-3,50", out);
}

TEST_F(NumberFormatTest, NonFiniteValuesDoNotFault) {
  const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), 1e300, -1e300};
  // Each flag set is tried with NaN, both infinities and values far beyond the sort-key range.
  // Only the output length is checked, not its content.
  for (std::uint32_t flags : {0u, kSort, kJustify | kFraction}) {
    SetFlags(flags);
    for (double v : values) {
      std::string out;
      FormatNumber(v, &out);
      FormatCurrency(v, &out);
      EXPECT_LT(out.size(), 64u);
    }
  }
}

// Sort-key texts order as the values do: negative before positive, larger magnitudes of
// negative values first.
TEST_F(NumberFormatTest, SortKeysOrderAsTheValues) {
  SetFlags(kSort);
  // The list reaches both ends of the sort-key range, -83500.99 and 83500.99, and steps by
  // hundredths around zero.
  const double ascending[] = {-83500.99, -83500, -1234.5, -5.99, -5.5, -5,  -0.5,   -0.01,
                              0,         0.01,   0.5,     5,     5.01, 5.5, 1234.5, 83500.99};
  std::vector<std::string> texts;
  for (double v : ascending) {
    std::string out;
    FormatNumber(v, &out);
    texts.push_back(out);
  }
  for (std::size_t i = 1; i < texts.size(); ++i) {
    EXPECT_LT(texts[i - 1], texts[i]) << ascending[i - 1] << " and " << ascending[i];
  }
  std::vector<std::string> currency;
  for (double v : ascending) {
    std::string out;
    FormatCurrency(v, &out);
    currency.push_back(out);
  }
  // Sort keys carry no currency symbol, so currency keys equal the number keys.
  EXPECT_EQ(texts, currency);
}

struct CurrencyCase {
  double Value;
  int Position, Negative;
  std::uint32_t Flags;
  std::string_view Expected;
};
// Position sets where the symbol goes: 0 before, 1 after, 2 before with a blank, and 3 after with
// a blank. Negative sets how the sign shows; in these cases 0 and 4 use parentheses, while 1 and 3
// use a minus sign. -0.001 rounds to nothing and gets no sign.
constexpr CurrencyCase kCurrencyCases[] = {
    {-3.5, 0, 0, 0, "($3.50)"},
    {3.5, 0, 0, 0, "$3.50"},
    {0, 0, 0, 0, "$0.00"},  // amounts always show the whole part and the fraction
    {-3.5, 0, 4, 0, "($3.50)"},
    {-3.5, 0, 1, 0, "-$3.50"},
    {-3.5, 1, 0, 0, "(3.50$)"},
    {3.5, 1, 0, 0, "3.50$"},
    {3.5, 2, 0, 0, "$ 3.50"},
    {-3.5, 3, 3, 0, "-3.50 $"},
    {1234.5, 0, 0, kJustify, "$   1234.50"},
    {-3.5, 0, 0, kSort, "-0083497.49"},  // sort keys as for numbers
    {-0.001, 0, 0, 0, "$0.00"},
};

TEST_F(NumberFormatTest, Currency) {
  for (const CurrencyCase& c : kCurrencyCases) {
    SCOPED_TRACE(c.Expected);
    Intl().CurrencyPosition = c.Position;
    Intl().NegativeCurrency = c.Negative;
    SetFlags(c.Flags);
    std::string out;
    FormatCurrency(c.Value, &out);
    EXPECT_EQ(c.Expected, out);
  }
}

TEST_F(NumberFormatTest, CurrencySymbolOfSeveralCharacters) {
  Intl().CurrencySymbol = "EUR";
  Intl().CurrencyPosition = 3;
  Intl().DecimalSeparator = ',';
  std::string out;
  FormatCurrency(12.3, &out);
  EXPECT_EQ("12,30 EUR", out);
}

struct IntegerCase {
  std::int32_t Value;
  std::uint32_t Flags;
  int LeadingZero;
  std::string_view Expected;
};
// For integer sort keys, positive values get "_" and seven-digit padding. Negative values are
// written as 8388607 minus the magnitude, so -5 gives 8388602, and -8388607 gives 0, which shows
// as a bare "-".
constexpr IntegerCase kIntegerCases[] = {
    {0, 0, 0, ""},  // as numbers do
    {0, 0, 1, "0"},
    {42, 0, 0, "42"},
    {-42, 0, 0, "-42"},
    {-2147483647 - 1, 0, 0, "-2147483648"},
    {2147483647, 0, 0, "2147483647"},
    {42, kJustify, 0, "      42"},
    {42, kFraction, 0, "42"},  // integers never show a fraction
    {5, kSort, 0, "_0000005"},
    {-5, kSort, 0, "-8388602"},
    {0, kSort, 0, "_"},
    {-8388607, kSort, 0, "-"},
    {-2147483647 - 1, kSort, 0, "-"},  // saturates, never wraps
};

TEST_F(NumberFormatTest, Integers) {
  for (const IntegerCase& c : kIntegerCases) {
    SCOPED_TRACE(std::to_string(c.Value) + " flags " + std::to_string(c.Flags));
    SetFlags(c.Flags);
    Intl().LeadingZero = c.LeadingZero;
    std::string out;
    FormatInteger(c.Value, &out);
    EXPECT_EQ(c.Expected, out);
  }
}

TEST_F(NumberFormatTest, IntegerSortKeysOrderAsTheValues) {
  SetFlags(kSort);
  // The list ends at ±8388607, the limits that integer keys cover.
  const std::int32_t ascending[] = {-8388607, -1000000, -5, -1, 0, 1, 5, 1000000, 8388607};
  std::string previous;
  for (std::size_t i = 0; i < std::size(ascending); ++i) {
    std::string out;
    FormatInteger(ascending[i], &out);
    if (i > 0) {
      EXPECT_LT(previous, out) << ascending[i];
    }
    previous = out;
  }
}

}  // namespace
}  // namespace values
