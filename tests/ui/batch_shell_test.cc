// End-to-end tests of the batch shell: each runs the orvalion program in a temporary home and
// looks at its exit status, its standard output and error, and the files it leaves.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/option_keys.h"
#include "platform/codepage.h"
#include "storage/database.h"
#include "storage/database_open.h"
#include "storage/offset_table.h"
#include "storage/record_blocks.h"
#include "ui/program_runner.h"

namespace {

using ui_testing::ProgramHome;
using ui_testing::RunResult;
using ui_testing::WriteText;

// A message box writes one message and a newline; MessageBox shows its text that way.
std::string Box(std::string_view text) { return std::string(text) + "\n"; }

// One row of the command-line table: a name for the trace, the words that follow "--batch", and
// the exit status and standard error the run must end with.
struct LineCase {
  std::string_view Name;
  std::vector<std::string> Args;
  int Status;
  std::string_view Err;
};

// Each case runs in a fresh ProgramHome, so a Quiet or Reply left by one case cannot reach the
// next; no case opens a database, so standard output stays empty throughout.
TEST(BatchShell, CommandLinesAndTheirFailures) {
  const LineCase cases[] = {
      {"message box text goes to stderr",
       {"-e", "MessageBox(\"two\\nlines\",\"c\",0)"},
       0,
       "two\nlines\n"},
      {"unknown command stops its line",
       {"-e", "Foo MessageBox(\"after\",\"c\",0)"},
       1,
       "Error! Unknown command 'Foo'!\n"},
      {"later lines still run",
       {"-e", "Foo", "-e", "MessageBox(\"next\",\"c\",0)"},
       1,
       "Error! Unknown command 'Foo'!\nnext\n"},
      {"a name with $ is not a name",
       {"-e", "FileExit$"},
       1,
       "Error! Unknown command 'FileExit'!\n"},
      {"missing bracket", {"-e", "MessageBox(\"x\",\"c\",0"}, 1, "Error! ) expected!\n"},
      {"eleventh argument",
       {"-e", "MessageBox(1,2,3,4,5,6,7,8,9,10,11) MessageBox(a,b,0)"},
       1,
       "Error! ) expected!\n"},
      {"quiet brackets silence the line", {"-e", "[Foo]"}, 1, ""},
      {"quiet brackets silence every message", {"-e", "[MessageBox(\"x\",\"c\",0)]"}, 0, ""},
      {"Quiet lasts over later lines", {"-e", "Quiet(1)", "-e", "Foo"}, 1, ""},
      {"Quiet(0) ends it",
       {"-e", "Quiet(1) Quiet(0)", "-e", "Foo"},
       1,
       "Error! Unknown command 'Foo'!\n"},
      {"Reply before quiet changes nothing shown",
       {"-e", "Reply(1024) MessageBox(r,c,0)"},
       0,
       "r\n"},
      {"names in any case",
       {"-e", "messagebox(a,c,0) MESSAGEBOX(b,c,0) mEsSaGeBoX(c,c,0)"},
       0,
       "a\nb\nc\n"},
      {"Repeat calls the last command again with its own arguments",
       {"-e", "MessageBox(r,c,0) Repeat(2,s,c,0)"},
       0,
       "r\ns\ns\n"},
      {"Repeat before any command does nothing", {"-e", "Repeat(3)"}, 0, ""},
      {"IfStatus with two arguments does nothing",
       {"-e", "IfStatus(1, \"MessageBox(yes,c,0)\")"},
       0,
       ""},
      {"IfStatus runs the else line without a database",
       {"-e", "IfStatus(1, \"MessageBox(yes,c,0)\", \"MessageBox(no,c,0)\")"},
       0,
       "no\n"},
      {"an empty line succeeds", {"-e", "", "-e", " [ ] "}, 0, ""},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ProgramHome home;
    std::vector<std::string> args = {"--batch"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const RunResult result = home.Run(args);
    // The status is 1 once any line has failed, even if later lines succeed: in "later lines still
    // run" the second line prints "next" but the run still ends with 1.
    EXPECT_EQ(c.Status, result.Status);
    EXPECT_EQ(c.Err, result.Err);
    EXPECT_EQ("", result.Out);
  }
}

// "-e" and "-f" with nothing after them, an unknown option and a bare "@" are usage errors. No
// settings file appears, which shows the program stopped before it started up.
TEST(BatchShell, UsageErrorsExitWithTwo) {
  const std::vector<std::vector<std::string>> cases = {{"-e"}, {"--frobnicate"}, {"-f"}, {"@"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(args.front());
    ProgramHome home;
    const RunResult result = home.Run(args);
    EXPECT_EQ(2, result.Status);
    EXPECT_NE(std::string::npos, result.Err.find("usage: orvalion"));
    EXPECT_FALSE(std::filesystem::exists(home.SettingsFile())) << "nothing started";
  }
}

TEST(BatchShell, ListSeparatorFromTheInternationalSettings) {
  ProgramHome home;
  // The separator decides the split: with a comma the arguments are "a" and "b;cap;0", so "a" is
  // the text; with sList=; they are "a,b", "cap" and "0".
  const std::vector<std::string> args = {"-e", "MessageBox(a,b;cap;0)"};
  // With the comma, "a" is the text; with the semicolon the comma is part of it.
  EXPECT_EQ("a\n", home.Run(args).Err);
  WriteText(home.ConfigDir() / "win.ini", "[intl]\nsList=;\n");
  const RunResult result = home.Run(args);
  EXPECT_EQ(0, result.Status);
  EXPECT_EQ("a,b\n", result.Err);
}

// Command files and "-e" lines run in command-line order. In a file, lines starting with ";" or
// "#" are skipped, blank lines are skipped, leading spaces are dropped, and both CRLF and LF end a
// line.
TEST(BatchShell, CommandFilesRunInOrderWithLines) {
  ProgramHome home;
  WriteText(home.Work / "steps.cmd",
            "; a comment\r\n# another\r\nMessageBox(one,c,0)\r\n\r\n  MessageBox(two,c,0)\n"
            ";MessageBox(never,c,0)\n");
  RunResult result =
      home.Run({"-e", "MessageBox(zero,c,0)", "-f", "steps.cmd", "-e", "MessageBox(three,c,0)"});
  EXPECT_EQ(0, result.Status);
  EXPECT_EQ("zero\none\ntwo\nthree\n", result.Err);

  // A missing command file reports itself and sets status 1, yet the lines after it still run.
  result = home.Run({"-f", "absent.cmd", "-e", "MessageBox(still,c,0)"});
  EXPECT_EQ(1, result.Status);
  EXPECT_EQ("Cannot open 'absent.cmd'.\nstill\n", result.Err);
}

TEST(BatchShell, StartupCommandFileRunsBeforeTheLines) {
  ProgramHome home;
  const std::filesystem::path base = home.Dir.Path / "base";
  WriteText(base / "Orvalion.cmd", "; start-up\nMessageBox(started,c,0)\n");
  // Options come first: after "@dir" or a database name, "-e" would be search text.
  RunResult result = home.Run({"-e", "MessageBox(line,c,0)", "@" + base.string()});
  EXPECT_EQ(0, result.Status);
  EXPECT_EQ("started\nline\n", result.Err);
}

TEST(BatchShell, HomeDirectoryAndStartupFileSearch) {
  // One search case: each start-up file shows the name of the directory it lies in, so the
  // expected Err names the file that was found, and an empty Err means none was run.
  struct Case {
    std::string_view Name;
    bool AtHome;          // "@base" on the command line
    bool QWinIsOther;     // qWin names "other"
    std::string_view In;  // where the start-up file lies: "base", "other", "work"
    std::string_view File;
    std::string_view Err;
  };
  const Case cases[] = {
      {"@dir is the home directory", true, false, "base", "Orvalion.cmd", "base\n"},
      {"@dir wins over qWin", true, true, "base", "Orvalion.cmd", "base\n"},
      {"qWin gives the home directory", false, true, "other", "Orvalion.cmd", "other\n"},
      {"home elsewhere finds nothing", true, false, "other", "Orvalion.cmd", ""},
      {"the current directory comes first", true, false, "work", "Orvalion.cmd", "work\n"},
      {"the older name", true, false, "base", "qWin.cmd", "base\n"},
      {"names without regard to case", true, false, "base", "orvalion.cmd", "base\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ProgramHome home;
    const std::filesystem::path base = home.Dir.Path / "base";
    const std::filesystem::path other = home.Dir.Path / "other";
    std::filesystem::create_directories(base);
    std::filesystem::create_directories(other);
    // "work" stands for home.Work; the other places are subdirectories of the home.
    const std::filesystem::path dir = c.In == "work" ? home.Work : home.Dir.Path / c.In;
    WriteText(dir / c.File, "MessageBox(" + std::string(c.In) + ",c,0)\n");
    if (c.QWinIsOther) home.QWin = other.string();
    std::vector<std::string> args;
    if (c.AtHome) args.push_back("@" + base.string());
    const RunResult result = home.Run(args);
    EXPECT_EQ(0, result.Status);
    EXPECT_EQ(c.Err, result.Err);
  }
}

// A lone "@" takes the next word as the directory.
TEST(BatchShell, AtSignWithTheDirectoryAsTheNextWord) {
  ProgramHome home;
  const std::filesystem::path base = home.Dir.Path / "base";
  WriteText(base / "Orvalion.cmd", "MessageBox(base,c,0)\n");
  const RunResult result = home.Run({"@", base.string()});
  EXPECT_EQ(0, result.Status);
  EXPECT_EQ("base\n", result.Err);
}

// A failing line in the start-up file sets status 1 even when the command line has no lines of its
// own.
TEST(BatchShell, StartupCommandFileFailureSetsTheStatus) {
  ProgramHome home;
  WriteText(home.Work / "Orvalion.cmd", "Foo\n");
  const RunResult result = home.Run({});
  EXPECT_EQ(1, result.Status);
  EXPECT_EQ("Error! Unknown command 'Foo'!\n", result.Err);
}

// Writes a database with records of the given first-field texts.
void MakeDatabase(const std::filesystem::path& path, const std::vector<std::string>& texts) {
  // Builds the database through the storage layer directly, so the batch program only reads what
  // it is given.
  storage::Database db;
  // Names inside the system are code-page text; the platform layer turns them into UTF-8.
  ASSERT_TRUE(storage::CreateDatabase(&db, platform::FromOsText(path.string())));
  for (const std::string& text : texts) {
    storage::StoredRecord record;
    record.RecordType = "Letter";
    record.Fields.push_back({0x0350, 0x0054, text, false});  // a Text field
    // Each record is first written to get its offset, then given a number for that offset; kNone
    // from either step fails the helper.
    const std::uint32_t offset = storage::WriteNewRecord(&db, record);
    ASSERT_NE(storage::kNone, offset);
    ASSERT_NE(storage::kNone, storage::AllocateRecordNumber(&db, offset));
  }
  ASSERT_TRUE(storage::CloseDatabase(&db));
}

TEST(BatchShell, DatabaseNamedWithAnotherExtensionOpensItsTexFile) {
  ProgramHome home;
  MakeDatabase(home.Work / "letters.tex", {"Dear Smith,\r\nthank you", "Dear Jones"});
  // "letters.txt" is given but "letters.tex" is opened. --info prints a header and then one line
  // per record (number, type, first line of the first field), so "Dear Smith," stops at its CRLF.
  RunResult result = home.Run({"--batch", "--info", "letters.txt"});
  EXPECT_EQ(0, result.Status) << result.Err;
  const std::string tex = (home.Work / "letters.tex").string();
  EXPECT_EQ("Database: " + tex +
                "\nVersion: Jan95\nCode page: 1252\nRecords: 2\n"
                "Mode: Single User\n0\tLetter\tDear Smith,\n1\tLetter\tDear Jones\n",
            result.Out);
  // The database went into the recent files of the settings.
  EXPECT_NE(std::string::npos, ui_testing::ReadText(home.SettingsFile()).find("1=" + tex));

  // With -e lines the overview is not printed.
  result = home.Run({"-e", "MessageBox(x,c,0)", "letters"});
  // The same database named without any extension also opens; with "-e" lines, standard output
  // stays empty.
  EXPECT_EQ(0, result.Status);
  EXPECT_EQ("", result.Out);
}

TEST(BatchShell, MissingDatabaseOpensNothingAndRunsNothing) {
  ProgramHome home;
  // The extensionless name gains ".tex". Because it cannot be opened, the words after it are not
  // acted on, and the file is not created.
  const RunResult result = home.Run({"letters", "smith", "jones"});
  EXPECT_EQ(1, result.Status);
  EXPECT_EQ("Cannot open '" + (home.Work / "letters.tex").string() + "'.\n", result.Err);
  EXPECT_EQ("", result.Out);
  EXPECT_FALSE(std::filesystem::exists(home.Work / "letters.tex"));
}

TEST(BatchShell, CreateMakesAMissingDatabase) {
  ProgramHome home;
  // A folder that does not exist: the creation fails and says so.
  RunResult result = home.Run({"--create", "sample/new.db"});
  EXPECT_EQ(1, result.Status);
  EXPECT_NE("", result.Err);
  std::filesystem::create_directories(home.Work / "sample");
  result = home.Run({"--create", "--info", "sample/new.db"});
  EXPECT_EQ(0, result.Status) << result.Err;
  EXPECT_TRUE(std::filesystem::exists(home.Work / "sample" / "new.tex"));
  EXPECT_NE(std::string::npos, result.Out.find("Records: 0\n"));
}

// At exit the settings file is rewritten. Under [options] the keys come in kOptionKeys order,
// skipping unnamed rows and FieldChar and RecordChar. The value 0x1f comes back as decimal 31, and
// keys of other sections, such as Last$ of [Findalike], survive.
TEST(BatchShell, SettingsFileWrittenAtExitWithEveryKeyInTableOrder) {
  ProgramHome home;
  WriteText(home.SettingsFile(), "[Findalike]\nLast$=kept\n[options]\nSearchFlags=0x1f\nLog=\n");
  const RunResult result = home.Run({"--batch", "-e", "SetFlag(Sort, 4)"});
  EXPECT_EQ(0, result.Status) << result.Err;
  const std::string text = ui_testing::ReadText(home.SettingsFile());

  std::vector<std::string> expected;
  for (const app::OptionKeyRow& row : app::kOptionKeys) {
    const std::string_view name = app::OptionKeyName(row);
    if (name.empty() || name == "FieldChar" || name == "RecordChar") continue;
    expected.emplace_back(name);
  }
  std::vector<std::string> keys;
  const std::size_t options = text.find("[options]\n");
  ASSERT_NE(std::string::npos, options);
  // Skips the ten characters of "[options]\n".
  std::size_t at = options + 10;
  // Collects key names up to the next section header; lines without "=" are ignored.
  while (at < text.size() && text[at] != '[') {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    if (const std::size_t eq = line.find('='); eq != std::string::npos) {
      keys.push_back(line.substr(0, eq));
    }
    // A last line without a newline ends the loop instead of searching again from npos.
    at = end == std::string::npos ? text.size() : end + 1;
  }
  // Keys beyond the table are allowed after it; only the leading run must match the table's order.
  ASSERT_GE(keys.size(), expected.size());
  EXPECT_EQ(expected, std::vector<std::string>(keys.begin(), keys.begin() + expected.size()));
  EXPECT_NE(std::string::npos, text.find("SearchFlags=31\n"));
  EXPECT_NE(std::string::npos, text.find("SortFlags=4\n"));
  EXPECT_NE(std::string::npos, text.find("Last$=kept"));
}

TEST(BatchShell, TextCrossesToTheTerminalAsUtf8) {
  ProgramHome home;
  // "café" arrives as UTF-8, lives as code page 1252 inside, and leaves as UTF-8 again.
  const RunResult result = home.Run({"-e", "MessageBox(\"caf\xC3\xA9\",c,0)"});
  EXPECT_EQ(0, result.Status);
  EXPECT_EQ(Box("caf\xC3\xA9"), result.Err);
}

TEST(BatchShell, NamesOutsideAsciiReachTheirFiles) {
  ProgramHome home;
  const std::filesystem::path base = home.Dir.Path / "caf\xC3\xA9";
  WriteText(base / "Orvalion.cmd", "MessageBox(\"in caf\xC3\xA9\",c,0)\n");
  // The record text is stored in code page 1252 and must come out as UTF-8 on standard output.
  MakeDatabase(base / "lettr\xC3\xA9s.tex", {"na\xEFve"});
  // Both the "@" directory and the database name pass through the text conversion. Without --info
  // only the record lines are printed, with no header.
  const RunResult result = home.Run({"@" + base.string(), (base / "lettr\xC3\xA9s.txt").string()});
  EXPECT_EQ(0, result.Status);
  EXPECT_EQ("in caf\xC3\xA9\n", result.Err);
  EXPECT_EQ("0\tLetter\tna\xC3\xAFve\n", result.Out);  // stored in code page 1252
}

}  // namespace
