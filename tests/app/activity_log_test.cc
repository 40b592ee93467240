/*
 * Tests the activity log through the AppStateTest fixture, which resets the settings and turns the
 * log off and clears it before and after every test. LogOn("0") sends entries to the window and
 * LogOn("1") to qwinlog.txt in the state directory. Settings().LogFlags filters LogMessage and
 * LogText by category, while the LogDiagnostic calls pass whatever it holds. The window keeps at
 * most kLogWindowLines entries, each starting with an "HH:MM:SS " time, and the hook set with
 * SetLogWindowHook is handed each new window entry until LogWindowClosed is called.
 */
#include "app/activity_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/settings.h"
#include "platform/system.h"

namespace {

using ActivityLogTest = app_testing::AppStateTest;

// One filtering case: the LogFlags word to install, the category both entries are logged under,
// and whether both entries reach the window.
struct CategoryCase {
  std::uint32_t LogFlags;
  std::uint32_t Category;
  bool Written;
};

// Under 0xFFFFFB7B, commands and start entries pass while import lines, records and loads are held
// back; a word holding only kLogSearches passes that category alone, and 0 passes nothing.
const CategoryCase kCategoryCases[] = {
    {0xFFFFFB7B, app::kLogCommands, true},
    {0xFFFFFB7B, app::kLogImportLines, false},  // off by default
    {0xFFFFFB7B, app::kLogRecords, false},
    {0xFFFFFB7B, app::kLogLoads, false},
    {0xFFFFFB7B, app::kLogStart, true},
    {app::kLogSearches, app::kLogSearches, true},
    {app::kLogSearches, app::kLogCommands, false},
    {0, app::kLogMessages, false},
};

TEST_F(ActivityLogTest, CategoriesFilterEntries) {
  ASSERT_TRUE(app::LogOn("0"));
  for (const CategoryCase& c : kCategoryCases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.LogFlags << " " << c.Category);
    // Cleared before each case so WindowTexts sees only this case's two entries; message 558 with
    // "Find" formats to "Command 'Find'".
    app::LogClear();
    app::Settings().LogFlags = c.LogFlags;
    app::LogMessage(c.Category, 558, {"Find"});
    app::LogText(c.Category, "text");
    const std::vector<std::string> expected =
        c.Written ? std::vector<std::string>{"Command 'Find'", "text"} : std::vector<std::string>{};
    EXPECT_EQ(expected, WindowTexts());
  }
}

// Diagnostics print "Extended Message" with the code padded to four digits, then the argument if
// any: an unsigned number as is, text in single quotes, a signed number with its minus sign.
TEST_F(ActivityLogTest, DiagnosticsPassWhateverTheCategories) {
  ASSERT_TRUE(app::LogOn("0"));
  app::Settings().LogFlags = 0;
  app::LogDiagnostic(107);
  app::LogDiagnostic(7, 123456ul);
  app::LogDiagnosticText(12, "trm");
  app::LogDiagnosticInt(9, -4);
  EXPECT_EQ(
      (std::vector<std::string>{"Extended Message 0107.", "Extended Message 0007, 123456.",
                                "Extended Message 0012, 'trm'.", "Extended Message 0009, -4."}),
      WindowTexts());
}

// Before any LogOn nothing is kept, and LogOff after LogOn stops the log again.
TEST_F(ActivityLogTest, NothingIsKeptWhileTheLogIsOff) {
  app::LogDiagnostic(107);
  app::LogText(app::kLogCommands, "text");
  EXPECT_TRUE(app::ActivityLog().WindowLines.empty());
  ASSERT_TRUE(app::LogOn("0"));
  app::LogOff();
  app::LogDiagnostic(107);
  EXPECT_TRUE(app::ActivityLog().WindowLines.empty());
}

TEST_F(ActivityLogTest, EntryIsOneLineWithTheTime) {
  ASSERT_TRUE(app::LogOn("0"));
  app::Settings().LogFlags |= app::kLogImportLines;
  app::LogMessage(app::kLogImportLines, 406, {5L, 3L});  // "Line %ld\nRecord %ld"
  ASSERT_EQ(1u, app::ActivityLog().WindowLines.size());
  EXPECT_TRUE(std::regex_match(app::ActivityLog().WindowLines[0],
                               std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9] Line 5 Record 3")))
      << app::ActivityLog().WindowLines[0];
}

// Opening the file log discards an old file's content: the only line left is the start entry with
// the file's path and today's date as YYYY-MM-DD, and every line ends in CR LF.
TEST_F(ActivityLogTest, FileLogStartsEmptyWithEntry555) {
  const std::string path = StateDir() + "/qwinlog.txt";
  WriteText(path, "an old log\r\n");
  ASSERT_TRUE(app::LogOn("1"));
  EXPECT_TRUE(app::ActivityLog().ToFile);
  EXPECT_FALSE(app::ActivityLog().ToWindow);
  EXPECT_EQ(path, app::ActivityLog().FilePath);
  EXPECT_EQ(path, app::LogFilePath());

  const platform::LocalTime now = platform::Now();
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", now.Year, now.Month, now.Day);
  const std::string text = ReadText(path);
  EXPECT_TRUE(
      std::regex_match(text, std::regex("..:..:.. '" + path + "' created '" + date + "'\r\n")))
      << text;

  // Later entries are appended after the start entry, with the same time prefix and CR LF ending
  // as the window shows.
  app::LogText(app::kLogCommands, "second");
  app::LogDiagnostic(108);
  const std::string more = ReadText(path);
  ASSERT_GT(more.size(), text.size());
  EXPECT_TRUE(
      std::regex_match(more.substr(text.size()),
                       std::regex("..:..:.. second\r\n..:..:.. Extended Message 0108.\r\n")))
      << more;
}

// With only kLogStart cleared the file is created but stays empty, so the start entry obeys
// LogFlags like any other category.
TEST_F(ActivityLogTest, StartEntryFollowsItsCategory) {
  app::Settings().LogFlags = 0xFFFFFFFF & ~app::kLogStart;
  ASSERT_TRUE(app::LogOn("1"));
  EXPECT_EQ("", ReadText(StateDir() + "/qwinlog.txt"));
}

// Pointing XDG_STATE_HOME at a plain file makes the state directory impossible to create; LogOn
// fails, ToFile stays false, and the window log can still be opened afterwards.
TEST_F(ActivityLogTest, FileThatCannotBeCreatedSwitchesFileLoggingOff) {
  WriteText(Dir.File("blocker"), "a file where the directory should be");
  setenv("XDG_STATE_HOME", Dir.File("blocker").c_str(), 1);
  EXPECT_FALSE(app::LogOn("1"));
  EXPECT_FALSE(app::ActivityLog().ToFile);
  // The window log still works beside it.
  ASSERT_TRUE(app::LogOn("0"));
  app::LogDiagnostic(107);
  EXPECT_EQ(std::vector<std::string>{"Extended Message 0107."}, WindowTexts());
}

// Removing the state directory after LogOn makes the next write fail; file logging turns off
// instead of creating the directory again.
TEST_F(ActivityLogTest, FileThatVanishesSwitchesFileLoggingOff) {
  ASSERT_TRUE(app::LogOn("1"));
  std::filesystem::remove_all(StateDir());
  app::LogDiagnostic(107);
  EXPECT_FALSE(app::ActivityLog().ToFile);
  EXPECT_FALSE(std::filesystem::exists(StateDir()));  // never silently re-created mid-log
}

// Writing kLogWindowLines + 10 entries drops the oldest ten, so the first kept entry is "10" and
// the last is kLogWindowLines + 9.
TEST_F(ActivityLogTest, WindowKeepsTheNewestEntries) {
  ASSERT_TRUE(app::LogOn("0"));
  for (std::size_t i = 0; i < app::kLogWindowLines + 10; ++i)
    app::LogText(app::kLogCommands, std::to_string(i));
  ASSERT_EQ(app::kLogWindowLines, app::ActivityLog().WindowLines.size());
  EXPECT_EQ("10", WindowTexts().front());
  EXPECT_EQ(std::to_string(app::kLogWindowLines + 9), WindowTexts().back());
  app::LogClear();
  EXPECT_TRUE(app::ActivityLog().WindowLines.empty());
  EXPECT_TRUE(app::ActivityLog().ToWindow);  // clearing does not stop the log
}

// Lines handed to the window hook, in the order they arrived.
std::vector<std::string> g_shown;
void ShowLine(std::string_view line) { g_shown.emplace_back(line); }

// The hook receives the first entry exactly as stored in WindowLines; after LogWindowClosed,
// ToWindow is false and "two" is not passed on.
TEST_F(ActivityLogTest, ShellIsToldOfWindowEntriesUntilItsWindowCloses) {
  g_shown.clear();
  app::SetLogWindowHook(ShowLine);
  ASSERT_TRUE(app::LogOn("0"));
  app::LogText(app::kLogCommands, "one");
  app::LogWindowClosed();
  app::LogText(app::kLogCommands, "two");
  ASSERT_EQ(1u, g_shown.size());
  EXPECT_EQ(app::ActivityLog().WindowLines.back(), g_shown[0]);
  EXPECT_FALSE(app::ActivityLog().ToWindow);
}

}  // namespace
