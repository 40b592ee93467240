#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "platform/profile.h"

namespace {

struct RecodeCase {
  std::string_view Utf8;
  unsigned CodePage;
  std::string_view Bytes;
};

constexpr RecodeCase kRecodeCases[] = {
    {"plain", 1252, "plain"},
    {"r\xC3\xA9sum\xC3\xA9", 1252, "r\xE9sum\xE9"},
    {"\xE2\x82\xAC 5", 1252, "\x80 5"},              // euro sign
    {"\xC5\x81\xC3\xB3""d\xC5\xBA", 1250, "\xA3\xF3""d\x9F"},  // Polish Łódź
    {"\xE4\xB8\xAD", 1252, "?"},                     // no place in the code page
};

TEST(CodePage, ConvertsAtTheBoundary) {
  for (const RecodeCase& c : kRecodeCases) {
    SCOPED_TRACE(c.Utf8);
    EXPECT_EQ(c.Bytes, platform::Utf8ToCodePage(c.Utf8, c.CodePage));
    if (c.Bytes != "?") {
      EXPECT_EQ(c.Utf8, platform::CodePageToUtf8(c.Bytes, c.CodePage));
    }
  }
}

TEST(CodePage, EveryByteSurvivesARoundTrip) {
  for (unsigned cp : {1252u, 1250u, 1256u, 437u}) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(all, platform::Utf8ToCodePage(platform::CodePageToUtf8(all, cp), cp)) << cp;
  }
}

TEST(CodePage, TextFilesAreUtf8OnlyWhenValidAndHigh) {
  EXPECT_EQ("caf\xE9", platform::DecodeTextFileBytes("caf\xC3\xA9", 1252));
  EXPECT_EQ("caf\xE9", platform::DecodeTextFileBytes("caf\xE9", 1252));  // a Windows-era file
  EXPECT_EQ("plain", platform::DecodeTextFileBytes("plain", 1252));
  EXPECT_FALSE(platform::IsValidUtf8("\xC0\x80"));  // overlong
  EXPECT_FALSE(platform::IsValidUtf8("\xE2\x82"));  // cut short
  EXPECT_TRUE(platform::IsValidUtf8("\xF0\x9F\x98\x80"));
}

TEST(CodePage, OemConversionPairs) {
  EXPECT_EQ("\xE9", platform::OemToAnsi("\x82"));  // é
  EXPECT_EQ("\x82", platform::AnsiToOem("\xE9"));
}

TEST(Profile, KeepsOtherSectionsAndKeyPlaces) {
  const std::string text =
      "[options]\nSearchFlags=20\n ViewFlags = 425 \n\n[Findalike]\nLast$=title=cat\n";
  platform::Profile p = platform::ParseProfile(text);
  EXPECT_EQ("425", platform::GetProfileString(p, "OPTIONS", "viewflags", ""));
  EXPECT_EQ("dflt", platform::GetProfileString(p, "options", "Missing", "dflt"));
  platform::SetProfileString(&p, "Options", "SearchFlags", "31");
  platform::SetProfileString(&p, "files", "1", "/tmp/a.tex");
  EXPECT_EQ("[options]\nSearchFlags=31\nViewFlags=425\n\n[Findalike]\nLast$=title=cat\n\n"
            "[files]\n1=/tmp/a.tex\n",
            platform::FormatProfile(p));
  platform::DeleteProfileKey(&p, "options", "searchflags");
  EXPECT_EQ(nullptr, platform::FindProfileValue(p, "options", "SearchFlags"));
}

}  // namespace
