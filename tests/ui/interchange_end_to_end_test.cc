// Records leave one database and enter another through the program's export and import, in each
// format that can carry them, and come back field for field.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "program_runner.h"

namespace {

using ui_testing::ProgramHome;
using ui_testing::RunResult;

constexpr std::string_view kDefinitions =
    "[records]\n"
    "Note Title Year Due Price Body\n"
    "\n"
    "[fields]\n"
    "Title Type=\"Line of text\"\n"
    "Year Type=\"Integer\"\n"
    "Due Type=\"Date\"\n"
    "Price Type=\"Currency\"\n"
    "Body Type=\"Text\"\n"
    "Text\n";

class Interchange : public testing::Test {
 protected:
  void SetUp() override {
    ui_testing::WriteText(home_.Work / "Orvalion.def", kDefinitions);
    ui_testing::WriteText(home_.Work / "stopword.lst", "the\n");
    // Values with the separators, quotes and backslashes the formats must escape.
    const RunResult made = home_.Run(
        {"-e", "FileNew(source)", "-e",
         "RecordCreate(Note) Insert(\"Cats, \\\"dogs\\\" and mice\") FieldDown Insert(1999) "
         "FieldDown Insert(\"3/1/2000\") FieldDown Insert(\"$5.25\") FieldDown "
         "Insert(\"back\\\\slash\") Save",
         "-e",
         "RecordCreate(Note) Insert(Whales) FieldDown Insert(-5) FieldDown Insert(\"12/25/1851\") "
         "FieldDown Insert(\"(3.50)\") FieldDown Insert(\"the deep sea\") Save"});
    ASSERT_EQ(0, made.Status) << made.Err;
  }

  // Exports every record of `database` by `method` (1 comma, 2 tab, 3 natural) to `file`.
  std::string Export(const std::string& database, int method, const std::string& file) {
    const std::string path = (home_.Work / file).string();
    const RunResult result = home_.Run(
        {"-e", "Export(2, 1, 1000, \"\", \"" + path + "\", 0, " + std::to_string(method) + ")",
         database, "*"});
    EXPECT_EQ(0, result.Status) << result.Err;
    return ui_testing::ReadText(path);
  }

  ProgramHome home_;
};

TEST_F(Interchange, EveryFormatCarriesTheRecordsToANewDatabase) {
  struct Case {
    const char* Name;
    int ExportMethod;
    int ImportMethod;  // Natural 1, Comma Separated 7, Tab Separated 8
    const char* RecordType;
  };
  const Case cases[] = {
      {"natural", 3, 1, ""},
      {"comma", 1, 7, "Note"},
      {"tab", 2, 8, "Note"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string exported = Export("source", c.ExportMethod, std::string(c.Name) + ".out");
    ASSERT_NE("", exported);
    const std::string target = std::string("copy_") + c.Name;
    const std::string source = (home_.Work / (std::string(c.Name) + ".out")).string();
    const RunResult imported =
        home_.Run({"-e", "FileNew(" + target + ")", "-e",
                   "Import(" + std::to_string(c.ImportMethod) + ", \"" + source + "\", \"\", \"" +
                       c.RecordType + "\", \"\", 0)",
                   "-e", "FileInfo"});
    ASSERT_EQ(0, imported.Status) << imported.Err;
    EXPECT_NE(std::string::npos, imported.Out.find("Records: 2\n"));
    EXPECT_EQ(exported, Export(target, c.ExportMethod, std::string(c.Name) + ".again"));
    // The copies are indexed: their typed values are found by value.
    const RunResult found = home_.Run({target, "Year<0"});
    EXPECT_EQ("1\tNote\tWhales\n", found.Out);
  }
}

// Ctrl-C during an import stops it after a record: the records made so far are saved and
// indexed, the steps after it are dropped, and the program reports the stop and fails.
TEST(Interrupt, StopsAnImportKeepingWhatItMade) {
  ProgramHome home;
  ui_testing::WriteText(home.Work / "Orvalion.def",
                        "[records]\nEntry Title Body\n\n[fields]\n"
                        "Title Type=\"Line of text\"\nBody Type=\"Text\"\n");
  ui_testing::WriteText(home.Work / "stopword.lst", "");
  constexpr int kLines = 400000;
  {
    std::ofstream tsv(home.Work / "big.tsv", std::ios::binary);
    for (int i = 0; i < kLines; ++i) tsv << "entry" << i << "\tevery record\n";
  }
  const pid_t pid =
      home.Start({"-e", "FileNew(big)", "-e",
                  "Import(8, \"" + (home.Work / "big.tsv").string() + "\", \"\", Entry, \"\", 0)",
                  "-e", "FileInfo"});
  ASSERT_GT(pid, 0);
  // Interrupt once the import is well under way.
  const std::filesystem::path tex = home.Work / "big.tex";
  std::error_code error;
  for (int wait = 0; wait < 6000; ++wait) {
    if (std::filesystem::exists(tex, error) && std::filesystem::file_size(tex, error) > 200000) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(0, kill(pid, SIGINT));
  const RunResult stopped = home.Wait(pid);
  EXPECT_EQ(1, stopped.Status) << stopped.Err;
  EXPECT_NE(std::string::npos, stopped.Err.find("Stopping...\n"));
  EXPECT_EQ(std::string::npos, stopped.Out.find("Records:"));  // FileInfo did not run

  // Every record made is in the database and found through the index.
  const RunResult found = home.Run({"--info", "big", "every"});
  ASSERT_EQ(0, found.Status) << found.Err;
  const std::size_t at = found.Out.find("Records: ");
  ASSERT_NE(std::string::npos, at);
  const long records = std::stol(found.Out.substr(at + 9));
  EXPECT_GT(records, 0);
  EXPECT_LT(records, kLines);
  long hits = 0;
  for (std::size_t line = found.Out.find("\tEntry\t"); line != std::string::npos;
       line = found.Out.find("\tEntry\t", line + 1)) {
    ++hits;
  }
  EXPECT_EQ(records, hits);
}

}  // namespace
