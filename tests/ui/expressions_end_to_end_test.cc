// Formulas and @-variables through the program: calculated fields of imported records show their
// results in an export, "{@...}" reaches command arguments and message boxes, and export formats
// fill @-variable placeholders.
#include <gtest/gtest.h>

#include <string>

#include "program_runner.h"

namespace {

using ui_testing::ProgramHome;
using ui_testing::RunResult;

constexpr std::string_view kDefinitions =
    "[records]\n"
    "Item Title Price Qty Total Label Later\n"
    "\n"
    "[fields]\n"
    "Title Type=\"Line of text\"\n"
    "Price Type=\"Number\"\n"
    "Qty Type=\"Integer\"\n"
    "Total Type=\"Calculated\"\n"
    "Label Type=\"Calculated\"\n"
    "Later Type=\"Calculated\"\n"
    "Text\n";

class Expressions : public testing::Test {
 protected:
  void SetUp() override {
    ui_testing::WriteText(home_.Work / "Orvalion.def", kDefinitions);
    ui_testing::WriteText(home_.Work / "stopword.lst", "");
    ui_testing::WriteText(home_.Work / "glossary.lst", "shop=Corner Shop\n");
    // Total reads two typed fields; Label reads Total (earlier: its result) and Later (later: its
    // formula) and the glossary; Later fails with an error text.
    ui_testing::WriteText(home_.Work / "items.tsv",
                          "Pen\t1.25\t4\tPrice*Qty\tUcase(Title)+\" \"+Total+Glossary(\"shop\")\t"
                          "Title+Notes\n"
                          "Ink\t2\t3\tPrice*Qty\tLeft(Title,1)+Later\t1/0\n");
    const RunResult made = home_.Run(
        {"-e", "FileNew(shop)", "-e",
         "Import(8, \"" + (home_.Work / "items.tsv").string() + "\", \"\", Item, \"\", 0)"});
    ASSERT_EQ(0, made.Status) << made.Err;
  }

  ProgramHome home_;
};

TEST_F(Expressions, CalculatedFieldsShowTheirResultsInAnExport) {
  const std::string out = (home_.Work / "items.csv").string();
  const RunResult result =
      home_.Run({"-e", "Export(2, 1, 1000, \"\", \"" + out + "\", 0, 1)", "shop", "*"});
  ASSERT_EQ(0, result.Status) << result.Err;
  EXPECT_EQ(
      "Pen,1.25,4,5,PEN 5Corner Shop,Error! Unknown symbol!\r\n"
      "Ink,2,3,6,I1/0,Error! Divide by zero!\r\n",
      ui_testing::ReadText(out));
}

TEST_F(Expressions, AtVariablesInArgumentsAndMessageBoxes) {
  const RunResult result =
      home_.Run({"-e", "MessageBox(\"Record {@Recno} is {@Position}, {@TYPE} in {@Hits}\", t, 0)",
                 "-e", "MessageBox({@LastSearch}, t, 0)", "-e",
                 "Find(Ink) MessageBox(\"{@Recno}: {@Position}\", t, 0)", "-e",
                 "MessageBox(\"{@Nothing}|{@Count}|{@Name}\", t, 0)", "shop", "Pen [or] Ink"});
  ASSERT_EQ(0, result.Status) << result.Err;
  EXPECT_EQ("Record 0 is 1st of 2, ITEM in 2\nPen [or] Ink\n1: 1st of 1\n|0|\n", result.Err);
}

TEST_F(Expressions, ExportFormatsFillAtVariablePlaceholders) {
  ui_testing::WriteText(home_.Work / "list.exp",
                        ":Item\n{@Count}. {Title} (#{@Recno}) {@type}\\n\n");
  const std::string out = (home_.Work / "list.txt").string();
  const RunResult result = home_.Run(
      {"-e",
       "Export(2, 1, 1000, \"" + (home_.Work / "list.exp").string() + "\", \"" + out + "\", 0, 0)",
       "shop", "*"});
  ASSERT_EQ(0, result.Status) << result.Err;
  EXPECT_EQ("1. Pen (#0) Item\n2. Ink (#1) Item\n", ui_testing::ReadText(out));
}

}  // namespace

namespace {

// GetGlossary replaces the word at the caret (or the named entry's place) by the entry's text;
// EditGlossary changes the list, which is offered for saving at exit.
TEST_F(Expressions, GlossaryCommandsFillFieldsAndEditTheList) {
  const std::string out = (home_.Work / "glossary.csv").string();
  const RunResult result = home_.Run(
      {"-e", "FileNew(notes)", "-e",
       "RecordCreate(Item) Insert(\"at shop\") GetGlossary EditGlossary(greet, \"Hello there\") "
       "Insert(\" x\") GetGlossary(GREET) Save",
       "-e", "GetGlossary(nothing)", "-e", "Export(2, 1, 1000, \"\", \"" + out + "\", 0, 1)"});
  EXPECT_EQ(1, result.Status);  // the unknown entry
  EXPECT_NE(std::string::npos, result.Err.find("The glossary entry 'nothing' does not exist.\n"))
      << result.Err;
  EXPECT_EQ("at Corner Shop Hello there,,,,,\r\n", ui_testing::ReadText(out));
  EXPECT_NE(std::string::npos,
            ui_testing::ReadText(home_.Work / "glossary.lst").find("greet=Hello there"));
}

}  // namespace
