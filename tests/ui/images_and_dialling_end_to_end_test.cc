// Graphic fields, dialling and the file options driven through the batch program: a picture
// named in a Graphic field, Autodial handing a tel: link to a stand-in xdg-open written by the
// test, and the options commands whose dialogs batch mode cancels.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "program_runner.h"

namespace {

namespace fs = std::filesystem;
using ui_testing::ProgramHome;
using ui_testing::RunResult;

constexpr std::string_view kDefinitions =
    "[records]\n"
    "Card Name Photo Phone\n"
    "\n"
    "[fields]\n"
    "Name Type=\"Line of text\"\n"
    "Photo Type=\"Graphic\"\n"
    "Phone Type=\"Line of text\"\n"
    "Text\n";

class ImagesAndDialling : public testing::Test {
 protected:
  void SetUp() override {
    ui_testing::WriteText(home_.Work / "Orvalion.def", kDefinitions);
    ui_testing::WriteText(home_.Work / "face.png", "not checked by the batch program");
    const RunResult made =
        home_.Run({"-e", "FileNew(cards)", "-e",
                   "RecordCreate(Card) Insert(Ada) FieldDown Insert(face.png) FieldDown "
                   "Insert(\"+44 (20) 7946-0018\") Save"});
    ASSERT_EQ(0, made.Status) << made.Err;
  }

  // A stand-in for xdg-open in a folder of its own, put first on PATH: it writes its arguments to
  // dialled.txt and exits with `status`.
  void InstallOpener(int status) {
    const fs::path bin = home_.Dir.Path / "bin";
    fs::create_directories(bin);
    const fs::path script = bin / "xdg-open";
    ui_testing::WriteText(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + Dialled().string() +
                                      "\"\nexit " + std::to_string(status) + "\n");
    fs::permissions(script, fs::perms::owner_all);
    home_.ExtraEnv = {"PATH=" + bin.string() + ":/usr/bin:/bin"};
  }

  fs::path Dialled() const { return home_.Dir.Path / "dialled.txt"; }

  // Runs the command lines on the cards database, which shows its one record.
  RunResult RunOnCards(const std::vector<std::string>& lines) {
    std::vector<std::string> args;
    for (const std::string& line : lines) {
      args.push_back("-e");
      args.push_back(line);
    }
    args.push_back("cards.tex");
    return home_.Run(args);
  }

  // The text of the first record's fields, as a tab-separated export writes it.
  std::string Exported() {
    const std::string out = (home_.Work / "cards.txt").string();
    const RunResult result = RunOnCards({"Export(2, 1, 1000, \"\", \"" + out + "\", 0, 2)"});
    EXPECT_EQ(0, result.Status) << result.Err;
    return ui_testing::ReadText(out);
  }

  ProgramHome home_;
};

TEST_F(ImagesAndDialling, AutodialHandsATelLinkToTheDesktop) {
  InstallOpener(0);
  struct Case {
    std::string Line;
    std::string Link;
  };
  const Case cases[] = {
      // Blanks, brackets and dashes are dropped; a leading + stays; "@" pauses; "#" is escaped.
      {"Autodial(\"+44 (20) 7946-0018\")", "tel:+442079460018"},
      {"Autodial(\"555-0100 @ 12#\")", "tel:5550100,,,12%23"},
      // The dialling-mode letters of the modem era have no place in a link.
      {"Autodial(\"P555T0199\")", "tel:5550199"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    fs::remove(Dialled());
    const RunResult result = RunOnCards({c.Line});
    EXPECT_EQ(0, result.Status) << result.Err;
    EXPECT_EQ(c.Link + "\n", ui_testing::ReadText(Dialled()));
  }
}

TEST_F(ImagesAndDialling, AutodialArgumentsSetTheDiallingParameters) {
  InstallOpener(0);
  ui_testing::WriteText(home_.SettingsFile(), "[options]\nDialPrefix=9,\n");
  const RunResult result = RunOnCards({"Autodial(5550100, 3, 1, P)"});
  EXPECT_EQ(0, result.Status) << result.Err;
  // DialFlags bit 0x1 puts the prefix before the number.
  EXPECT_EQ("tel:9,5550100\n", ui_testing::ReadText(Dialled()));
  const std::string settings = ui_testing::ReadText(home_.SettingsFile());
  EXPECT_NE(std::string::npos, settings.find("ModemPort=3")) << settings;
  EXPECT_NE(std::string::npos, settings.find("DialFlags=1")) << settings;
  EXPECT_NE(std::string::npos, settings.find("DialType=P")) << settings;
}

TEST_F(ImagesAndDialling, AutodialSaysSoWhenNothingTakesTheLink) {
  const std::string kUnable = "Unable to autodial through 'xdg-open'.\n";
  // xdg-open runs but finds no handler of tel: links.
  InstallOpener(3);
  RunResult result = RunOnCards({"Autodial(5550100)"});
  EXPECT_EQ(1, result.Status);
  EXPECT_EQ(kUnable, result.Err);
  EXPECT_EQ("tel:5550100\n", ui_testing::ReadText(Dialled()));
  // No xdg-open at all.
  const fs::path empty = home_.Dir.Path / "empty";
  fs::create_directories(empty);
  home_.ExtraEnv = {"PATH=" + empty.string()};
  result = RunOnCards({"Autodial(5550100)"});
  EXPECT_EQ(1, result.Status);
  EXPECT_EQ(kUnable, result.Err);
}

TEST_F(ImagesAndDialling, AutodialWithoutANumberIsADialogBatchModeCancels) {
  InstallOpener(0);
  const RunResult result = RunOnCards({"FieldDown(2) Autodial", "Autodial(\"no digits\")"});
  EXPECT_EQ(0, result.Status) << result.Err;
  EXPECT_EQ("", result.Err);
  EXPECT_FALSE(fs::exists(Dialled()));
}

TEST_F(ImagesAndDialling, ViewImageFindsThePictureBesideTheDatabase) {
  // From another folder the relative name in the field still means the file beside the database.
  const fs::path elsewhere = home_.Dir.Path / "elsewhere";
  fs::create_directories(elsewhere);
  RunResult result = RunOnCards({"FieldDown ViewImage SetImageZoom(250) HideImage",
                                 "Cd(\"" + elsewhere.string() + "\") FieldDown ViewImage"});
  EXPECT_EQ(0, result.Status) << result.Err;
  EXPECT_EQ("", result.Err);
  // A picture that is not there is said so; a field that is not a Graphic field names nothing.
  result = RunOnCards({"ViewImage(missing.png)"});
  EXPECT_EQ(1, result.Status);
  EXPECT_EQ("Cannot open '" + (home_.Work / "missing.png").string() + "'.\n", result.Err);
  result = RunOnCards({"ViewImage SetImageZoom"});
  EXPECT_EQ(0, result.Status) << result.Err;
  EXPECT_EQ("", result.Err);
}

TEST_F(ImagesAndDialling, EditInsertGraphicPutsThePictureIntoTheField) {
  // In the Graphic field the new name replaces the old one; elsewhere it is typed at the caret.
  const RunResult result =
      RunOnCards({"FieldDown EditInsertGraphic(pictures/ada.jpg) FieldDown EndOfField "
                  "Insert(\" \") EditInsertGraphic(card.png) Save",
                  "EditInsertGraphic"});
  EXPECT_EQ(0, result.Status) << result.Err;
  const std::string exported = Exported();
  EXPECT_NE(std::string::npos, exported.find("Ada\tpictures/ada.jpg\t+44 (20) 7946-0018 card.png"))
      << exported;
}

TEST_F(ImagesAndDialling, FileOptionsSetsTheOptionBitsOfFileFlags) {
  ui_testing::WriteText(home_.SettingsFile(), "[options]\nFileFlags=16\n");
  // The Read Only bit is the open dialog's and stays; FileOptions without its argument is a
  // dialog, cancelled in batch mode.
  const RunResult result = home_.Run({"-e", "FileOptions(7) FileOptions"});
  EXPECT_EQ(0, result.Status) << result.Err;
  const std::string settings = ui_testing::ReadText(home_.SettingsFile());
  EXPECT_NE(std::string::npos, settings.find("FileFlags=23\n")) << settings;
}

TEST_F(ImagesAndDialling, SearchesWithoutTextAreDialogsBatchModeCancels) {
  for (const char* line : {"Find", "Widen", "FindRecno"}) {
    SCOPED_TRACE(line);
    const RunResult result = RunOnCards({line});
    EXPECT_EQ(1, result.Status);
    EXPECT_EQ("", result.Err);
  }
}

}  // namespace
