// Writing numbers, currency amounts and integers for display, insertion, export, printing and
// sorting. The international settings (Intl()) give the separators, the currency symbol and its
// place; three bits of the ViewFlags setting change the shape of the text.
#pragma once

#include <cstdint>
#include <string>

namespace values {

// ViewFlags bits read here. They are stored in settings files: never renumber them.
inline constexpr std::uint32_t kViewJustifyNumbers = 0x200;   // pad whole parts to 7 places
inline constexpr std::uint32_t kViewAlwaysFraction = 0x2000;  // write ".00" fractions
// Sort-key mode: set only while records are sorted. The formatters then write text whose byte
// order is the value order: "_" and seven digits for non-negative values, "-" and complemented
// digits for negative ones (so larger magnitudes sort first), dates as yyyymmdd.
inline constexpr std::uint32_t kViewSortKeys = 0x4000;

[[nodiscard]] bool SortKeyMode();

// Append to *out. Numbers and currency are written with two decimals from
// whole(|value| * 100 + 0.00001); a whole part of 0 is left out unless "iLZero" is set, and a
// number's fraction of 0 is left out unless kViewAlwaysFraction is set, so 0 is written as empty
// text and 0.5 as ".50". No thousands separators are written. A value whose hundredths round to
// 0 is written without a sign.
void FormatNumber(double value, std::string* out);
void FormatCurrency(double value, std::string* out);
// Integers are written as numbers without a fraction; 0 is written as empty text.
void FormatInteger(std::int32_t value, std::string* out);

// The same from an exact amount of hundredths, as value keys hold it: no rounding in between.
void FormatNumberHundredths(bool negative, std::uint64_t hundredths, std::string* out);
void FormatCurrencyHundredths(bool negative, std::uint64_t hundredths, std::string* out);

}  // namespace values
