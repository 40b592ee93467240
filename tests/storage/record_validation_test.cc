// Validation of the shown record before a validating save: how the answers to the questions
// decide the save, and where the caret is left.
#include "storage/record_validation.h"

#include <gtest/gtest.h>

#include <string>

#include "app/show_message.h"
#include "record_test_fixture.h"

namespace storage {
namespace {

class RecordValidationTest : public storage_test::RecordTest {
 protected:
  // A Paper with an empty mandatory Title and an impossible date in Created.
  void SetUp() override {
    RecordTest::SetUp();
    ASSERT_NE(kNone, Create("Paper"));
    db_.Record.Fields[Field("Title")].Type.Flags |= definitions::kFlagMandatory;
    Edit("Title", " \t");
    Edit("Created", "2/30/1999");
    storage_test::Messages() = storage_test::MessageLog{};
  }
  void TearDown() override {
    app::Quiet() = app::QuietState{};
    RecordTest::TearDown();
  }
};

TEST_F(RecordValidationTest, AnswersDecideTheSave) {
  struct Case {
    const char* Name;
    std::vector<std::uint32_t> Replies;
    bool Saved;
    std::size_t Asked;
    const char* StoppedAt;  // the current field afterwards; nullptr: unchanged
  };
  const Case cases[] = {
      {"No to both", {app::kButtonNo, app::kButtonNo}, true, 2, nullptr},
      {"No, then Yes", {app::kButtonNo, app::kButtonYes}, false, 2, "Created"},
      {"Yes at once", {app::kButtonYes}, false, 1, "Title"},
      {"No to all", {app::kButtonNoToAll}, true, 1, "Title"},
      {"other answers decide nothing", {app::kButtonOk, app::kButtonCancel}, true, 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    storage_test::Messages() = storage_test::MessageLog{};
    for (std::uint32_t reply : c.Replies) Reply(reply);
    db_.Record.Current = Field("Notes");
    EXPECT_EQ(c.Saved, ValidateRecord(&db_));
    ASSERT_EQ(c.Asked, Shown().size());
    EXPECT_EQ("Mandatory field 'Title' is empty.\n\nDo you want to correct this?", Shown()[0]);
    if (c.Asked > 1) {
      EXPECT_EQ("Field 'Created' contains invalid data.\n\nDo you want to correct this?",
                Shown()[1]);
    }
    EXPECT_EQ(c.StoppedAt != nullptr ? Field(c.StoppedAt) : Field("Notes"), db_.Record.Current);
  }
}

TEST_F(RecordValidationTest, QuietRepliesLeaveTheOutcomeToTheOtherChecks) {
  app::Quiet().Count = 1;
  EXPECT_TRUE(ValidateRecord(&db_));  // the fields that pass let it through
  EXPECT_TRUE(Shown().empty());
  app::Quiet().Reply = app::kButtonYes;
  EXPECT_FALSE(ValidateRecord(&db_));
  // Every check that passes counts as a No: only a record without fields is never saved.
  db_.Record.Fields.clear();
  EXPECT_FALSE(ValidateRecord(&db_));
}

TEST_F(RecordValidationTest, ARefusedSaveKeepsTheRecordAsEdited) {
  Reply(app::kButtonYes);
  EXPECT_FALSE(SaveRecord(&db_, true));
  EXPECT_EQ("2/30/1999", Text("Created"));
  Reply(app::kButtonNo);
  Reply(app::kButtonNo);
  EXPECT_TRUE(SaveRecord(&db_, true));
}

}  // namespace
}  // namespace storage
