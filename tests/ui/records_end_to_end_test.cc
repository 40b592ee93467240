// Records made, edited, found, deleted and kept through the program itself, as a user's script
// would drive it: every step is a separate run of the program on the same database.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "program_runner.h"

namespace {

using ui_testing::ProgramHome;
using ui_testing::RunResult;

// A record type with a field of each kind a paper needs; Created and RecNo are filled by the
// program when a record is made. The definitions library in the working directory is found
// before any other.
constexpr std::string_view kDefinitions =
    "[records]\n"
    "Paper Title Year Due Price Secret Created RecNo\n"
    "\n"
    "[fields]\n"
    "Title Type=\"Line of text\"\n"
    "Year Type=\"Integer\"\n"
    "Due Type=\"Date\"\n"
    "Price Type=\"Currency\"\n"
    "Secret Encrypted Type=\"Text\"\n"
    "Created Type=\"Date\"\n"
    "RecNo Type=\"Integer\"\n"
    "Text\n";

class RecordsEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    ui_testing::WriteText(home_.Work / "Orvalion.def", kDefinitions);
    ui_testing::WriteText(home_.Work / "stopword.lst", "and\nthe\n");
    const RunResult made = home_.Run(
        {"-e", "FileNew(papers)", "-e",
         "RecordCreate(Paper) Insert(\"Cats and dogs\") FieldDown Insert(1999) FieldDown "
         "Insert(\"3/1/2000\") FieldDown Insert(\"$5.25\") FieldDown Insert(\"hidden words\") Save",
         "-e",
         "RecordCreate(Paper) Insert(Whales) FieldDown Insert(-5) FieldDown Insert(\"12/25/1851\") "
         "FieldDown Insert(\"(3.50)\") Save"});
    ASSERT_EQ(0, made.Status) << made.Err;
  }

  // The overview of a search run from the command line.
  std::string Found(std::string_view search) {
    const RunResult result = home_.Run({"papers.txt", std::string(search)});
    EXPECT_EQ(0, result.Status) << result.Err;
    return result.Out;
  }

  std::string TexBytes() const { return ui_testing::ReadText(home_.Work / "papers.tex"); }

  ProgramHome home_;
};

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) + "/" +
         std::to_string(local.tm_year + 1900);
}

TEST_F(RecordsEndToEnd, TypedFieldsAreFoundByValue) {
  const std::string cats = "0\tPaper\tCats and dogs\n";
  const std::string whales = "1\tPaper\tWhales\n";
  struct Case {
    std::string Search;
    std::string Hits;
  };
  const Case cases[] = {
      {"cats", cats},
      {"Year<0", whales},  // negative values below positive ones
      {"Year>1000", cats},
      {"Due=3/1/2000", cats},
      {"(date)<1/1/1900", whales},
      {"Price>5", cats},
      {"hidden", cats},  // an encrypted field is indexed as typed
      {"Created=" + Today(), cats + whales},
      {"RecNo=1", cats},  // record number 0 shows as 1
      {"RecNo=2", whales},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Search);
    EXPECT_EQ(c.Hits, Found(c.Search));
  }
  // The encrypted text is not stored as typed.
  EXPECT_EQ(std::string::npos, TexBytes().find("hidden words"));
}

TEST_F(RecordsEndToEnd, SavingWithoutAChangeWritesNothing) {
  const std::string before = TexBytes();
  const RunResult result = home_.Run({"-e", "Save", "papers"});
  EXPECT_EQ(0, result.Status) << result.Err;
  EXPECT_EQ(before, TexBytes());
}

TEST_F(RecordsEndToEnd, DeletedRecordsLeaveTheIndex) {
  RunResult result = home_.Run({"-e", "FindRecno(1) RecordDelete", "papers"});
  ASSERT_EQ(0, result.Status) << result.Err;
  // No hits: the question offers the previous list back; No keeps the empty one.
  result = home_.Run({"-e", "[Reply(1024) Find(whales)] FileInfo", "papers"});
  EXPECT_NE(std::string::npos, result.Out.find("Records: 1\n"));
  EXPECT_EQ("0\tPaper\tCats and dogs\n", Found("*"));

  // HitListDelete asks first: No (the default) keeps the records, Yes erases the hit list.
  result = home_.Run({"-e", "Find(cats) HitListDelete", "papers"});
  EXPECT_NE(std::string::npos, result.Err.find("permanently erase all the records"));
  EXPECT_EQ("0\tPaper\tCats and dogs\n", Found("cats"));
  result = home_.Run({"-e", "[Reply(32) Find(cats) HitListDelete] FileInfo", "papers"});
  EXPECT_NE(std::string::npos, result.Out.find("Records: 0\n")) << result.Out << result.Err;
}

TEST_F(RecordsEndToEnd, EditsByFieldAndCaretCommandsAreKept) {
  RunResult result = home_.Run(
      {"-e", "Find(whales) EndOfField Insert(\" of the deep\") FieldDown EditSelectAll "
             "Insert(1851) Save",
       "papers"});
  ASSERT_EQ(0, result.Status) << result.Err;
  EXPECT_EQ("1\tPaper\tWhales of the deep\n", Found("deep"));
  EXPECT_EQ("1\tPaper\tWhales of the deep\n", Found("Year=1851"));
  // The old value left the index with the edit: the search finds nothing, and says so by its
  // status.
  result = home_.Run({"papers", "Year<0"});
  EXPECT_EQ(1, result.Status);
  EXPECT_EQ("", result.Out);
}

}  // namespace
