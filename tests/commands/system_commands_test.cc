/*
 * Tests the shell-wide commands by running whole command lines through RunCommandLine under the
 * CommandTest fixture. Covered are command files (FileCommand, and CommandFileLine, which joins a
 * file's lines into one command line), Cd and CdDatabase, the window and menu commands, the list
 * offered by EditInsertCommand, the queue filled by UserCommand, StatusWord and the flag-group
 * commands. The tests stand in for the user interface by installing lambdas on Hooks(), and they
 * read typed text, shown messages and the clipboard back from Recorded(). Shell() and
 * app::Settings() hold shared state, which each test reads after its command lines. RunCommandLine
 * returns 1, or 0 when the line fails, as in the missing-file and self-running file cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "app/messages.h"
#include "command_fixture.h"
#include "commands/command_file.h"
#include "commands/dispatcher.h"
#include "commands/shell_state.h"
#include "commands/status_word.h"
#include "support/temp_dir.h"

namespace commands {
namespace {

using testing::CommandTest;
using testing::Recorded;

// Binary mode writes the \r and \n bytes exactly as given, with no line-end translation, so the
// tests control every line end the reader sees.
void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// MaxLine defaults to 100, which is longer than every source line here except in the row that sets
// it to 8.
struct FileLineCase {
  std::string_view Text;
  std::string_view Line;
  std::size_t MaxLine = 100;
};

// A line starting with ';' or '#' is dropped only when the mark is in column one, and empty lines
// are dropped too. A lone \r also ends a line. Each kept line is followed by one blank. In the
// last row "0123456789" is cut to its first 8 characters, "01234567", and then "ab" follows.
const FileLineCase kFileLineCases[] = {
    {"Next\r\nPrev\n", "Next Prev "},
    {"; a comment\r\n# another\r\n\r\nInsert(a)\rInsert(b)", "Insert(a) Insert(b) "},
    {"  ; indented is not a comment", "  ; indented is not a comment "},
    {"", ""},
    {"0123456789\nab", "01234567 ab ", 8},  // each line is cut at MaxLine
};

TEST(CommandFileLine, Cases) {
  for (const FileLineCase& c : kFileLineCases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(c.Line, CommandFileLine(c.Text, c.MaxLine));
  }
}

TEST_F(CommandTest, CommandFileRunsAsOneLine) {
  testing_support::TempDir dir;
  const std::string path = dir.File("start.cmd");
  WriteFile(path, "; set up\r\n# the title\r\nSetTitle(\"from\r\nthe file\")\r\nInsert(x)\r\n");
  // The file's commands run where FileCommand stands on the line, so "x" is typed before "after"
  // and the whole line still counts as one success.
  ASSERT_EQ(1, RunCommandLine("FileCommand(\"" + path + "\") Insert(after)"));
  EXPECT_EQ("from the file", Shell().MainTitle);  // the line break became a blank
  EXPECT_EQ((std::vector<std::string>{"x", "after"}), Recorded().Typed);
}

TEST_F(CommandTest, CommandFileInUtf8IsReadAsCodePageText) {
  testing_support::TempDir dir;
  const std::string path = dir.File("title.cmd");
  // The two bytes of UTF-8 é become the single code-page byte that the check below expects.
  WriteFile(path, "SetTitle(caf\xC3\xA9)\n");
  ASSERT_EQ(1, RunCommandLine("FileCommand(" + path + ")"));
  EXPECT_EQ("caf\xE9", Shell().MainTitle);
}

// A file that can't be read shows message 300 with its path. It stops the rest of the line, so
// "after" is never typed, and it records a kFailed failure under the FileCommand name.
TEST_F(CommandTest, CommandFileThatCannotBeReadFailsTheLine) {
  testing_support::TempDir dir;
  const std::string missing = dir.File("missing.cmd");
  EXPECT_EQ(0, RunCommandLine("FileCommand(" + missing + ") Insert(after)"));
  ASSERT_EQ(1u, testing::Recorded().Messages.size());
  EXPECT_EQ(app::FormatMessage(300, {missing}), testing::Recorded().Messages[0].Text);
  EXPECT_TRUE(Recorded().Typed.empty());
  EXPECT_TRUE(AnyCommandFailed());
  EXPECT_EQ(FailureKind::kFailed, LastCommandFailure().Kind);
  EXPECT_EQ("FileCommand", LastCommandFailure().Command);

  // A failure inside the file fails the command that ran it.
  const std::string bad = dir.File("bad.cmd");
  WriteFile(bad, "Insert(in)\nBogus\nInsert(never)\n");
  ClearCommandFailures();
  // "in" is typed, and then Bogus stops the file, so neither "never" nor "after" runs. The
  // reported kind is the inner kUnknownCommand and not a generic failure.
  EXPECT_EQ(0, RunCommandLine("[FileCommand(" + bad + ") Insert(after)]"));
  EXPECT_EQ((std::vector<std::string>{"in"}), Recorded().Typed);
  EXPECT_EQ(FailureKind::kUnknownCommand, LastCommandFailure().Kind);
}

// The file runs itself until the depth reaches kMaxNesting, so "again" is typed exactly
// kMaxNesting times and "after" never is. Message 302 naming FileCommand is shown once, and the
// depth is back at 0 afterwards, so later lines start at the top level.
TEST_F(CommandTest, CommandFileThatRunsItselfStops) {
  testing_support::TempDir dir;
  const std::string path = dir.File("loop.cmd");
  WriteFile(path, "Insert(again)\nFileCommand(\"" + path + "\")\n");
  EXPECT_EQ(0, RunCommandLine("FileCommand(\"" + path + "\") Insert(after)"));
  EXPECT_EQ(static_cast<std::size_t>(kMaxNesting), Recorded().Typed.size());
  ASSERT_EQ(1u, Recorded().Messages.size());
  EXPECT_EQ(app::FormatMessage(302, {"FileCommand"}), Recorded().Messages[0].Text);
  EXPECT_EQ(0, CommandDepth());
}

TEST_F(CommandTest, CdChangesTheCurrentDirectory) {
  testing_support::TempDir dir;
  const std::filesystem::path before = std::filesystem::current_path();
  EXPECT_EQ(1, RunCommandLine("Cd(\"" + dir.Path.string() + "\")"));
  EXPECT_EQ(std::filesystem::canonical(dir.Path), std::filesystem::current_path());
  const std::string missing = dir.File("no such folder");
  EXPECT_EQ(0, RunCommandLine("Cd(\"" + missing + "\")"));
  EXPECT_EQ(app::FormatMessage(300, {missing}), testing::Recorded().Messages.at(0).Text);
  // The working directory is put back so that the CdDatabase check, and later tests, start from
  // where this test began.
  std::filesystem::current_path(before);
  // No database window: CdDatabase stays where it is.
  EXPECT_EQ(1, RunCommandLine("CdDatabase"));
  EXPECT_EQ(before, std::filesystem::current_path());
}

TEST_F(CommandTest, WindowCommandsChangeTheShellState) {
  int changes = 0;
  // The hook lambda captures nothing, so it reaches the local count through a static pointer that
  // is set just before it.
  static int* counter = nullptr;
  counter = &changes;
  Hooks().ShellStateChanged = [] { ++*counter; };

  // The three-argument MoveWindow leaves the rectangle from the four-argument call untouched, as
  // the checks below show.
  ASSERT_EQ(1, RunCommandLine("MoveWindow(10, 20, 300, 200) MoveWindow(1, 2, 3)"));
  EXPECT_TRUE(Shell().MainRectSet);
  EXPECT_EQ(10, Shell().MainRect.Left);
  EXPECT_EQ(20, Shell().MainRect.Top);
  EXPECT_EQ(300, Shell().MainRect.Width);
  EXPECT_EQ(200, Shell().MainRect.Height);

  ASSERT_EQ(1, RunCommandLine("Maximize(1)"));
  EXPECT_EQ(WindowShow::kMaximized, Shell().MainShow);
  // Both commands need a database window, so they change neither the main window nor DatabaseShow.
  ASSERT_EQ(1, RunCommandLine("Minimize Restore(0)"));  // no database window: nothing
  EXPECT_EQ(WindowShow::kMaximized, Shell().MainShow);
  EXPECT_EQ(WindowShow::kNormal, Shell().DatabaseShow);
  ASSERT_EQ(1, RunCommandLine("Restore(1)"));
  EXPECT_EQ(WindowShow::kNormal, Shell().MainShow);

  // FileOpen matches in either spelling, yet its id appears only once in the list. Quiet and Bogus
  // add no id and don't fail the line.
  ASSERT_EQ(1, RunCommandLine("DeleteMenu(fileopen) DeleteMenu(FileOpen) DeleteMenu(Quiet) "
                              "DeleteMenu(Bogus)"));
  EXPECT_EQ(std::vector<std::int32_t>{1002}, Shell().RemovedMenuIds);
  EXPECT_EQ(4, changes);
}

TEST_F(CommandTest, MoveWindowWithAPathMovesThatDatabasesWindow) {
  static std::string moved_path;
  static WindowRect moved_rect;
  Hooks().MoveDatabaseWindow = [](std::string_view path, WindowRect rect) {
    moved_path = std::string(path);
    moved_rect = rect;
    return true;
  };
  // When the first argument is a path, the rectangle goes to the MoveDatabaseWindow hook with the
  // path's extension changed to .tex, and the main rectangle stays unset.
  ASSERT_EQ(1, RunCommandLine("MoveWindow(/data/books.txt, 5, 6, 7, 8)"));
  EXPECT_EQ("/data/books.tex", moved_path);
  EXPECT_EQ(5, moved_rect.Left);
  EXPECT_EQ(8, moved_rect.Height);
  EXPECT_FALSE(Shell().MainRectSet);
}

TEST_F(CommandTest, InsertCommandListOffersTheVisibleCommands) {
  static std::vector<std::string> offered;
  // The hook picks the second offered item, and that item is then typed, as the last check
  // confirms.
  Hooks().ChooseCommand = [](std::span<const std::string> items, std::string* chosen) {
    offered.assign(items.begin(), items.end());
    *chosen = items[1];
    return true;
  };
  ASSERT_EQ(1, RunCommandLine("EditInsertCommand"));
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ("Autodial()", offered.front());
  EXPECT_EQ("WordRight()", offered.back());
  // Items are offered with "()" appended, running from Autodial() to WordRight(). 19 commands are
  // left out, among them KinAdopt and SetTitle, while KinAdoptChild is kept.
  EXPECT_EQ(kCommandCount - 19, offered.size());
  const auto offers = [&](std::string_view item) {
    return std::find(offered.begin(), offered.end(), item) != offered.end();
  };
  EXPECT_TRUE(offers("KinAdoptChild()"));
  EXPECT_FALSE(offers("KinAdopt()"));
  EXPECT_FALSE(offers("SetTitle()"));
  EXPECT_EQ(std::vector<std::string>{offered[1]}, Recorded().Typed);
}

TEST_F(CommandTest, UserCommandQueuesWhatTheUserTyped) {
  // The hook answers only the command prompt. The answer is posted to run after UserCommand, so
  // the title is still empty until RunPostedCommands.
  Hooks().AskText = [](TextPrompt prompt, std::size_t, std::string* answer) {
    if (prompt != TextPrompt::kCommand) return false;
    *answer = "SetTitle(typed)";
    return true;
  };
  ASSERT_EQ(1, RunCommandLine("UserCommand"));
  EXPECT_EQ("", Shell().MainTitle);  // it runs after the command that asked
  EXPECT_TRUE(CommandsPending());
  EXPECT_EQ(1, RunPostedCommands());
  EXPECT_EQ("typed", Shell().MainTitle);

  // With no hook the prompt counts as cancelled: UserCommand still succeeds but queues nothing.
  Hooks().AskText = nullptr;  // batch mode: the dialog is cancelled
  ASSERT_EQ(1, RunCommandLine("UserCommand"));
  EXPECT_FALSE(CommandsPending());
}

TEST_F(CommandTest, StatusWordShowsWhatIsThere) {
  EXPECT_EQ(kStatusButtonBar, StatusWord());  // ViewFlags shows the button bar by default
  Recorded().Clipboard = "text";
  // With the button bar cleared, the clipboard text alone sets the word.
  app::Settings().ViewFlags &= ~kViewButtonBar;
  EXPECT_EQ(kStatusClipboardText, StatusWord());
}

TEST_F(CommandTest, FlagCommandsChangeTheirGroup) {
  const std::uint32_t before = app::Settings().SearchFlags;
  // Group names match in any case. An unknown group and a missing value are skipped without
  // failing the line. Trace: the result is before with 0x100 set, then bit 1 toggled, then bit 4
  // cleared.
  ASSERT_EQ(1, RunCommandLine("SetFlag(Search, 0x100) ToggleFlag(search, 1) ClearFlag(Search, 4) "
                              "SetFlag(Nowhere, 1) SetFlag(Search)"));
  EXPECT_EQ(((before | 0x100) ^ 1) & ~4u, app::Settings().SearchFlags);
}

}  // namespace
}  // namespace commands
