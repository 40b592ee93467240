#include "values/number_format.h"

#include <charconv>
#include <cmath>

#include "app/settings.h"
#include "values/intl_settings.h"
#include "values/value_key.h"

namespace values {
namespace {

// Past this the whole part no longer fits the text a formatter may write; such values are
// written as this many hundredths (about 9.2e16) instead of overflowing.
constexpr double kMaxFormattedHundredths = 9.2e18;

std::uint64_t HundredthsOf(double magnitude) {
  if (!(magnitude > 0)) return 0;  // also NaN
  const double h = std::floor(magnitude * 100.0 + 0.00001);
  if (h >= kMaxFormattedHundredths) return static_cast<std::uint64_t>(kMaxFormattedHundredths);
  return static_cast<std::uint64_t>(h);
}

void AppendChar(char c, std::string* out) {
  if (c != '\0') out->push_back(c);
}

enum class Width { kPlain, kJustified, kSortKey };

// "%lu", or seven places padded with zeros ("%07lu") or blanks ("%7lu").
void AppendWhole(std::uint64_t value, Width width, std::string* out) {
  char digits[24];  // holds any 64-bit value
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  const auto length = static_cast<std::size_t>(result.ptr - digits);
  if (width != Width::kPlain && length < 7) {
    out->append(7 - length, width == Width::kSortKey ? '0' : ' ');
  }
  out->append(digits, length);
}

void AppendFraction(std::uint64_t fraction, std::string* out) {
  AppendChar(Intl().DecimalSeparator, out);
  out->push_back(static_cast<char>('0' + fraction / 10 % 10));
  out->push_back(static_cast<char>('0' + fraction % 10));
}

std::uint32_t ViewFlags() { return app::Settings().ViewFlags; }

// The sign column: "-" for a negative value; for others "_" in sort keys, so that positive keys
// sort after negative ones, or a blank when numbers are justified.
void AppendSign(bool negative, std::uint32_t flags, std::string* out) {
  if (negative) {
    out->push_back('-');
  } else if ((flags & kViewSortKeys) != 0) {
    out->push_back('_');
  } else if ((flags & kViewJustifyNumbers) != 0) {
    out->push_back(' ');
  }
}

}  // namespace

bool SortKeyMode() { return (ViewFlags() & kViewSortKeys) != 0; }

void FormatNumberHundredths(bool negative, std::uint64_t hundredths, std::string* out) {
  const std::uint32_t flags = ViewFlags();
  const bool sort_key = (flags & kViewSortKeys) != 0;
  if (hundredths == 0) negative = false;
  std::uint64_t whole = hundredths / 100;
  std::uint64_t fraction = hundredths % 100;
  Width width = Width::kPlain;
  AppendSign(negative, flags, out);
  if (sort_key) {
    width = Width::kSortKey;
    if (negative) {
      // Complemented against the largest whole part a key holds, so that among negative values
      // the larger magnitude sorts first; beyond it the text saturates rather than wrapping.
      whole = whole >= kMaxWholeNumber ? 0 : kMaxWholeNumber - whole;
      fraction = 99 - fraction;
    }
  } else if ((flags & kViewJustifyNumbers) != 0) {
    width = Width::kJustified;
  }
  if (whole != 0 || Intl().LeadingZero != 0) AppendWhole(whole, width, out);
  if (fraction != 0 || (flags & kViewAlwaysFraction) != 0) AppendFraction(fraction, out);
}

void FormatNumber(double value, std::string* out) {
  FormatNumberHundredths(value < 0, HundredthsOf(std::fabs(value)), out);
}

void FormatCurrencyHundredths(bool negative, std::uint64_t hundredths, std::string* out) {
  if (SortKeyMode()) {
    FormatNumberHundredths(negative, hundredths, out);
    return;
  }
  const IntlSettings& intl = Intl();
  if (hundredths == 0) negative = false;
  const bool parentheses = negative && (intl.NegativeCurrency == 0 || intl.NegativeCurrency == 4);
  if (negative) out->push_back(parentheses ? '(' : '-');
  const std::int32_t position = intl.CurrencyPosition;
  if (position == 0 || position == 2) {
    out->append(intl.CurrencySymbol);
    if (position == 2) out->push_back(' ');
  }
  const bool justify = (ViewFlags() & kViewJustifyNumbers) != 0;
  AppendWhole(hundredths / 100, justify ? Width::kJustified : Width::kPlain, out);
  AppendFraction(hundredths % 100, out);
  if (position == 3) out->push_back(' ');
  if (position == 1 || position == 3) out->append(intl.CurrencySymbol);
  if (parentheses) out->push_back(')');
}

void FormatCurrency(double value, std::string* out) {
  FormatCurrencyHundredths(value < 0, HundredthsOf(std::fabs(value)), out);
}

void FormatInteger(std::int32_t value, std::string* out) {
  const std::uint32_t flags = ViewFlags();
  const bool sort_key = (flags & kViewSortKeys) != 0;
  const bool negative = value < 0;
  std::uint64_t digits = negative ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(value))
                                  : static_cast<std::uint64_t>(value);
  Width width = Width::kPlain;
  AppendSign(negative, flags, out);
  if (sort_key) {
    width = Width::kSortKey;
    // value + 0x7FFFFF: larger magnitudes sort first; values beyond the key range saturate.
    if (negative) digits = digits >= kMaxIntegerMagnitude ? 0 : kMaxIntegerMagnitude - digits;
  } else if ((flags & kViewJustifyNumbers) != 0) {
    width = Width::kJustified;
  }
  if (digits != 0 || Intl().LeadingZero != 0) AppendWhole(digits, width, out);
}

}  // namespace values
