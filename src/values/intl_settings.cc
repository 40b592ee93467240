/*
 * Loads the international settings from section "intl" of a profile file. ReadIntlSettings finds
 * "win.ini" in the config directory, loads it, and passes the profile to IntlSettingsFromProfile.
 * That function starts from a default IntlSettings and lets each key that is present overwrite one
 * field through ReadNumber, ReadText or ReadChar. Intl() holds a function-local static record that
 * has its defaults from the first call on; ReadIntlSettings writes into whatever record it is
 * given.
 */
#include "values/intl_settings.h"

#include <charconv>
#include <string_view>

#include "platform/paths.h"

namespace values {
namespace {

constexpr std::string_view kSection = "intl";
constexpr std::string_view kFileName = "win.ini";

// A 16-bit number as the profile holds it: optional blanks, an optional "-", digits. Anything
// else, or a value outside 16 bits, leaves *value as it was.
void ReadNumber(const platform::Profile& profile, std::string_view key, std::int32_t* value) {
  const std::string* text = platform::FindProfileValue(profile, kSection, key);
  if (text == nullptr) return;
  std::string_view rest = *text;
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  std::int32_t parsed = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), parsed);
  // Text after the digits is ignored, so "12abc" reads as 12. A value too large for int32 makes
  // from_chars fail, and the default stays.
  if (ec != std::errc() || end == rest.data()) return;
  // The range covers both signed and unsigned 16-bit values, so "70000" keeps the default.
  if (parsed < -32768 || parsed > 65535) return;
  *value = parsed;
}

void ReadText(const platform::Profile& profile, std::string_view key, std::size_t limit,
              std::string* value) {
  const std::string* text = platform::FindProfileValue(profile, kSection, key);
  if (text == nullptr) return;
  *value = text->substr(0, limit);
}

void ReadChar(const platform::Profile& profile, std::string_view key, char* value) {
  const std::string* text = platform::FindProfileValue(profile, kSection, key);
  if (text == nullptr) return;
  *value = text->empty() ? '\0' : text->front();
}

}  // namespace

IntlSettings& Intl() {
  // A function-local static is created on the first call, and every caller shares that one record.
  static IntlSettings settings;
  return settings;
}

IntlSettings IntlSettingsFromProfile(const platform::Profile& profile) {
  IntlSettings s;
  ReadNumber(profile, "iCountry", &s.Country);
  ReadNumber(profile, "iCurrDigits", &s.CurrencyDigits);
  ReadNumber(profile, "iCurrency", &s.CurrencyPosition);
  ReadNumber(profile, "iDate", &s.DateOrder);
  ReadNumber(profile, "iDigits", &s.Digits);
  ReadNumber(profile, "iLZero", &s.LeadingZero);
  ReadNumber(profile, "iMeasure", &s.Measure);
  ReadNumber(profile, "iNegCurr", &s.NegativeCurrency);
  ReadNumber(profile, "iTime", &s.Clock24);
  ReadNumber(profile, "iTLZero", &s.TimeLeadingZero);
  ReadText(profile, "s1159", 7, &s.AmSuffix);
  ReadText(profile, "s2359", 7, &s.PmSuffix);
  ReadText(profile, "sCountry", 31, &s.CountryName);
  ReadText(profile, "sCurrency", 7, &s.CurrencySymbol);
  ReadChar(profile, "sDate", &s.DateSeparator);
  ReadChar(profile, "sDecimal", &s.DecimalSeparator);
  ReadText(profile, "sLanguage", 3, &s.Language);
  ReadChar(profile, "sList", &s.ListSeparator);
  ReadText(profile, "sLongDate", 31, &s.LongDatePicture);
  ReadText(profile, "sShortDate", 15, &s.ShortDatePicture);
  ReadChar(profile, "sThousand", &s.ThousandSeparator);
  ReadChar(profile, "sTime", &s.TimeSeparator);
  ReadText(profile, "sTimeFormat", 15, &s.TimePicture);
  return s;
}

void ReadIntlSettings(IntlSettings* settings) {
  platform::Profile profile;
  const std::string path = platform::JoinPath(platform::ConfigDirectory(), kFileName);
  // After a failed load the profile is reset, so only an empty profile reaches
  // IntlSettingsFromProfile and every field takes its default.
  if (!platform::LoadProfile(path, &profile)) profile = platform::Profile{};
  *settings = IntlSettingsFromProfile(profile);
}

}  // namespace values
