// The definition editors' commands in the batch program: ViewFieldComment prints the comment of
// the current field's type; FieldDefine and RecordDefine, whose dialogs the batch program does
// not have, leave the definitions as they were.
#include <gtest/gtest.h>

#include <string>

#include "program_runner.h"

namespace {

using ui_testing::ProgramHome;
using ui_testing::RunResult;

// Book's record line names Title then Author; only Title's field line carries Comment, so
// ViewFieldComment finds title.cmt with Title current and nothing once FieldDown moves on.
constexpr std::string_view kDefinitions =
    "[records]\r\n"
    "Book Title Author\r\n"
    "\r\n"
    "[fields]\r\n"
    "Title Comment Font=\"Courier\" Points=10 Type=\"Line of text\"\r\n"
    "Author Font=\"Courier\" Points=10 Type=\"Line of text\"\r\n"
    "Text Font=\"Courier\" Points=10 Type=\"Text\"\r\n";

class DefinitionEditorsEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    ui_testing::WriteText(home_.Work / "Orvalion.def", kDefinitions);
    // The lines starting with ';' and '#' are the ones the first case expects left out of the
    // printed comment.
    ui_testing::WriteText(home_.Work / "title.cmt",
                          "; the comment of Title\nThe title as printed on the title page.\n"
                          "# not shown\nSubtitles follow a colon.\n");
  }

  RunResult Run(const std::string& line) const {
    // Every run creates the database books first, so the line after it has a file to act on;
    // status 0 means the batch run ended normally.
    return home_.Run({"--batch", "-e", "FileNew(books)", "-e", line});
  }

  ProgramHome home_;
};

TEST_F(DefinitionEditorsEndToEnd, ViewFieldCommentPrintsTheCommentOfTheCurrentField) {
  const RunResult result = Run("RecordCreate(Book) ViewFieldComment");
  ASSERT_EQ(0, result.Status) << result.Err;
  EXPECT_NE(std::string::npos, result.Out.find("The title as printed on the title page."));
  EXPECT_NE(std::string::npos, result.Out.find("Subtitles follow a colon."));
  // The ';' line and the '#' line of title.cmt must both stay out of the output.
  EXPECT_EQ(std::string::npos, result.Out.find("the comment of Title"));
  EXPECT_EQ(std::string::npos, result.Out.find("not shown"));
}

TEST_F(DefinitionEditorsEndToEnd, FieldWithoutCommentPrintsNothing) {
  const RunResult result = Run("RecordCreate(Book) FieldDown ViewFieldComment");
  ASSERT_EQ(0, result.Status) << result.Err;
  EXPECT_EQ(std::string::npos, result.Out.find("title page"));
}

TEST_F(DefinitionEditorsEndToEnd, EditorsWithoutTheirDialogsLeaveTheFileAlone) {
  const RunResult result = Run("FieldDefine RecordDefine Comfort");
  ASSERT_EQ(0, result.Status) << result.Err;
  // Orvalion.def is read back after the run: both lines must survive, unchanged in content, the
  // commands that have no dialog here.
  const std::string text = ui_testing::ReadText(home_.Work / "Orvalion.def");
  EXPECT_NE(std::string::npos, text.find("Book Title Author"));
  EXPECT_NE(std::string::npos, text.find("Title Comment"));
}

}  // namespace
