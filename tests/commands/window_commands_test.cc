// Commands of the database window run against a real database: a button of a bar file pressed
// as the shell presses it (its command lines are queued, run after the current event, and change
// the database), and the window's view mode.
#include <gtest/gtest.h>

#include <string>

#include "app/settings.h"
#include "commands/active_record.h"
#include "commands/button_bar.h"
#include "commands/dispatcher.h"
#include "commands/shell_state.h"
#include "platform/file.h"
#include "storage/record_test_fixture.h"
#include "support/temp_dir.h"

namespace commands {
namespace {

class WindowCommandsTest : public storage_test::RecordTest {
 protected:
  void SetUp() override {
    ResetDispatcher();
    ResetShell();
    app::ResetSettings();
    RecordTest::SetUp();
    SetActiveDatabaseForTesting(&db_);
    Hooks().TypeText = &TypeIntoCurrentField;
  }
  void TearDown() override {
    SetActiveDatabaseForTesting(nullptr);
    ResetShell();
    ResetDispatcher();
    RecordTest::TearDown();
  }
};

TEST_F(WindowCommandsTest, PressedButtonsRunTheirCommandLines) {
  testing_support::TempDir dir;
  const std::string path = dir.File("papers.bar");
  ASSERT_TRUE(platform::WriteWholeFile(
      path,
      "105\x7FRecordCreate(Note) Insert(\"made by a button\") Save\x7FNew note\r\n"
      "\r\n"
      "106\x7FRecordCreate(Paper) FieldGoto(Score) Insert(7) Save\x7F\r\n"));
  ButtonBar bar;
  ASSERT_TRUE(LoadButtonBar(path, &bar));
  const std::size_t before = storage::ListRecordNumbers(db_).size();

  EXPECT_FALSE(PressButton(bar, 1));  // the gap holds no button
  ASSERT_TRUE(PressButton(bar, 0));
  EXPECT_EQ(before, storage::ListRecordNumbers(db_).size());  // queued, not yet run
  EXPECT_EQ(1, RunPostedCommands());
  EXPECT_EQ(before + 1, storage::ListRecordNumbers(db_).size());
  EXPECT_EQ("made by a button", Text("Title"));

  ASSERT_TRUE(PressButton(bar, 2));
  EXPECT_EQ(1, RunPostedCommands());
  EXPECT_EQ(before + 2, storage::ListRecordNumbers(db_).size());
  Reopen();
  EXPECT_EQ(before + 2, storage::ListRecordNumbers(db_).size());
  ExpectIndexMatchesLiveRecords();
}

TEST_F(WindowCommandsTest, ViewModeSavesTheRecordAndSwitchesBatchMode) {
  ASSERT_EQ(1, RunCommandLine("RecordCreate(Paper) Insert(\"kept title\")"))
      << LastCommandFailure().Command;
  struct Step {
    std::string_view Line;
    bool Batch;
  };
  const Step steps[] = {
      {"ViewMode", true},     {"ViewMode(1)", true}, {"ViewMode(0)", false},
      {"ViewMode(0)", false}, {"ViewMode(7)", true}, {"ViewMode", false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Line);
    ASSERT_EQ(1, RunCommandLine(step.Line));
    EXPECT_EQ(step.Batch, (db_.Flags & storage::kDbBatch) != 0);
    EXPECT_TRUE(db_.Record.Present);
    EXPECT_EQ("kept title", Text("Title"));
  }
  Reopen();  // the first switch saved the new record
  EXPECT_EQ("kept title", Text("Title"));
}

}  // namespace
}  // namespace commands
