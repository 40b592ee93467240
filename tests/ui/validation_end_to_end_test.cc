// Validation on save and name fields through the program: each kind of rule refuses a save and
// lets one through, the question answered by default, by Quiet and by Reply; name fields are
// shown by the chosen name format while their stored text stays as typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_runner.h"

namespace {

using ui_testing::ProgramHome;
using ui_testing::RunResult;

constexpr std::string_view kDefinitions =
    "[records]\n"
    "Check Due Must Colour Size Code Tag\n"
    "Person Authors\n"
    "\n"
    "[fields]\n"
    "Due Type=\"Date\"\n"
    "Must Type=\"Line of text\" Mandatory\n"
    "Colour Type=\"Line of text\" Vocabulary\n"
    "Size Type=\"Line of text\" PickList\n"
    "Code Type=\"Line of text\" Format=\"999-AA\"\n"
    "Tag Type=\"Line of text\" Format=\"!!9\"\n"
    "Authors Type=\"Name\"\n"
    "Text\n";

struct Values {
  std::string Due = "3/1/2000";
  std::string Must = "x";
  std::string Colour = "Red, GREEN";
  std::string Size = "large";
  std::string Code = "123-ab";
  std::string Tag = "ab1";
};

std::string CreateLine(const Values& v) {
  return "RecordCreate(Check) Insert(\"" + v.Due + "\") FieldDown Insert(\"" + v.Must +
         "\") FieldDown Insert(\"" + v.Colour + "\") FieldDown Insert(\"" + v.Size +
         "\") FieldDown Insert(\"" + v.Code + "\") FieldDown Insert(\"" + v.Tag + "\")";
}

class Validation : public testing::Test {
 protected:
  void SetUp() override {
    ui_testing::WriteText(home_.Work / "Orvalion.def", kDefinitions);
    ui_testing::WriteText(home_.Work / "stopword.lst", "");
    ui_testing::WriteText(home_.Work / "colour.vcb", "red green\nblue\n");
    ui_testing::WriteText(home_.Work / "size.pck", "Small\nLarge\n");
    const RunResult made = home_.Run({"-e", "FileNew(checks)"});
    ASSERT_EQ(0, made.Status) << made.Err;
  }

  // Creates a record with `values` and saves it after `before` (Quiet, Reply).
  RunResult Save(const Values& values, const std::string& before = "") {
    return home_.Run({"-e", before + CreateLine(values) + " Save", "checks"});
  }

  ProgramHome home_;
};

TEST_F(Validation, EachRuleRefusesASaveUntilAnsweredNo) {
  struct Case {
    const char* Name;
    Values Given;
    std::string Question;
  };
  std::vector<Case> cases(7);
  cases[0] = {"invalid date", {}, "Field 'Due' contains invalid data."};
  cases[0].Given.Due = "2/30/1999";
  cases[1] = {"blank mandatory field", {}, "Mandatory field 'Must' is empty."};
  cases[1].Given.Must = " \\t ";
  cases[2] = {"word not in the vocabulary",
              {},
              "The word 'reddish' is not in the vocabulary for field 'Colour'."};
  cases[2].Given.Colour = "red reddish";
  cases[3] = {"text not in the pick list",
              {},
              "The contents of field 'Size' cannot be found in the field's pick list."};
  cases[3].Given.Size = "Medium";
  cases[4] = {"too short for the template",
              {},
              "The contents of field 'Code' do not match the format template '999-AA'."};
  cases[4].Given.Code = "12-ab";
  cases[5] = {"too long for the template", {}, "'999-AA'"};
  cases[5].Given.Code = "123-ab7";
  cases[6] = {"letter where a digit belongs", {}, "'!!9'"};
  cases[6].Given.Tag = "abc";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The batch answer is the default button, Yes (correct it): the save is refused.
    const RunResult refused = Save(c.Given);
    EXPECT_EQ(1, refused.Status);
    EXPECT_NE(std::string::npos, refused.Err.find(c.Question)) << refused.Err;
    EXPECT_NE(std::string::npos, refused.Err.find("Do you want to correct this?"));
    // Quiet with the reply No: nothing shown, the save goes ahead.
    const RunResult saved = Save(c.Given, "Quiet(1) Reply(1024) ");
    EXPECT_EQ(0, saved.Status) << saved.Err;
    EXPECT_EQ("", saved.Err);
    // Quiet with the reply Yes: refused without a word.
    const RunResult kept = Save(c.Given, "Quiet(1) Reply(32) ");
    EXPECT_EQ(1, kept.Status);
    EXPECT_EQ("", kept.Err);
    // Quiet with its default reply decides nothing: the fields that pass let the save through.
    EXPECT_EQ(0, Save(c.Given, "Quiet(1) ").Status);
  }
}

TEST_F(Validation, PassingRecordsAreSavedAndTemplatesRaiseCase) {
  const RunResult saved = Save(Values{});
  ASSERT_EQ(0, saved.Status) << saved.Err;
  EXPECT_EQ("", saved.Err);
  // No to all at the first failure saves without checking the rest: the template of Tag never
  // raised its case. The invalid date is stored as no value.
  Values two_bad;
  two_bad.Due = "13/1/2000";
  two_bad.Size = "Huge";
  const RunResult no_to_all = Save(two_bad, "Quiet(1) Reply(2048) ");
  EXPECT_EQ(0, no_to_all.Status) << no_to_all.Err;
  const std::string out = (home_.Work / "checks.csv").string();
  const RunResult exported =
      home_.Run({"-e", "Export(2, 1, 1000, \"\", \"" + out + "\", 0, 1)", "checks", "*"});
  ASSERT_EQ(0, exported.Status) << exported.Err;
  EXPECT_EQ(
      "3/1/2000,x,\"Red, GREEN\",large,123-ab,AB1\r\n"
      ",x,\"Red, GREEN\",Huge,123-ab,ab1\r\n",
      ui_testing::ReadText(out));
}

TEST(NameFields, ShownByTheChosenFormatStoredAsTyped) {
  ProgramHome home;
  ui_testing::WriteText(home.Work / "Orvalion.def", kDefinitions);
  ui_testing::WriteText(home.Work / "stopword.lst", "");
  ui_testing::WriteText(home.Work / "name.lst",
                        "; labels before \"=\" are only for the options dialog\n"
                        "Initials first=S.S. SMITH, J.J. JONES and B.B. BROWN\n"
                        "Smith SS, Jones JJ and Brown BB\n"
                        "Broken=SMITH, JONES\n");
  ui_testing::WriteText(home.Work / "ignore.lst", "and\n");
  ASSERT_EQ(0, home.Run({"-e", "FileNew(people)", "-e",
                         "RecordCreate(Person) Insert(\"J K Smith and K Jones\") Save"})
                   .Status);
  // The export's text, after what the message boxes said.
  const auto shown = [&](int format) {
    ui_testing::WriteText(home.SettingsFile(),
                          "[options]\nNameFormat=" + std::to_string(format) + "\n");
    const std::string out = (home.Work / ("people" + std::to_string(format) + ".csv")).string();
    const RunResult result =
        home.Run({"-e", "Export(2, 1, 1000, \"\", \"" + out + "\", 0, 1)", "people", "*"});
    EXPECT_EQ(0, result.Status) << result.Err;
    return result.Err + "|" + ui_testing::ReadText(out);
  };
  EXPECT_EQ("|J K Smith and K Jones\r\n", shown(-1));
  EXPECT_EQ("|J.K. SMITH and K. JONES\r\n", shown(0));
  EXPECT_EQ("|Smith JK and Jones K\r\n", shown(1));
  // A format that does not parse says so at every showing, and the stored text is shown.
  const std::string broken = shown(2);
  EXPECT_NE(std::string::npos,
            broken.find("Cannot parse name field because the surname 'BROWN' is missing from "
                        "name format 'SMITH, JONES'.\n"));
  EXPECT_NE(std::string::npos, broken.find("|J K Smith and K Jones\r\n"));
  // The stored text is as typed: the natural export writes what is stored.
  ui_testing::WriteText(home.SettingsFile(), "[options]\nNameFormat=0\n");
  const std::string natural = (home.Work / "people.nat").string();
  ASSERT_EQ(0,
            home.Run({"-e", "Export(2, 1, 1000, \"\", \"" + natural + "\", 0, 3)", "people", "*"})
                .Status);
  EXPECT_NE(std::string::npos, ui_testing::ReadText(natural).find("J K Smith and K Jones"));
}

}  // namespace
