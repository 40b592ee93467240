/*
 * Tests reading and writing the settings file. ApplySettingsProfile fills a SettingsData from a
 * parsed profile, flooring, saturating, cutting and defaulting values as the tables show.
 * WriteSettings writes orvalion.ini in the configuration directory with the options in kOptionKeys
 * order and the file's other sections kept, and ReadSettings reads it back, turning to qwin.ini
 * only while orvalion.ini does not exist. Search texts are UTF-8 in orvalion.ini and code page
 * bytes in memory; failures log diagnostics 107 and 108.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/app_fixture.h"
#include "app/option_keys.h"
#include "app/recent_lists.h"
#include "platform/profile.h"

namespace {

using app::SettingsData;

// The value of one setting as a number, whatever its width.
using Getter = long long (*)(const SettingsData&);

// One numeric key: the value text, a getter widening the field to long long, and the value
// expected after reading.
struct NumberCase {
  std::string_view Key;
  std::string_view Value;
  Getter Get;
  long long Expected;
};

// Builds a lambda returning field `name`, so fields of any integer width compare as long long.
#define FIELD(name) [](const SettingsData& s) -> long long { return s.name; }

// TermPageSize is floored at 4096; a 0 gives Tick and the visible characters their defaults;
// numbers read in decimal or after 0x, stopping at the first non-digit; values beyond a field's
// range saturate at its limits, so -99999999999 gives -2147483648; ExportWhat and PrintWhat are
// held plus 1000 and 2800.
const NumberCase kNumberCases[] = {
    {"TermPageSize", "100", FIELD(TermPageSize), 4096},  // floor
    {"TermPageSize", "4095", FIELD(TermPageSize), 4096},
    {"TermPageSize", "16384", FIELD(TermPageSize), 16384},
    {"Tick", "0", FIELD(Tick), 2000},
    {"Tick", "250", FIELD(Tick), 250},
    {"Pilcrow", "0", FIELD(Pilcrow), 182},
    {"Pilcrow", "172", FIELD(Pilcrow), 172},
    {"VisibleHard", "0", FIELD(VisibleHard), 176},
    {"VisibleSpace", "0", FIELD(VisibleSpace), 183},
    {"VisibleTab", "0", FIELD(VisibleTab), 187},
    {"SearchFlags", "0x1f", FIELD(SearchFlags), 31},
    {"SearchFlags", "0X1F", FIELD(SearchFlags), 31},
    {"SearchFlags", "31", FIELD(SearchFlags), 31},
    {"SearchFlags", "abc", FIELD(SearchFlags), 0},
    {"SearchFlags", "12abc", FIELD(SearchFlags), 12},
    {"SearchFlags", "0x", FIELD(SearchFlags), 0},
    {"SearchFlags", "", FIELD(SearchFlags), 0x14},  // empty keeps the default
    {"searchflags", "7", FIELD(SearchFlags), 7},    // keys compare without case
    {"LogFlags", "4294967295", FIELD(LogFlags), 0xFFFFFFFF},
    {"LogFlags", "99999999999", FIELD(LogFlags), 0xFFFFFFFF},  // saturates, never wraps
    {"ViewFlags", "0xFFFFFFFFF", FIELD(ViewFlags), 0xFFFFFFFF},
    {"MaxLine", "65535", FIELD(MaxLine), 65535},
    {"MaxLine", "65536", FIELD(MaxLine), 65535},  // a 16-bit number: 65536 must not become 0
    {"NameFormat", "-3", FIELD(NameFormat), -3},
    {"NameFormat", "12x", FIELD(NameFormat), 12},
    {"NameFormat", "x", FIELD(NameFormat), 0},
    {"NameFormat", "-99999999999", FIELD(NameFormat), -2147483648LL},
    {"ExportWhat", "3", FIELD(ExportWhat), 1003},  // held with the dialog's base added
    {"ExportWhat", "0", FIELD(ExportWhat), 1000},
    {"PrintWhat", "1", FIELD(PrintWhat), 2801},
    {"LayoutSnap", "2", FIELD(LayoutSnap), 8},  // 1 to 3 refused: the previous size stays
    {"LayoutSnap", "16", FIELD(LayoutSnap), 16},
    {"CodePage", "1250", FIELD(CodePage), 1250},
    {"HitBackColor", "255", FIELD(HitBackColor), 255},
};

// Wraps one key=value line in an [options] section and parses it as a profile.
platform::Profile OptionsProfile(std::string_view key, std::string_view value) {
  return platform::ParseProfile("[options]\n" + std::string(key) + "=" + std::string(value) + "\n");
}

TEST(SettingsReading, NumbersAndFlags) {
  for (const NumberCase& c : kNumberCases) {
    SCOPED_TRACE(std::string(c.Key) + "=" + std::string(c.Value));
    // Each case reads into a default-built SettingsData, so a value that is not applied shows the
    // default.
    SettingsData settings;
    app::ApplySettingsProfile(OptionsProfile(c.Key, c.Value), &settings);
    EXPECT_EQ(c.Expected, c.Get(settings));
  }
}

// One text or character key with its expected result and a getter turning the field into a string.
struct TextCase {
  std::string_view Key;
  std::string_view Value;
  std::string Expected;
  std::string (*Get)(const SettingsData&);
};

// TEXT copies a string field; CHAR turns a single char field into a one-character string.
#define TEXT(name) [](const SettingsData& s) -> std::string { return std::string(s.name); }
#define CHAR(name) [](const SettingsData& s) -> std::string { return std::string(1, s.name); }

// A character key takes the first character of its value; texts are cut to the field's length, so
// "a-long-dictionary.clx" keeps 12 characters; DialType keeps the first letter of "Pulse".
const TextCase kTextCases[] = {
    {"MarkChar", "", "*", CHAR(MarkChar)},  // empty keeps the default
    {"MarkChar", "#!", "#", CHAR(MarkChar)},
    {"DialType", "Pulse", "P", CHAR(DialType)},
    {"Units", "inches", "inch", TEXT(Units)},  // 4 characters
    {"MainDic", "a-long-dictionary.clx", "a-long-dicti", TEXT(MainDic)},
    {"TermFont", "Courier New", "Courier New", TEXT(TermFont)},
    {"RightMouse", "Find [Last]", "Find [Last]", TEXT(RightMouse)},
    {"CVT", "", "", TEXT(CVT)},
};

TEST(SettingsReading, CharactersAndTexts) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(std::string(c.Key) + "=" + std::string(c.Value));
    SettingsData settings;
    app::ApplySettingsProfile(OptionsProfile(c.Key, c.Value), &settings);
    EXPECT_EQ(c.Expected, c.Get(settings));
  }
}

struct WindowPosCase {
  std::string_view Value;
  app::WindowPlacement Expected;
};

// Negative numbers become 0, width and height not given become 0, and any value read sets Known.
const WindowPosCase kWindowPosCases[] = {
    {"-5 10 0 0", {0, 10, 0, 0, true}},  // left clamped; the window system chooses the size
    {"10 20 800 600", {10, 20, 800, 600, true}},
    {"-5 -7 -100 -1", {0, 0, 0, 0, true}},
    {"3 4", {3, 4, 0, 0, true}},
};

TEST(SettingsReading, WindowPos) {
  for (const WindowPosCase& c : kWindowPosCases) {
    SCOPED_TRACE(c.Value);
    SettingsData settings;
    app::ApplySettingsProfile(OptionsProfile("WindowPos", c.Value), &settings);
    EXPECT_EQ(c.Expected.Left, settings.WindowPos.Left);
    EXPECT_EQ(c.Expected.Top, settings.WindowPos.Top);
    EXPECT_EQ(c.Expected.Width, settings.WindowPos.Width);
    EXPECT_EQ(c.Expected.Height, settings.WindowPos.Height);
    EXPECT_EQ(c.Expected.Known, settings.WindowPos.Known);
  }
}

// List keys are slot numbers counted from 1: files 1 and 3 fill slots 0 and 2, file 5 lies beyond
// the four slots and search 21 beyond the twenty, so both are dropped.
TEST(SettingsReading, ListsFillTheirSlots) {
  SettingsData settings;
  app::ApplySettingsProfile(platform::ParseProfile("[files]\n1=/d/a.tex\n3=/d/c.tex\n5=/d/e.tex\n"
                                                   "[searches]\n1=smith\n20=jones\n21=never\n"),
                            &settings);
  EXPECT_EQ((std::array<std::string, 4>{"/d/a.tex", "", "/d/c.tex", ""}), settings.RecentFiles);
  EXPECT_EQ("smith", settings.RecentSearches[0]);
  EXPECT_EQ("jones", settings.RecentSearches[19]);
}

// The keys of section `section` of a written file, in file order.
std::vector<std::string> SectionKeys(const std::string& text, std::string_view section) {
  std::vector<std::string> keys;
  bool inside = false;
  std::size_t start = 0;
  // Splits at LF; a line starting with "[" decides whether the lines after it belong to `section`,
  // and each line inside holding "=" gives its text before the first "=". A last line without LF
  // is still read.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.front() == '[') {
      inside = line == "[" + std::string(section) + "]";
      continue;
    }
    if (inside && line.find('=') != std::string::npos)
      keys.push_back(line.substr(0, line.find('=')));
  }
  return keys;
}

using SettingsFileTest = app_testing::AppStateTest;

// The old [options] values are overwritten by the program's own, FieldChar and RecordChar are not
// written, the unknown option key Log follows the table's keys, and [Findalike] is copied line for
// line.
TEST_F(SettingsFileTest, WrittenFileHasEveryKeyInTableOrderAndKeepsOtherSections) {
  WriteText(ConfigDir() + "/orvalion.ini",
            "[Findalike]\nLast$=Name=Smith\nWeekly=Date>1/1/2020\n"
            "[options]\nTick=5\nLog=W\nFieldChar=|\nViewFlags=1\n");
  ASSERT_TRUE(app::WriteSettings());
  const std::string text = ReadText(ConfigDir() + "/orvalion.ini");

  // Every named row of kOptionKeys in table order, leaving out the two that are never written.
  std::vector<std::string> expected;
  for (const app::OptionKeyRow& row : app::kOptionKeys) {
    const std::string_view name = app::OptionKeyName(row);
    if (name.empty() || name == "FieldChar" || name == "RecordChar") continue;
    expected.emplace_back(name);
  }
  expected.emplace_back("Log");  // a key that is not an option follows the table
  EXPECT_EQ(expected, SectionKeys(text, "options"));
  EXPECT_EQ((std::vector<std::string>{"Last$", "Weekly"}), SectionKeys(text, "Findalike"));
  EXPECT_NE(std::string::npos, text.find("Last$=Name=Smith\n"));
  // The written values are the program's, not the file's old ones.
  EXPECT_NE(std::string::npos, text.find("\nTick=1000\n"));
  EXPECT_NE(std::string::npos, text.find("\nViewFlags=425\n"));
  // ExportWhat and PrintWhat are written without the base held in memory; the round trip below
  // gets 1004 and 2801 back.
  EXPECT_NE(std::string::npos, text.find("\nExportWhat=2\n"));
  EXPECT_NE(std::string::npos, text.find("\nPrintWhat=2\n"));
  EXPECT_NE(std::string::npos, text.find("\nNameFormat=-1\n"));
  // 4294966139 is 0xFFFFFB7B in decimal.
  EXPECT_NE(std::string::npos, text.find("\nLogFlags=4294966139\n"));
  EXPECT_NE(std::string::npos, text.find("\nWindowPos=0 0 640 480\n"));
  EXPECT_NE(std::string::npos, text.find("\nMarkChar=*\n"));
  EXPECT_NE(std::string::npos, text.find("\nCVT=\n"));
  // Empty list slots are not written.
  EXPECT_TRUE(SectionKeys(text, "files").empty());
  EXPECT_TRUE(SectionKeys(text, "searches").empty());
}

// Sets fields of many sorts, among them a code page, a path, a character, based numbers, a colour,
// a negative number, a flag word with its top bit, a window placement and both recent lists, then
// writes, resets to defaults and reads back; each must return unchanged.
TEST_F(SettingsFileTest, WrittenSettingsReadBackUnchanged) {
  SettingsData& s = app::Settings();
  s.CodePage = 1250;
  s.CVT = "/usr/share/orvalion/czech.cvt";
  s.DialType = 'P';
  s.ExportWhat = 1004;
  s.PrintWhat = 2801;
  s.HitBackColor = 0x00FFEEDD;
  s.NameFormat = -7;
  s.SearchFlags = 0x80000001;
  s.TermPageSize = 32768;
  s.MarkChar = '+';
  s.WindowPos = {12, 34, 1024, 768, true};
  s.MiddleMouse = "GotoRecord 1";
  app::AddRecentFile("/data/one.tex");
  app::AddRecentFile("/data/two.tex");
  app::AddRecentSearch("smith [and] jones");
  const SettingsData written = s;
  ASSERT_TRUE(app::WriteSettings());

  app::ResetSettings();
  ASSERT_TRUE(app::ReadSettings());
  const SettingsData& r = app::Settings();
  EXPECT_EQ(written.CodePage, r.CodePage);
  EXPECT_EQ(written.CVT, r.CVT);
  EXPECT_EQ(written.DialType, r.DialType);
  EXPECT_EQ(written.ExportWhat, r.ExportWhat);
  EXPECT_EQ(written.PrintWhat, r.PrintWhat);
  EXPECT_EQ(written.HitBackColor, r.HitBackColor);
  EXPECT_EQ(written.NameFormat, r.NameFormat);
  EXPECT_EQ(written.SearchFlags, r.SearchFlags);
  EXPECT_EQ(written.TermPageSize, r.TermPageSize);
  EXPECT_EQ(written.MarkChar, r.MarkChar);
  EXPECT_EQ(written.WindowPos.Left, r.WindowPos.Left);
  EXPECT_EQ(written.WindowPos.Top, r.WindowPos.Top);
  EXPECT_EQ(written.WindowPos.Width, r.WindowPos.Width);
  EXPECT_EQ(written.WindowPos.Height, r.WindowPos.Height);
  EXPECT_EQ(written.MiddleMouse, r.MiddleMouse);
  EXPECT_EQ(written.RecentFiles, r.RecentFiles);
  EXPECT_EQ(written.RecentSearches, r.RecentSearches);
}

// The search held as code page 1252 byte E9 is written as the UTF-8 bytes C3 A9 and turned back
// into E9 on reading.
TEST_F(SettingsFileTest, SearchTextsAreUtf8InTheFileAndCodePageBytesInside) {
  app::AddRecentSearch("caf\xE9");  // code page 1252
  ASSERT_TRUE(app::WriteSettings());
  EXPECT_NE(std::string::npos, ReadText(ConfigDir() + "/orvalion.ini").find("1=caf\xC3\xA9\n"));
  app::ResetSettings();
  ASSERT_TRUE(app::ReadSettings());
  EXPECT_EQ("caf\xE9", app::Settings().RecentSearches[0]);
}

// A qwin.ini value is taken as code page bytes, so byte EF is kept as it is rather than read as
// UTF-8.
TEST_F(SettingsFileTest, FileOfTheWindowsGenerationIsReadAsCodePageBytes) {
  WriteText(ConfigDir() + "/qwin.ini", "[searches]\n1=na\xEFve\n");
  ASSERT_TRUE(app::ReadSettings());
  EXPECT_EQ("na\xEFve", app::Settings().RecentSearches[0]);
}

// Line breaks in a value are written as spaces, so the embedded "[options]" stays inside the
// search text and Tick keeps its default of 1000.
TEST_F(SettingsFileTest, LineBreakInAValueCannotStartASection) {
  app::AddRecentSearch("a\n[options]\nTick=1");
  ASSERT_TRUE(app::WriteSettings());
  app::ResetSettings();
  ASSERT_TRUE(app::ReadSettings());
  EXPECT_EQ(1000, app::Settings().Tick);
  EXPECT_EQ("a [options] Tick=1", app::Settings().RecentSearches[0]);
}

// With only qwin.ini present its Tick of 500 is read; the first write creates orvalion.ini with
// qwin.ini's [Findalike] section and leaves qwin.ini untouched.
TEST_F(SettingsFileTest, OlderFileIsReadOnlyWhenTheCurrentOneIsMissing) {
  WriteText(ConfigDir() + "/qwin.ini", "[options]\nTick=500\n[Findalike]\nLast$=x\n");
  ASSERT_TRUE(app::ReadSettings());
  EXPECT_EQ(500, app::Settings().Tick);

  // The first write makes orvalion.ini, carrying the older file's saved searches over.
  ASSERT_TRUE(app::WriteSettings());
  const std::string text = ReadText(ConfigDir() + "/orvalion.ini");
  EXPECT_NE(std::string::npos, text.find("[Findalike]\nLast$=x\n"));
  EXPECT_EQ("[options]\nTick=500\n[Findalike]\nLast$=x\n", ReadText(ConfigDir() + "/qwin.ini"));

  // Once orvalion.ini exists it is the file read: its 700 wins over qwin.ini's 500.
  WriteText(ConfigDir() + "/orvalion.ini", "[options]\nTick=700\n");
  app::ResetSettings();
  ASSERT_TRUE(app::ReadSettings());
  EXPECT_EQ(700, app::Settings().Tick);
}

// With neither file present ReadSettings returns false, logs 107 and leaves the defaults; LogFlags
// is zeroed on both sides since the test itself changed it.
TEST_F(SettingsFileTest, MissingFilesLogDiagnostic107AndKeepDefaults) {
  ASSERT_TRUE(app::LogOn("0"));
  app::Settings().LogFlags = 0;  // diagnostics pass whatever the categories say
  EXPECT_FALSE(app::ReadSettings());
  EXPECT_EQ(std::vector<std::string>{"Extended Message 0107."}, WindowTexts());
  SettingsData defaults;
  defaults.LogFlags = 0;
  EXPECT_EQ(defaults.Tick, app::Settings().Tick);
  EXPECT_EQ(defaults.SearchFlags, app::Settings().SearchFlags);
}

// A plain file where the configuration directory should be makes WriteSettings fail and log 108.
TEST_F(SettingsFileTest, UnwritableDirectoryLogsDiagnostic108) {
  WriteText(Dir.File("blocker"), "a file where the directory should be");
  setenv("XDG_CONFIG_HOME", Dir.File("blocker").c_str(), 1);
  ASSERT_TRUE(app::LogOn("0"));
  EXPECT_FALSE(app::WriteSettings());
  EXPECT_EQ(std::vector<std::string>{"Extended Message 0108."}, WindowTexts());
}

// Log starts the log by the first letter of its value in either case, F or f for the file and W or
// w for the window; any other value such as "no" starts neither.
TEST_F(SettingsFileTest, LogKeyStartsTheLog) {
  struct Case {
    std::string_view Value;
    bool ToFile;
    bool ToWindow;
  };
  const Case cases[] = {
      {"File", true, false}, {"f", true, false},   {"Window", false, true},
      {"w", false, true},    {"no", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Value);
    Reset();
    WriteText(ConfigDir() + "/orvalion.ini", "[options]\nLog=" + std::string(c.Value) + "\n");
    ASSERT_TRUE(app::ReadSettings());
    EXPECT_EQ(c.ToFile, app::ActivityLog().ToFile);
    EXPECT_EQ(c.ToWindow, app::ActivityLog().ToWindow);
  }
}

}  // namespace
