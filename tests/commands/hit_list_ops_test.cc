// ReplaceHitList, the way finders other than the search make their records the hit list: the new
// list is in record order without repeats or dead numbers, its first record is shown, the old
// list is stacked only when Stack Automatically is on, and an edited record is saved first.
#include "commands/hit_list_ops.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/settings.h"
#include "commands/active_record.h"
#include "commands/dispatcher.h"
#include "commands/shell_state.h"
#include "search/hit_list_stack.h"
#include "storage/record_test_fixture.h"

namespace commands {
namespace {

class ReplaceHitListTest : public storage_test::RecordTest {
 protected:
  void SetUp() override {
    ResetDispatcher();
    ResetShell();
    app::ResetSettings();
    RecordTest::SetUp();
    SetActiveDatabaseForTesting(&db_);
    for (const char* title : {"zero", "one", "two"}) {
      ASSERT_NE(storage::kNone, Create("Paper"));
      Edit("Title", title);
      SaveAndReload();
    }
  }
  void TearDown() override {
    SetActiveDatabaseForTesting(nullptr);
    ResetShell();
    ResetDispatcher();
    RecordTest::TearDown();
  }
};

TEST_F(ReplaceHitListTest, NewListIsOrderedAndShowsItsFirstRecord) {
  ASSERT_TRUE(ReplaceHitList(&db_, {2, 0, 2, 999}));
  EXPECT_EQ((std::vector<std::uint32_t>{0, 2}), db_.Hits.Entries);
  EXPECT_EQ(0u, db_.Hits.Position);
  ASSERT_TRUE(db_.Record.Present);
  EXPECT_EQ(0u, db_.Record.Number);
  EXPECT_TRUE(db_.HitStack.Slots.empty());  // Stack Automatically is off by default
}

TEST_F(ReplaceHitListTest, OldListIsStackedWhenStackingIsAutomatic) {
  app::Settings().ViewFlags |= search::kViewStackAutomatically;
  const std::vector<std::uint32_t> before = db_.Hits.Entries;
  ASSERT_TRUE(ReplaceHitList(&db_, {1}));
  ASSERT_EQ(1u, db_.HitStack.Slots.size());
  ASSERT_EQ(1, RunCommandLine("Backtrack"));
  EXPECT_EQ(before, db_.Hits.Entries);
}

TEST_F(ReplaceHitListTest, EditedRecordIsSavedFirst) {
  ASSERT_TRUE(ReplaceHitList(&db_, {1}));
  Edit("Title", "changed");
  ASSERT_TRUE(ReplaceHitList(&db_, {1, 2}));
  EXPECT_EQ("changed", Text("Title"));
  Reopen();
  db_.Hits.Entries = {1};
  ASSERT_TRUE(storage::LoadRecord(&db_));
  EXPECT_EQ("changed", Text("Title"));
}

}  // namespace
}  // namespace commands
