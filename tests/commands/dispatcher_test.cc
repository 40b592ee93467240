#include "commands/dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/messages.h"
#include "app/show_message.h"
#include "command_fixture.h"
#include "commands/command_table.h"
#include "commands/shell_state.h"

namespace commands {
namespace {

using testing::CommandTest;
using testing::Recorded;

// A command whose capability has not arrived yet (one that a command line can name); empty once
// every command is built.
std::string UnbuiltCommand() {
  for (const CommandRow& row : CommandTable()) {
    if ((row.Flags & kNotBuiltYet) != 0 && row.Name != "FileExit$") return std::string(row.Name);
  }
  return {};
}

std::string Message(unsigned number, std::initializer_list<app::MessageArg> args = {}) {
  return app::FormatMessage(number, args);
}

// What one line does: its result, what it typed into the field, the messages it showed and the
// main window's caption afterwards.
struct LineCase {
  std::string_view Line;
  int Result;
  std::vector<std::string> Typed;
  std::vector<std::string> Messages;
  std::string Title;
};

const std::vector<LineCase>& LineCases() {
  static const std::vector<LineCase> cases = {
      {"", 1, {}, {}, ""},
      {"  [ [  ] ]  ", 1, {}, {}, ""},
      {"Insert(a) ; Insert(b)", 1, {"a", "b"}, {}, ""},
      {"insert(a) INSERT(b) InSeRt(c)", 1, {"a", "b", "c"}, {}, ""},
      {"Insert(\"\\65\\t\")", 1, {"A\t"}, {}, ""},
      {"Insert(a\\tb)", 1, {"a\tb"}, {}, ""},  // Insert decodes escapes itself
      // An unknown command stops the line; what came before it stays done.
      {"Insert(a) Bogus Insert(b)", 0, {"a"}, {Message(719, {"Bogus"})}, ""},
      {"FileExit$", 0, {}, {Message(719, {"FileExit"})}, ""},
      {"Insert(a", 0, {}, {Message(704)}, ""},
      {"Insert(1,2,3,4,5,6,7,8,9,10) Insert(1,2,3,4,5,6,7,8,9,10,11) Insert(z)",
       0,
       {"1"},
       {Message(704)},
       ""},
      {"Insert(a) Break Insert(b)", 1, {"a"}, {}, ""},
      {"SetTitle(one) SetTitle(two)", 1, {}, {}, "two"},
      {"SetTitle(\"0123456789012345678901234567890123456789012345678901234567890123456789\")",
       1,
       {},
       {},
       "012345678901234567890123456789012345678901234567890123456789012"},
      // Quiet brackets silence every message of the line.
      {"[Bogus]", 0, {}, {}, ""},
      {"[MessageBox(hello, caption, 0)]", 1, {}, {}, ""},
      {"MessageBox(hello, caption, 0)", 1, {}, {"hello"}, ""},
      {"Quiet(1) MessageBox(a, c, 0) Quiet(0) MessageBox(b, c, 0)", 1, {}, {"b"}, ""},
      {"Quiet(1) Quiet(1) Quiet(-1) MessageBox(a, c, 0) Quiet(-1) MessageBox(b, c, 0)",
       1,
       {},
       {"b"},
       ""},
      // Repeat: the last command again, with the arguments after the count.
      {"Repeat(3)", 1, {}, {}, ""},
      {"Insert(a) Repeat(2, b)", 1, {"a", "b", "b"}, {}, ""},
      {"Insert(a) Repeat(0, b) Repeat(-1, b)", 1, {"a"}, {}, ""},
      {"Insert(a) Repeat(1, b) Repeat(1, c)", 1, {"a", "b", "c"}, {}, ""},
      // Conditions need all three arguments; the chosen line runs with its own arguments.
      {"IfStatus(0x40000, \"Insert(yes)\")", 1, {}, {}, ""},
      {"IfStatus(0x40000, \"Insert(yes)\", \"Insert(no)\") Insert(after)",
       1,
       {"yes", "after"},
       {},
       ""},
      {"IfStatus(262144, \"Insert(yes)\", \"Insert(no)\")", 1, {"yes"}, {}, ""},
      {"IfStatus(0x1, \"Insert(yes)\", \"Insert(no)\")", 1, {"no"}, {}, ""},
      {"IfStatus(0x1, \"Insert(yes)\", \"\") Insert(after)", 1, {"after"}, {}, ""},
      {"IfStatus(0x40000, \"Insert(a) Break Insert(b)\", \"\") Insert(c)", 1, {"a", "c"}, {}, ""},
      {"IfStatus(0x40000, \"Bogus\", \"\") Insert(after)", 0, {}, {Message(719, {"Bogus"})}, ""},
      // No record is shown: IfFieldEmpty runs neither line, IfFieldPresent the else-line.
      {"IfFieldEmpty(\"\", \"Insert(yes)\", \"Insert(no)\")", 1, {}, {}, ""},
      {"IfFieldPresent(Title, \"Insert(yes)\", \"Insert(no)\")", 1, {"no"}, {}, ""},
      // MCI has no device here: the first string fails the command.
      {"MCI(\"\\r ; \") Insert(a)", 1, {"a"}, {}, ""},
      {"MCI(\"play cd\\rstop cd\") Insert(a)",
       0,
       {},
       {Message(301, {"play cd", "not supported"})},
       ""},
      {"Run(\"/nonexistent/program --flag\")",
       0,
       {},
       {Message(305, {"/nonexistent/program --flag"})},
       ""},
  };
  return cases;
}

TEST_F(CommandTest, LinesRunAsWritten) {
  for (const LineCase& c : LineCases()) {
    SCOPED_TRACE(c.Line);
    Reset();
    EXPECT_EQ(c.Result, RunCommandLine(c.Line));
    EXPECT_EQ(c.Typed, Recorded().Typed);
    std::vector<std::string> shown;
    for (const testing::ShownMessage& m : Messages()) shown.push_back(m.Text);
    EXPECT_EQ(c.Messages, shown);
    EXPECT_EQ(c.Title, Shell().MainTitle);
    EXPECT_EQ(0, CommandDepth());
    EXPECT_EQ(0, app::Quiet().Count);
    EXPECT_EQ(c.Result == 0, AnyCommandFailed());
  }
}

struct JoinCase {
  std::string_view Line;
  std::string Joined;
  int Count;
};

// Search commands read their text through JoinArguments: unquoted separators are dropped, quoted
// ones kept.
const JoinCase kJoinCases[] = {
    {"Insert(a, b)", "ab", 2},
    {"Insert(\"a, b\")", "a, b", 1},
    {"Insert(\"x\" , \"y\")", "xy", 3},
    {"Insert(a;b;c)", "abc", 3},
    {"Insert(\"\")", "", 1},
};

TEST_F(CommandTest, JoinArgumentsRunsTheSlotsTogether) {
  for (const JoinCase& c : kJoinCases) {
    SCOPED_TRACE(c.Line);
    Reset();
    ASSERT_EQ(1, RunCommandLine(c.Line));
    ASSERT_EQ(1u, Recorded().JoinedWhileTyping.size());
    EXPECT_EQ(c.Joined, Recorded().JoinedWhileTyping[0]);
    EXPECT_EQ(c.Count, Recorded().CountWhileTyping[0]);
  }
  EXPECT_EQ(0, ArgumentCount());  // slots are empty between commands
}

TEST_F(CommandTest, ListSeparatorComesFromTheInternationalSettings) {
  values::Intl().ListSeparator = ';';
  ASSERT_EQ(1, RunCommandLine("Insert(a,b; c)"));
  EXPECT_EQ(2, Recorded().CountWhileTyping.at(0));
  EXPECT_EQ("a,b", Recorded().Typed.at(0));
  EXPECT_EQ("a,bc", Recorded().JoinedWhileTyping.at(0));
}

TEST_F(CommandTest, ClipboardAndSelectionArguments) {
  Recorded().Clipboard = "from the clipboard";
  Recorded().Selection = "selected";
  ASSERT_EQ(1, RunCommandLine("Insert(Clipboard) Insert(\"clipboard$\") Insert(SELECTION) "
                              "Insert(Clipboards)"));
  EXPECT_EQ((std::vector<std::string>{"from the clipboard", "from the clipboard", "selected",
                                      "Clipboards"}),
            Recorded().Typed);

  Reset();
  ASSERT_EQ(1, RunCommandLine("Insert(Clipboard)"));  // no text on the clipboard: empty
  EXPECT_EQ(std::vector<std::string>{""}, Recorded().Typed);
}

TEST_F(CommandTest, ClipboardIsCutToTheWorkBuffer) {
  app::Settings().MaxLine = 8;
  Recorded().Clipboard = "0123456789";
  ASSERT_EQ(1, RunCommandLine("Insert(Clipboard)"));
  EXPECT_EQ(std::vector<std::string>{"0123456"}, Recorded().Typed);
}

TEST_F(CommandTest, AtVariablesAndFieldReferencesWaitForTheirOwners) {
  // No expression library and no database window yet: "{@...}" is empty, "{Field}" stays.
  ASSERT_EQ(1, RunCommandLine("Insert({@Recno}) Insert({Title})"));
  EXPECT_EQ((std::vector<std::string>{"", "{Title}"}), Recorded().Typed);
}

TEST_F(CommandTest, ReplyAnswersMessagesWhileQuiet) {
  ASSERT_EQ(1, RunCommandLine("Quiet(1) Reply(32)"));
  EXPECT_EQ(app::kButtonYes, app::ShowMessage(app::kButtonYes | app::kButtonNo, 455));
  ASSERT_EQ(1, RunCommandLine("Reply"));
  EXPECT_EQ(app::kButtonOk, app::ShowMessage(app::kButtonYes | app::kButtonNo, 455));
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(1, RunCommandLine("Quiet(0)"));
  Recorded().Answer = app::kButtonNo;
  EXPECT_EQ(app::kButtonNo, app::ShowMessage(app::kButtonYes | app::kButtonNo, 455));
  EXPECT_EQ(1u, Messages().size());
}

TEST_F(CommandTest, QuietBracketsEndWithTheLineEvenWhenItFails) {
  EXPECT_EQ(0, RunCommandLine("[Quiet(1) Bogus]"));
  EXPECT_EQ(1, app::Quiet().Count);  // Quiet(1) inside stays; the bracket's own level is gone
  EXPECT_EQ(1, RunCommandLine("[Quiet(0)]"));
  EXPECT_EQ(0, app::Quiet().Count);  // never below zero
  EXPECT_EQ(1, RunCommandLine("MessageBox(shown, c, 0)"));
  EXPECT_EQ(1u, Messages().size());
}

TEST_F(CommandTest, MessageBoxTakesTheWindowSystemsStyles) {
  ASSERT_EQ(1, RunCommandLine("MessageBox(\"Go on?\", Caption, 0x104)"));
  ASSERT_EQ(1u, Messages().size());
  EXPECT_EQ("Go on?", Messages()[0].Text);
  EXPECT_EQ(app::kButtonYes | app::kButtonNo | app::kDefaultSecond, Messages()[0].Style);
  EXPECT_EQ(app::kButtonNo, app::DefaultButton(Messages()[0].Style));
  EXPECT_EQ("Caption", Shell().StatusLine);
  // Missing arguments: nothing at all.
  ASSERT_EQ(1, RunCommandLine("MessageBox(text, caption)"));
  EXPECT_EQ(1u, Messages().size());
  // @-variables in the text are expanded: no record is shown, and the count is 0 outside export
  // and print formats; a reference without "}" runs to the end.
  ASSERT_EQ(1, RunCommandLine("MessageBox(\"Record {@Recno} of {@Count\", c, 0)"));
  EXPECT_EQ("Record  of 0", Messages().at(1).Text);
}

TEST_F(CommandTest, CommandsOfUnbuiltCapabilitiesFailWithoutAWord) {
  const std::string unbuilt = UnbuiltCommand();
  if (unbuilt.empty()) GTEST_SKIP() << "every command is built";
  EXPECT_EQ(0, RunCommandLine("Insert(a) " + unbuilt + " Insert(b)"));
  EXPECT_EQ(std::vector<std::string>{"a"}, Recorded().Typed);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(AnyCommandFailed());
  EXPECT_EQ(FailureKind::kNotBuilt, LastCommandFailure().Kind);
  EXPECT_EQ(unbuilt, LastCommandFailure().Command);

  // Every row marked so behaves the same, whatever its handler.
  for (const CommandRow& row : CommandTable()) {
    if ((row.Flags & kNotBuiltYet) == 0 || row.Name == "FileExit$") continue;
    SCOPED_TRACE(row.Name);
    ClearCommandFailures();
    EXPECT_EQ(0, RunCommandLine(std::string("[") + std::string(row.Name) + "(1, 2)]"));
    EXPECT_EQ(FailureKind::kNotBuilt, LastCommandFailure().Kind);
    EXPECT_EQ(row.Name, LastCommandFailure().Command);
  }
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(Recorded().Typed.size() == 1);
}

TEST_F(CommandTest, FailureInsideANestedLineIsTheOneReported) {
  const std::string unbuilt = UnbuiltCommand();
  if (!unbuilt.empty()) {
    EXPECT_EQ(0, RunCommandLine("IfStatus(0x40000, \"" + unbuilt + "(x)\", \"\")"));
    EXPECT_EQ(FailureKind::kNotBuilt, LastCommandFailure().Kind);
    EXPECT_EQ(unbuilt, LastCommandFailure().Command);
  }
  ClearCommandFailures();
  EXPECT_FALSE(AnyCommandFailed());
  EXPECT_EQ(0, RunCommandLine("Insert(a) Repeat(2, b) Bogus"));
  EXPECT_EQ(FailureKind::kUnknownCommand, LastCommandFailure().Kind);
  EXPECT_EQ(0, RunCommandLine("Insert(a"));
  EXPECT_EQ(FailureKind::kMissingBracket, LastCommandFailure().Kind);
  EXPECT_EQ("Insert", LastCommandFailure().Command);
}

TEST_F(CommandTest, RepeatOfAFailingCommandFails) {
  ASSERT_EQ(0, RunCommandLine("[MCI(x)]"));
  ClearCommandFailures();
  EXPECT_EQ(0, RunCommandLine("[Repeat(3, y)]"));
  EXPECT_EQ(FailureKind::kFailed, LastCommandFailure().Kind);
  EXPECT_EQ("MCI", LastCommandFailure().Command);
}

// While a command runs, another command line may not start inside it: it waits in the queue.
std::string g_inner_line;
int g_inner_result = -1;
void RunLineWhileTyping(std::string_view text) {
  testing::RecordTyping(text);
  g_inner_result = RunCommandLine(g_inner_line);
  PostCommandLine(kNoWindow, g_inner_line);
}

TEST_F(CommandTest, LinesStartedInsideACommandAreRefusedAndMayBeQueued) {
  Hooks().TypeText = &RunLineWhileTyping;
  g_inner_line = "SetTitle(inner)";
  EXPECT_FALSE(CommandsPending());
  ASSERT_EQ(1, RunCommandLine("Insert(x)"));
  EXPECT_EQ(0, g_inner_result);
  EXPECT_EQ("", Shell().MainTitle);
  EXPECT_FALSE(AnyCommandFailed());  // a refusal is not a failure
  EXPECT_TRUE(CommandsPending());
  EXPECT_EQ(1, RunPostedCommands());
  EXPECT_FALSE(CommandsPending());
  EXPECT_EQ("inner", Shell().MainTitle);

  g_inner_line = "Bogus";
  ASSERT_EQ(1, RunCommandLine("[Insert(x)]"));
  EXPECT_EQ(0, RunPostedCommands());
  EXPECT_TRUE(AnyCommandFailed());
}

TEST_F(CommandTest, ARepeatedCommandCannotStartALine) {
  ASSERT_EQ(1, RunCommandLine("IfStatus(0x40000, \"Insert(a)\", \"\") Repeat(2, 0x40000, "
                              "\"Insert(b)\", \"\")"));
  EXPECT_EQ(std::vector<std::string>{"a"}, Recorded().Typed);
  EXPECT_FALSE(AnyCommandFailed());
}

TEST_F(CommandTest, MenuCommandsRunTheFirstRowWithTheIdentifier) {
  EXPECT_TRUE(RunMenuCommand(1252));  // Break
  EXPECT_FALSE(AnyCommandFailed());
  EXPECT_TRUE(RunMenuCommand(1013));  // FileExit$: without a frame to close it does nothing
  EXPECT_FALSE(AnyCommandFailed());
  EXPECT_FALSE(RunMenuCommand(4242));
  EXPECT_FALSE(RunMenuCommand(kNoMenu));
  ASSERT_NE(nullptr, LookupMenuCommand(1302));
  EXPECT_EQ("Prev", LookupMenuCommand(1302)->Name);
  ASSERT_NE(nullptr, LookupMenuCommand(1602));
  EXPECT_EQ("WindowTile", LookupMenuCommand(1602)->Name);
}

TEST_F(CommandTest, MenuCommandBecomesTheLastCommand) {
  Hooks().AskText = [](TextPrompt prompt, std::size_t, std::string* answer) {
    if (prompt != TextPrompt::kInsertText) return false;
    *answer = "typed";
    return true;
  };
  EXPECT_TRUE(RunMenuCommand(1900));  // Insert, without arguments: asks
  ASSERT_EQ(1, RunCommandLine("Repeat(1, again)"));
  EXPECT_EQ((std::vector<std::string>{"typed", "again"}), Recorded().Typed);
}

}  // namespace
}  // namespace commands
