/*
 * Tests the FileReindex command against three Notes whose middle record, number 1, is deleted in
 * SetUp. Without an argument it asks first: No changes nothing, while Yes rebuilds a smaller file,
 * keeping numbers 0 and 2 and leaving 1 free. With the argument 1 it runs without asking, and a
 * shared database is refused with a message. The fixture checks that the command table binds
 * FileReindex to handlers::Reindex.
 */
#include "commands/reindex_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/settings.h"
#include "commands/active_record.h"
#include "commands/command_table.h"
#include "commands/dispatcher.h"
#include "commands/shell_state.h"
#include "storage/record_test_fixture.h"

namespace commands {
namespace {

using storage_test::Messages;

class ReindexCommandTest : public storage_test::RecordTest {
 protected:
  void SetUp() override {
    ResetDispatcher();
    ResetShell();
    app::ResetSettings();
    RecordTest::SetUp();
    SetActiveDatabaseForTesting(&db_);
    const CommandRow* row = LookupCommand("FileReindex");
    ASSERT_NE(nullptr, row);
    ASSERT_EQ(&handlers::Reindex, row->Handler);
    for (int i = 0; i < 3; ++i) {
      ASSERT_NE(storage::kNone, Create("Note"));
      Edit("Title", "lake " + std::to_string(i));
      SaveAndReload();
    }
    // The middle record goes: its number must stay free.
    hits_.Position = 1;
    ASSERT_TRUE(storage::LoadRecord(&db_));
    ASSERT_TRUE(storage::RecordDelete(&db_));
    // Drops messages from setup so each test counts only its own.
    Messages().Texts.clear();
  }
  void TearDown() override {
    SetActiveDatabaseForTesting(nullptr);
    ResetShell();
    ResetDispatcher();
    RecordTest::TearDown();
  }
  // Size of the database file, which shrinks only when the rebuild leaves the deleted block
  // behind.
  std::uintmax_t TexSize() const { return std::filesystem::file_size(tex_); }
};

TEST_F(ReindexCommandTest, AsksFirstAndNoChangesNothing) {
  const std::uintmax_t before = TexSize();
  // The queued No answers the single question FileReindex shows.
  Messages().Replies.push_back(app::kButtonNo);
  EXPECT_EQ(1, RunCommandLine("FileReindex"));
  ASSERT_EQ(1u, Shown().size());
  EXPECT_NE(std::string::npos, Shown()[0].find("seldom necessary"));
  EXPECT_EQ(before, TexSize());  // the deleted block is still there
}

TEST_F(ReindexCommandTest, YesRebuildsKeepingNumbers) {
  const std::uintmax_t before = TexSize();
  Messages().Replies.push_back(app::kButtonYes);
  EXPECT_EQ(1, RunCommandLine("FileReindex"));
  EXPECT_EQ((std::vector<std::uint32_t>{0, 2}), storage::ListRecordNumbers(db_));
  EXPECT_LT(TexSize(), before);  // the deleted record's block was left behind
  ExpectIndexMatchesLiveRecords();
  // The rebuild creates no file named after the freed number 1.
  EXPECT_FALSE(std::filesystem::exists(Path("1.tex")));
}

TEST_F(ReindexCommandTest, AnsweredAtOpenItRunsWithoutAsking) {
  EXPECT_EQ(1, RunCommandLine("FileReindex(1)"));
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ((std::vector<std::uint32_t>{0, 2}), storage::ListRecordNumbers(db_));
}

TEST_F(ReindexCommandTest, SharedDatabaseIsRefused) {
  const std::uintmax_t before = TexSize();
  db_.Flags |= storage::kDbShared;
  // The line returns 0, failure, even though the answer is already given as 1.
  EXPECT_EQ(0, RunCommandLine("FileReindex(1)"));
  db_.Flags &= ~storage::kDbShared;
  ASSERT_EQ(1u, Shown().size());
  EXPECT_NE(std::string::npos, Shown()[0].find("open it alone")) << Shown()[0];
  EXPECT_EQ(before, TexSize());
}

}  // namespace
}  // namespace commands
