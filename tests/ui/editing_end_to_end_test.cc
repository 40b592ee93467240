// The record view's editing commands driven by a script through the batch program: each run
// edits the shown record and saves it, and a later run finds the record by what it now says.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_runner.h"

namespace {

using ui_testing::ProgramHome;
using ui_testing::RunResult;

constexpr std::string_view kDefinitions =
    "[records]\n"
    "Paper Title Notes\n"
    "\n"
    "[fields]\n"
    "Title Type=\"Line of text\"\n"
    "Notes Type=\"Text\"\n"
    "Text\n";

TEST(EditingEndToEnd, EditedFieldsAreSavedAndFound) {
  ProgramHome home;
  ui_testing::WriteText(home.Work / "Orvalion.def", kDefinitions);
  ui_testing::WriteText(home.Work / "stopword.lst", "and\nthe\n");
  const RunResult made = home.Run(
      {"-e", "FileNew(papers)", "-e", "RecordCreate(Paper) Insert(\"Cats and dogs\") Save"});
  ASSERT_EQ(0, made.Status) << made.Err;
  struct Case {
    const char* Line;
    const char* Search;
    const char* Found;
  };
  // Each line runs in its own run of the program, on what the one before left.
  const Case cases[] = {
      {"Find(cats) EditFindNextHit EditChangeCase EditChangeCase Save", "cats",
       "0\tPaper\tCATS and dogs\n"},
      {"Find(dogs) EditFindNextHit EditChangeCase EditUndo EditUndo Save", "dogs",
       "0\tPaper\tCATS and DOGS\n"},
      {"Find(cats) EditDeleteLine Insert(Moths) Save", "moths", "0\tPaper\tMoths\n"},
      // Without windows the window commands change nothing and the word chooser is cancelled.
      {"Find(moths) WindowTile WindowCascade HelpAbout EndOfField EditInsertVocab Save", "moths",
       "0\tPaper\tMoths\n"},
      // The number before the caret is stepped; overtyping replaces as many characters as typed.
      {"Find(moths) EndOfField Insert(\" vol 9\") EditIncrement(3) Save", "vol",
       "0\tPaper\tMoths vol 12\n"},
      {"Find(vol) StartOfField EditInsert(0) Insert(Ants) EditInsert Insert(!) ViewOptions Save",
       "ants", "0\tPaper\tAnts!s vol 12\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    RunResult result = home.Run({"-e", c.Line, "papers"});
    ASSERT_EQ(0, result.Status) << result.Err;
    result = home.Run({"papers.txt", c.Search});
    EXPECT_EQ(0, result.Status) << result.Err;
    EXPECT_EQ(c.Found, result.Out);
  }
}

TEST(EditingEndToEnd, ComfortWritesTheSettings) {
  ProgramHome home;
  ui_testing::WriteText(home.Work / "Orvalion.def", kDefinitions);
  const RunResult result =
      home.Run({"-e", "ClearFlag(Record, 0xFFFFFFFF) SetFlag(Record, 0x40) Comfort"});
  ASSERT_EQ(0, result.Status) << result.Err;
  EXPECT_NE(std::string::npos, ui_testing::ReadText(home.SettingsFile()).find("RecordFlags=64"));
}

}  // namespace
