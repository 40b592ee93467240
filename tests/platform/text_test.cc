/*
 * Tests the platform's conversion between UTF-8 and single-byte code pages, and its reader and
 * writer for sectioned key=value profile text. The code page cases check both directions from one
 * table, then check that all 256 bytes survive a trip through UTF-8 in several code pages. The
 * built-in 1252 table is compared byte by byte with the system iconv converter. The remaining
 * tests cover the choice between UTF-8 and code page when decoding a text file, the OEM and ANSI
 * pair, and case-insensitive profile lookup, update and deletion.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "platform/codepage.h"
#include "platform/profile.h"

namespace {

// One conversion case: the UTF-8 text, the code page number and the bytes expected in that code
// page.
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
    // A result of "?" marks a character the code page cannot hold, so only the other cases are
    // converted back.
    if (c.Bytes != "?") {
      EXPECT_EQ(c.Utf8, platform::CodePageToUtf8(c.Bytes, c.CodePage));
    }
  }
}

TEST(CodePage, EveryByteSurvivesARoundTrip) {
  for (unsigned cp : {1252u, 1250u, 1256u, 437u}) {
    std::string all;
    // Builds every byte value, the zero byte included, since std::string holds embedded nulls.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // Each byte must decode to some UTF-8 text that encodes back to exactly that byte.
    EXPECT_EQ(all, platform::Utf8ToCodePage(platform::CodePageToUtf8(all, cp), cp)) << cp;
  }
}

// Code page 1252 is built in rather than read from iconv at start: it must read every byte as
// the system's converter does, and a byte iconv leaves undefined stands for itself.
TEST(CodePage, BuiltIn1252AgreesWithTheSystemConverter) {
  iconv_t cd = iconv_open("UTF-8", "CP1252");
  ASSERT_NE(reinterpret_cast<iconv_t>(-1), cd);
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    char in = static_cast<char>(b);
    char out[8] = {};
    char* in_ptr = &in;
    char* out_ptr = out;
    std::size_t in_left = 1, out_left = sizeof out;
    // Resets the converter's shift state so each byte is converted on its own.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string expected;
    // On success the UTF-8 written is the first sizeof out - out_left bytes of out.
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<std::size_t>(-1)) {
      expected.assign(out, sizeof out - out_left);
    } else {
      // Only bytes from 0x80 to 0x9F may fail in iconv; a failure anywhere else ends the test.
      ASSERT_TRUE(b >= 0x80 && b < 0xA0);
      // Code points 0x80 to 0x9F encode in UTF-8 as 0xC2 followed by the byte itself, e.g. 0x81
      // gives C2 81.
      expected = std::string(1, static_cast<char>(0xC2)) + in;  // the C1 control of that number
    }
    EXPECT_EQ(expected, platform::CodePageToUtf8(std::string(1, in), 1252));
  }
  iconv_close(cd);
}

TEST(CodePage, TextFilesAreUtf8OnlyWhenValidAndHigh) {
  // Valid UTF-8 with a high byte is decoded, text that is not valid UTF-8 is kept as code page
  // bytes, and pure ASCII is the same either way.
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
  // The second key has blanks around its name and value, and the value in the second section
  // itself holds an "=", which must stay in the value.
  const std::string text =
      "[options]\nSearchFlags=20\n ViewFlags = 425 \n\n[Findalike]\nLast$=title=cat\n";
  platform::Profile p = platform::ParseProfile(text);
  // Section and key names match regardless of case.
  EXPECT_EQ("425", platform::GetProfileString(p, "OPTIONS", "viewflags", ""));
  EXPECT_EQ("dflt", platform::GetProfileString(p, "options", "Missing", "dflt"));
  platform::SetProfileString(&p, "Options", "SearchFlags", "31");
  platform::SetProfileString(&p, "files", "1", "/tmp/a.tex");
  // Formatting drops the blanks, keeps the existing spelling and order of sections and keys, and
  // appends a new section after a blank line.
  EXPECT_EQ("[options]\nSearchFlags=31\nViewFlags=425\n\n[Findalike]\nLast$=title=cat\n\n"
            "[files]\n1=/tmp/a.tex\n",
            platform::FormatProfile(p));
  // Deletion also matches names regardless of case, and a deleted key has no value pointer.
  platform::DeleteProfileKey(&p, "options", "searchflags");
  EXPECT_EQ(nullptr, platform::FindProfileValue(p, "options", "SearchFlags"));
}

}  // namespace
