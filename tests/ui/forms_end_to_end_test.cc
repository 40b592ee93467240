// Search forms, screen layouts and button bars driven through the program as a script would:
// each step a separate run of the program on the same database, the files checked on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_runner.h"

namespace {

using ui_testing::ProgramHome;
using ui_testing::RunResult;

// All three fields are named in the search form below, and saved forms refer to them by these
// names.
constexpr std::string_view kDefinitions =
    "[records]\n"
    "Paper Title Author Year\n"
    "\n"
    "[fields]\n"
    "Title Type=\"Line of text\"\n"
    "Author Type=\"Line of text\"\n"
    "Year Type=\"Integer\"\n"
    "Text\n";

// After a comment line and a title line, each line ties a label to one of the fields Title, Author
// and Year.
constexpr std::string_view kForm =
    "; the papers form\n"
    "\"Find papers\" 10 10 200 60\n"
    "\"Title:\" Title 5 5 40 12 50 5 100 12\n"
    "\"Author:\" Author 5 20 40 12 50 20 100 12\n"
    "\"Year:\" Year 5 35 40 12 50 35 100 12\n";

// SetUp makes three papers, numbered 0 to 2: "Black cats"/Smith/1995, "Cats of Rome"/Jones/1980
// and Whales/Smith/2001. Each FieldDown moves typing into the next field.
class FormsEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    ui_testing::WriteText(home_.Work / "Orvalion.def", kDefinitions);
    ui_testing::WriteText(home_.Work / "papers.frm", kForm);
    const RunResult made = home_.Run(
        {"-e", "FileNew(papers)", "-e",
         "RecordCreate(Paper) Insert(\"Black cats\") FieldDown Insert(Smith) FieldDown "
         "Insert(1995) Save",
         "-e",
         "RecordCreate(Paper) Insert(\"Cats of Rome\") FieldDown Insert(Jones) FieldDown "
         "Insert(1980) Save",
         "-e",
         "RecordCreate(Paper) Insert(Whales) FieldDown Insert(Smith) FieldDown Insert(2001) "
         "Save"});
    ASSERT_EQ(0, made.Status) << made.Err;
  }

  // The titles of the hit list after `steps`, exported tab separated.
  std::string HitsAfter(std::vector<std::string> steps, int* status = nullptr) {
    // The old export is removed first, so a run that fails before exporting yields an empty text
    // instead of the previous call's hits.
    const std::string out = (home_.Work / "hits.txt").string();
    std::filesystem::remove(out);
    steps.push_back("-e");
    steps.push_back("Export(2, 1, 1000, \"\", \"" + out + "\", 0, 2)");
    // The trailing argument is the database each step runs on; `status` is optional, and last_err_
    // keeps standard error for assertion messages.
    steps.push_back("papers.txt");
    const RunResult result = home_.Run(steps);
    if (status != nullptr) *status = result.Status;
    last_err_ = result.Err;
    return ui_testing::ReadText(out);
  }

  void SaveForm(std::string_view name, std::string_view value) {
    // This replaces the whole settings file, so only this one saved form exists; values are
    // field,text pairs.
    ui_testing::WriteText(home_.SettingsFile(),
                          "[Findalike]\n" + std::string(name) + "=" + std::string(value) + "\n");
  }

  std::string Read(std::string_view name) const { return ui_testing::ReadText(home_.Work / name); }

  ProgramHome home_;
  std::string last_err_;
};

TEST_F(FormsEndToEnd, FlikeRunsASavedForm) {
  SaveForm("Cats", "Title,cats,Year,>1990");
  int status = -1;
  // Title must hold "cats" and Year must be above 1990. "Cats of Rome" fails the year (1980) and
  // Whales fails the title, which leaves only "Black cats" (1995).
  std::string hits = HitsAfter({"-e", "Flike(papers.frm, , , Cats)"}, &status);
  EXPECT_EQ(0, status) << last_err_;
  EXPECT_NE(std::string::npos, hits.find("Black cats"));
  EXPECT_EQ(std::string::npos, hits.find("Rome"));
  EXPECT_EQ(std::string::npos, hits.find("Whales"));
  // The form used is kept as the last one, and the named form stays.
  const std::string settings = ui_testing::ReadText(home_.SettingsFile());
  EXPECT_NE(std::string::npos, settings.find("Last$=Title,cats,Year,>1990")) << settings;
  EXPECT_NE(std::string::npos, settings.find("Cats=Title,cats,Year,>1990")) << settings;

  // Joined with Or, the same rows find every paper that matches either.
  hits = HitsAfter({"-e", "Flike(papers.frm, , 1, Cats)"}, &status);
  EXPECT_EQ(0, status) << last_err_;
  EXPECT_NE(std::string::npos, hits.find("Rome"));
  EXPECT_NE(std::string::npos, hits.find("Whales"));

  // Narrowing by the last form used.
  hits = HitsAfter({"-e", "Find(Smith)", "-e", "Flike(papers.frm, , , Last$, Narrow)"}, &status);
  EXPECT_EQ(0, status) << last_err_;
  EXPECT_NE(std::string::npos, hits.find("Black cats"));
  EXPECT_EQ(std::string::npos, hits.find("Whales"));
}

TEST_F(FormsEndToEnd, FormsThatCannotRun) {
  struct Case {
    std::string Saved;
    std::string Line;
    std::string Err;
  };
  // Each case rewrites the settings and must end with status 1; an empty Err means only the status
  // is checked. The form "Empty" names only Missing, a field the form file does not have, so
  // nothing is entered.
  const Case cases[] = {
      {"Cats=Title,cats", "Flike(papers.frm, , , Dogs)", ""},  // no such saved form
      {"Empty=Missing,x", "Flike(papers.frm, , , Empty)",
       "You have not entered anything into any of the fields!\n"},
      {"Cats=Title,cats", "Flike(nothere.frm, , , Cats)",
       "Cannot open '" + (home_.Work / "nothere.frm").string() + "'.\n"},
      {"Cats=Title,cats", "Flike(papers.frm, 1, , Cats, Widen)", ""},  // Widen not in the mask
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    ui_testing::WriteText(home_.SettingsFile(), "[Findalike]\n" + c.Saved + "\n");
    const RunResult result = home_.Run({"-e", c.Line, "papers.txt"});
    EXPECT_EQ(1, result.Status);
    if (!c.Err.empty()) {
      EXPECT_EQ(c.Err, result.Err);
    }
  }
}

TEST_F(FormsEndToEnd, SearchOptionsSetTheSearchFlags) {
  // The number is written to the settings unchanged, as SearchFlags=5.
  const RunResult result = home_.Run({"-e", "SearchOptions(5)", "papers.txt"});
  ASSERT_EQ(0, result.Status) << result.Err;
  EXPECT_NE(std::string::npos, ui_testing::ReadText(home_.SettingsFile()).find("SearchFlags=5"));
}

// LayoutNew gives each field a label and a bordered box on its own row, 32 apart: y is 8, 40, 72.
constexpr std::string_view kDefaultPaperLayout =
    ":Paper\r\n"
    "\t\"Title\"\t8 8 96 16\r\n"
    "\t{Title}\t112 8 520 16 Border\r\n"
    "\t\"Author\"\t8 40 96 16\r\n"
    "\t{Author}\t112 40 520 16 Border\r\n"
    "\t\"Year\"\t8 72 96 16\r\n"
    "\t{Year}\t112 72 520 16 Border\r\n";

TEST_F(FormsEndToEnd, LayoutCommandsChangeTheLayoutFile) {
  RunResult result = home_.Run({"-e", "LayoutNew(papers)", "papers.txt"});
  ASSERT_EQ(0, result.Status) << result.Err;
  EXPECT_EQ(kDefaultPaperLayout, Read("papers.lay"));

  // Items are counted from 1 in file order: item 1 is the Title label, which moves to 16,16 with
  // width 88 and keeps height 16. Item 2 is {Title}, whose properties replace Border, and its font
  // name is quoted when saved. The inserted item goes at the end.
  result = home_.Run(
      {"-e", "LayoutOpen(papers.lay)", "-e", "LayoutInsertItem('\"Note\" 8 104 96 16')", "-e",
       "LayoutMoveItem(1, 16, 16, 88)", "-e", "LayoutProps(2, 'Bold Font=Arial Points=12 Right')",
       "-e", "LayoutSave", "papers.txt"});
  ASSERT_EQ(0, result.Status) << result.Err;
  EXPECT_EQ(
      ":Paper\r\n"
      "\t\"Title\"\t16 16 88 16\r\n"
      "\t{Title}\t112 8 520 16 Bold Font=\"Arial\" Points=12 Right\r\n"
      "\t\"Author\"\t8 40 96 16\r\n"
      "\t{Author}\t112 40 520 16 Border\r\n"
      "\t\"Year\"\t8 72 96 16\r\n"
      "\t{Year}\t112 72 520 16 Border\r\n"
      "\t\"Note\"\t8 104 96 16\r\n",
      Read("papers.lay"));

  // Closing a changed layout asks to save it; the batch answer is Yes.
  result = home_.Run({"-e", "LayoutOpen(papers)", "-e", "LayoutDeleteItem(7)", "-e",
                      "LayoutSnap(10)", "-e", "LayoutClose", "papers.txt"});
  ASSERT_EQ(0, result.Status) << result.Err;
  // The save question goes to standard error, and the batch answer makes LayoutClose write the
  // file.
  EXPECT_EQ("Changes have been made to '" + (home_.Work / "papers.lay").string() +
                "'.\n\nDo you want to save them?\n",
            result.Err);
  EXPECT_EQ(
      ":Paper\r\n"
      "\t\"Title\"\t20 20 90 20\r\n"
      "\t{Title}\t110 10 520 20 Bold Font=\"Arial\" Points=12 Right\r\n"
      "\t\"Author\"\t10 40 100 20\r\n"
      "\t{Author}\t110 40 520 20 Border\r\n"
      "\t\"Year\"\t10 70 100 20\r\n"
      "\t{Year}\t110 70 520 20 Border\r\n",
      Read("papers.lay"));

  // Types: removed, then made again with their default items on the grid now set.
  result = home_.Run({"-e", "LayoutOpen(papers.lay)", "-e", "LayoutDeleteType(Paper)", "-e",
                      "LayoutSaveAs(empty)", "-e", "LayoutSnap(8)", "-e", "LayoutCreateType(Paper)",
                      "-e", "LayoutSaveAs(again.lay)", "papers.txt"});
  ASSERT_EQ(0, result.Status) << result.Err;
  // With its only type removed, the layout saves as an empty file. All default coordinates (8, 16,
  // 40, 72, 96, 112, 520) are multiples of 8, so snapping to 8 leaves again.lay equal to the
  // default layout.
  EXPECT_EQ("", Read("empty.lay"));
  EXPECT_EQ(kDefaultPaperLayout, Read("again.lay"));
}

TEST_F(FormsEndToEnd, DamagedLayoutIsNotSavedOverWithoutTheUsersWord) {
  // The third line opens a quote that is never closed, which makes it the line reported as the
  // problem.
  const std::string damaged = ":Paper\r\n\t\"Title\"\t8 8 96 16\r\n\t\"Broken\t1 2\r\n";
  ui_testing::WriteText(home_.Work / "papers.lay", damaged);
  const std::string path = (home_.Work / "papers.lay").string();
  const RunResult result =
      home_.Run({"-e", "LayoutOpen(papers.lay)", "-e", "LayoutInsertItem('\"x\" 1 2 3 4')", "-e",
                 "LayoutSave", "papers.txt"});
  EXPECT_EQ(0, result.Status);
  EXPECT_NE(std::string::npos, result.Err.find("Problem with '" + path + ", line 3'."));
  EXPECT_NE(std::string::npos, result.Err.find("Do you want to overwrite this with a new file?"));
  // The batch answer to the overwrite question keeps the damaged file byte for byte, and the run
  // still exits with status 0.
  EXPECT_EQ(damaged, Read("papers.lay"));

  // The run goes on after the unknown type, so both messages appear in order; a form file is
  // refused as a layout, and the status is 1.
  const RunResult refused = home_.Run({"-e", "LayoutNew(other)", "-e", "LayoutCreateType(Nope)",
                                       "-e", "LayoutOpen(papers.frm)", "papers.txt"});
  EXPECT_EQ(1, refused.Status);
  EXPECT_EQ("A record of type 'Nope' has not been defined.\n'" +
                (home_.Work / "papers.frm").string() + "' is not a legal screen layout file.\n",
            refused.Err);
}

TEST_F(FormsEndToEnd, LayoutsAreNotWrittenOverWithoutAsking) {
  // A read-only layout is shown but never saved over.
  const std::string kept = ":Paper\r\n\t\"Title\"\t8 8 96 16\r\n";
  const std::filesystem::path locked = home_.Work / "locked.lay";
  ui_testing::WriteText(locked, kept);
  // With only read permissions left, the save fails with "Cannot create" and the kept text stays
  // as written.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
  RunResult result =
      home_.Run({"-e", "LayoutOpen(locked.lay)", "-e", "LayoutInsertItem('\"x\" 1 2 3 4')", "-e",
                 "LayoutSave", "papers.txt"});
  EXPECT_EQ(1, result.Status);
  EXPECT_NE(std::string::npos, result.Err.find("Cannot create '" + locked.string() + "'."));
  EXPECT_EQ(kept, Read("locked.lay"));

  // Saving as another file that exists asks first; the batch answer No keeps it.
  ui_testing::WriteText(home_.Work / "other.lay", "mine");
  // The first LayoutNew writes papers.lay, as in the layout test above. SaveAs onto the existing
  // other.lay asks first, and the second LayoutNew finds papers.lay and asks too; the batch answer
  // No keeps both files.
  result = home_.Run({"-e", "LayoutNew(papers)", "-e", "LayoutSaveAs(other)", "-e",
                      "LayoutNew(papers)", "papers.txt"});
  EXPECT_EQ(0, result.Status) << result.Err;
  EXPECT_EQ("'" + (home_.Work / "other.lay").string() +
                "' already exists.\n\nDo you want to overwrite this with a new file?\n'" +
                (home_.Work / "papers.lay").string() +
                "' already exists.\n\nDo you want to overwrite this with a new file?\n",
            result.Err);
  EXPECT_EQ("mine", Read("other.lay"));
}

TEST_F(FormsEndToEnd, ModifyButtonRewritesTheDatabaseBar) {
  ui_testing::WriteText(home_.Work / "papers.bar",
                        "!Next\r\n105\x7F"
                        "Find(whales)\x7FWhales\r\n");
  const RunResult result =
      home_.Run({"-e", "ModifyButton(2, 120, 'RecordCreate(Paper) Insert(Button) Save', New)", "-e",
                 "ViewModifyButton(0, Delete)", "-e", "ModifyButton(60, 1, Next)", "papers.txt"});
  ASSERT_EQ(0, result.Status) << result.Err;
  // The rewritten bar has 50 lines, indices 0 to 49, and only index 2 holds a button. The earlier
  // "!Next" line and the Whales button are not kept, and the RightMouse=Next setting is written to
  // the settings file instead.
  std::string expected = "\r\n\r\n120\x7FRecordCreate(Paper) Insert(Button) Save\x7FNew\r\n";
  for (int i = 3; i < 50; ++i) expected += "\r\n";
  EXPECT_EQ(expected, Read("papers.bar"));
  EXPECT_NE(std::string::npos, ui_testing::ReadText(home_.SettingsFile()).find("RightMouse=Next"));
}

}  // namespace
