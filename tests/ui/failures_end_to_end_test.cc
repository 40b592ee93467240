// Whatever the program could not do reaches the user and the exit status: each case makes the
// failure happen for real (a full disk, a folder where a file should be, a missing file, an open
// or read-only database) in a batch run, and checks the message on standard error and status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

using ui_testing::ProgramHome;
using ui_testing::RunResult;

constexpr std::string_view kDefinitions =
    "[records]\n"
    "Person Name Score Born\n"
    "\n"
    "[fields]\n"
    "Name Type=\"Line of text\"\n"
    "Score Type=\"Number\"\n"
    "Born Type=\"Date\"\n"
    "Text\n";

class FailuresEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    ui_testing::WriteText(home_.Work / "Orvalion.def", kDefinitions);
    ui_testing::WriteText(home_.Work / "stopword.lst", "the\n");
    const RunResult made =
        home_.Run({"-e", "FileNew(people)", "-e", "RecordCreate(Person) Insert(Smith) Save"});
    ASSERT_EQ(0, made.Status) << made.Err;
  }
  std::string Path(std::string_view name) const { return (home_.Work / name).string(); }
  static void ExpectFailure(const RunResult& result, std::string_view message) {
    EXPECT_EQ(1, result.Status) << result.Err;
    EXPECT_NE(std::string::npos, result.Err.find(message)) << result.Err;
  }

  ProgramHome home_;
};

struct LineCase {
  std::string_view Label;
  std::vector<std::string> Args;  // relative to the work folder
  std::string Message;            // found on standard error
};

TEST_F(FailuresEndToEnd, CommandsThatCouldNotActFailTheRun) {
  ui_testing::WriteText(home_.Work / "folder.csv" / "inside.txt", "not a source");
  const LineCase cases[] = {
      {"import of a missing file",
       {"-e", "Import(7, \"missing.csv\", \"\", Person)", "people"},
       "Cannot open 'missing.csv'."},
      {"import of a pattern that matches nothing",
       {"-e", "Import(7, \"none*.csv\", \"\", Person)", "people"},
       "Cannot open 'none*.csv'."},
      {"import of an unknown record type",
       {"-e", "Import(9, \"Orvalion.def\", \"\", Nosuch)", "people"},
       "Cannot create a record of type 'Nosuch'."},
      {"delete of the open database",
       {"-e", "FileDelete(people)", "people"},
       "people.tex' is open. Close it, and then try again."},
      {"copy onto the open database",
       {"-e", "FileSaveCopyAs(people)", "people"},
       "people.tex' is open. Close it, and then try again."},
      {"record made in a read-only database",
       {"-e", "FileClose FileOpen(people, 1) RecordCreate(Person)"},
       "people.tex' is read-only: its records cannot be created, changed or deleted."},
      {"record deleted in a read-only database",
       {"-e", "FileOpen(people, 1) RecordDelete"},
       "people.tex' is read-only: its records cannot be created, changed or deleted."},
      {"hit list deleted in a read-only database",
       {"-e", "FileOpen(people, 1) HitListDelete"},
       "people.tex' is read-only: its records cannot be created, changed or deleted."},
      {"record made with no database", {"-e", "RecordCreate(Person)"}, "No database is open."},
      {"typing into a read-only database",
       {"-e", "FileOpen(people, 1) Insert(more)"},
       "people.tex' is read-only: its records cannot be created, changed or deleted."},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.Label);
    ExpectFailure(home_.Run(c.Args), c.Message);
  }
  // Nothing of the database was lost on the way.
  const RunResult found = home_.Run({"people", "smith"});
  EXPECT_EQ(0, found.Status) << found.Err;
  EXPECT_NE(std::string::npos, found.Out.find("Smith")) << found.Out;
}

TEST_F(FailuresEndToEnd, ValuesAnImportCouldNotKeepFailTheRunButTheRecordsStay) {
  ui_testing::WriteText(home_.Work / "people.csv", "Jones,about 300,c. 1850\nBrown,7,1/2/1850\n");
  const RunResult result = home_.Run({"-e", "Import(7, \"people.csv\", \"\", Person)", "people"});
  ExpectFailure(result,
                "2 value(s) that are not values of their field's data type were imported as empty "
                "fields.");
  EXPECT_NE(std::string::npos, result.Err.find("field 'Score'")) << result.Err;
  EXPECT_NE(std::string::npos, result.Err.find("field 'Born'")) << result.Err;
  const RunResult found = home_.Run({"people", "jones | brown"});
  EXPECT_EQ(0, found.Status) << found.Err;
  EXPECT_NE(std::string::npos, found.Out.find("Jones")) << found.Out;
  EXPECT_NE(std::string::npos, found.Out.find("Brown")) << found.Out;
}

// The All forms of the search commands change the hit list of every open database, and so the
// record each of them shows: every one is saved first, not only the active database's.
TEST_F(FailuresEndToEnd, SearchingAllDatabasesKeepsTheEditsOfEach) {
  const RunResult run = home_.Run({"-e", "FileNew(second) RecordCreate(Person) Insert(Zebedee)",
                                   "-e", "FileOpen(people) FindAll(smith)"});
  EXPECT_EQ(0, run.Status) << run.Err;
  const RunResult found = home_.Run({"second", "zebedee"});
  EXPECT_EQ(0, found.Status) << found.Err;
  EXPECT_NE(std::string::npos, found.Out.find("Zebedee")) << found.Out;
}

// The disk fills while the run saves its record and closes the database: the user is told, and
// the run fails.
TEST_F(FailuresEndToEnd, AFullDiskAtCloseFailsTheRun) {
  const auto tex_size = std::filesystem::file_size(home_.Work / "people.tex");
  home_.FileSizeLimit = tex_size + 16;
  const RunResult result = home_.Run(
      {"-e", "RecordCreate(Person) Insert(\"" + std::string(3000, 'w') + " words\")", "people"});
  home_.FileSizeLimit.reset();
  EXPECT_EQ(1, result.Status) << result.Err;
  EXPECT_TRUE(result.Err.find("The disk is full.") != std::string::npos ||
              result.Err.find("Cannot write") != std::string::npos)
      << result.Err;
}

// The settings cannot be written at the end of the run (a file stands where their folder should
// be): message 357 with the settings file, and status 1.
TEST_F(FailuresEndToEnd, SettingsThatCannotBeWrittenFailTheRun) {
  std::filesystem::remove_all(home_.ConfigDir());
  ui_testing::WriteText(home_.ConfigDir(), "a file, not a folder");
  const RunResult result = home_.Run({"-e", "FileInfo", "people"});
  std::filesystem::remove(home_.ConfigDir());
  ExpectFailure(result, "Cannot write to '" + home_.SettingsFile().string() + "'.");
}

}  // namespace
