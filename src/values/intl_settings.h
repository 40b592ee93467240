// The international settings: separators, currency and clock conventions and the date pictures
// that every formatter and parser of typed values follows. One process-wide record, read at
// start-up (and again whenever the settings are known to have changed) from section "intl" of
// "win.ini" in the settings directory; every key that is absent keeps its default.
#pragma once

#include <cstdint>
#include <string>

#include "platform/profile.h"

namespace values {

struct IntlSettings {
  std::int32_t Country = 1;           // "iCountry", kept
  std::int32_t CurrencyDigits = 2;    // "iCurrDigits", kept: currency always shows 2 decimals
  std::int32_t CurrencyPosition = 0;  // "iCurrency": 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  std::int32_t DateOrder = 0;         // "iDate", kept: the short date picture gives the order
  std::int32_t Digits = 2;            // "iDigits", kept: numbers always show 2 decimals
  std::int32_t LeadingZero = 0;       // "iLZero": non-zero shows the 0 of numbers below 1
  std::int32_t Measure = 1;           // "iMeasure", kept
  std::int32_t NegativeCurrency = 0;  // "iNegCurr": 0 or 4 in parentheses, else a leading "-"
  std::int32_t Clock24 = 0;           // "iTime": 0 12-hour clock with suffixes, else 24-hour
  std::int32_t TimeLeadingZero = 0;   // "iTLZero": non-zero writes two-digit clock fields
  std::string AmSuffix = "AM";        // "s1159", 7 chars
  std::string PmSuffix = "PM";        // "s2359", 7 chars
  std::string CountryName = "United States";  // "sCountry", 31 chars, kept
  std::string CurrencySymbol = "$";           // "sCurrency", 7 chars
  char DateSeparator = '/';                   // "sDate"; '\0' when set empty: none
  char DecimalSeparator = '.';                // "sDecimal"
  std::string Language = "enu";               // "sLanguage", 3 chars, kept
  char ListSeparator = ',';  // "sList": separates arguments of commands and expressions
  std::string LongDatePicture = "dddd,MMMM dd,yyyy";  // "sLongDate", 31 chars
  // "sShortDate", 15 chars; also the order in which dates are parsed. Four-digit years by
  // default: with two, every save and every export and import moved dates into this century.
  std::string ShortDatePicture = "M/d/yyyy";
  char ThousandSeparator = ',';          // "sThousand": skipped when numbers are encoded
  char TimeSeparator = ':';              // "sTime"
  std::string TimePicture = "HH:mm:ss";  // "sTimeFormat", 15 chars, kept
};

// The process-wide settings; defaults until ReadIntlSettings fills them.
[[nodiscard]] IntlSettings& Intl();

// The settings of section "intl" of `profile` over the defaults. Texts longer than their limit are
// cut; a number that does not read as one keeps its default; a one-character key set to empty
// text means "no such separator" ('\0').
[[nodiscard]] IntlSettings IntlSettingsFromProfile(const platform::Profile& profile);

// Reads "win.ini" from the settings directory into *settings; a missing or unreadable file gives
// the defaults.
void ReadIntlSettings(IntlSettings* settings);

}  // namespace values
