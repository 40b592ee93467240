// A button of a bar file pressed as the shell presses it: its command lines are queued, run
// after the current event, and change the database.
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

class ButtonPressTest : public storage_test::RecordTest {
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

TEST_F(ButtonPressTest, PressedButtonsRunTheirCommandLines) {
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

}  // namespace
}  // namespace commands
