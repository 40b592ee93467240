/*
 * Checks how the international display settings are built: built-in defaults first, then values
 * from the profile's Intl section, then reading that profile from a file under the directory named
 * by XDG_CONFIG_HOME.
 */
#include "values/intl_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/profile.h"
#include "support/temp_dir.h"

namespace values {
namespace {

TEST(IntlSettings, DefaultsWriteFourDigitYears) {
  const IntlSettings s = IntlSettingsFromProfile(platform::Profile{});
  EXPECT_EQ("M/d/yyyy", s.ShortDatePicture);
  EXPECT_EQ("dddd,MMMM dd,yyyy", s.LongDatePicture);
  EXPECT_EQ("$", s.CurrencySymbol);
  EXPECT_EQ('.', s.DecimalSeparator);
  EXPECT_EQ(',', s.ThousandSeparator);
  EXPECT_EQ(':', s.TimeSeparator);
  EXPECT_EQ("AM", s.AmSuffix);
  EXPECT_EQ("PM", s.PmSuffix);
  EXPECT_EQ(0, s.Clock24);
  EXPECT_EQ(0, s.NegativeCurrency);
}

TEST(IntlSettings, ProfileValuesOverTheDefaults) {
  // Only the Intl section is read, with its section name and keys matched without regard to case,
  // so the iTime under [other] is ignored. A blank before a number, as in "iLZero= 1", is still
  // read.
  const platform::Profile profile = platform::ParseProfile(
      "[other]\n"
      "iTime=1\n"
      "[Intl]\n"
      "ITIME=1\n"
      "iCurrency=3\n"
      "iNegCurr=banana\n"  // not a number: the default stays
      "iLZero= 1\n"
      "iTLZero=70000\n"  // beyond 16 bits: the default stays
      "sCurrency=ABCDEFGHIJ\n"
      "sDecimal=,x\n"
      "sThousand=\n"
      "s1159=vorm.\n"
      "sShortDate=dd.MM.yyyy\n");
  const IntlSettings s = IntlSettingsFromProfile(profile);
  EXPECT_EQ(1, s.Clock24);
  EXPECT_EQ(3, s.CurrencyPosition);
  EXPECT_EQ(0, s.NegativeCurrency);
  EXPECT_EQ(1, s.LeadingZero);
  EXPECT_EQ(0, s.TimeLeadingZero);
  EXPECT_EQ("ABCDEFG", s.CurrencySymbol);  // seven characters at most
  // A separator takes the first character of its value, so ",x" gives ','.
  EXPECT_EQ(',', s.DecimalSeparator);
  EXPECT_EQ('\0', s.ThousandSeparator);  // empty: no separator
  EXPECT_EQ("vorm.", s.AmSuffix);
  EXPECT_EQ("PM", s.PmSuffix);
  EXPECT_EQ("dd.MM.yyyy", s.ShortDatePicture);
}

TEST(IntlSettings, ReadFromWinIniInTheSettingsDirectory) {
  testing_support::TempDir dir;
  ASSERT_FALSE(dir.Path.empty());
  // Pointing XDG_CONFIG_HOME at the temporary directory decides where ReadIntlSettings looks. It
  // is unset at the end of the test.
  setenv("XDG_CONFIG_HOME", dir.Path.c_str(), 1);
  IntlSettings s;
  s.CurrencySymbol = "stale";
  // With no file present the struct is reset to the defaults, which overwrites the stale symbol.
  ReadIntlSettings(&s);  // no file: the defaults
  EXPECT_EQ("$", s.CurrencySymbol);

  std::filesystem::create_directories(dir.Path / "orvalion");
  std::ofstream(dir.Path / "orvalion" / "win.ini") << "[intl]\nsCurrency=EUR\niCurrency=3\n";
  ReadIntlSettings(&s);
  EXPECT_EQ("EUR", s.CurrencySymbol);
  EXPECT_EQ(3, s.CurrencyPosition);
  // Keys the file leaves out keep their defaults.
  EXPECT_EQ("M/d/yyyy", s.ShortDatePicture);
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace values
