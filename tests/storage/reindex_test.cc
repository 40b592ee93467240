// Reindexing rebuilds a database from its record file: after a damaged term file, a changed
// stopword list or a lost offset table, every record is back under its number and found by its
// terms; a cancelled reindex keeps the backup and says where.
#include "storage/reindex.h"

#include <filesystem>
#include <string>
#include <vector>

#include "app/settings.h"
#include "platform/file.h"
#include "record_test_fixture.h"
#include "search/record_terms.h"
#include "storage/open_mark.h"

namespace storage {
namespace {

using storage_test::Messages;
using storage_test::RecordTest;

long g_cancel_at = -1;

class ReindexTest : public RecordTest {
 protected:
  void TearDown() override {
    SetReindexProgressHook(nullptr);
    g_cancel_at = -1;
    RecordTest::TearDown();
  }
  // Records 0 to count-1, each with a word of its own and one they share.
  void MakeRecords(int count) {
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(static_cast<std::uint32_t>(i), Create("Note"));
      Edit("Title", "river word" + std::to_string(i));
      SaveAndReload();
    }
  }
  void Reindex() {
    ASSERT_TRUE(SaveRecord(&db_, false));
    ASSERT_TRUE(ReindexDatabase(&db_));
    db_.Hits.Entries = ListRecordNumbers(db_);
    ASSERT_TRUE(LoadRecord(&db_));
  }
  // After a reindex: the live numbers are `numbers`, each found by its own word and all by the
  // shared one, the index holding exactly their terms, and no backup left behind.
  void ExpectRecords(const std::vector<std::uint32_t>& numbers) {
    EXPECT_EQ(numbers, ListRecordNumbers(db_));
    for (const std::uint32_t n : numbers) {
      EXPECT_EQ(std::vector<std::uint32_t>{n}, FindTitleWord("word" + std::to_string(n))) << n;
    }
    EXPECT_EQ(numbers, FindTitleWord("river"));
    ExpectIndexMatchesLiveRecords();
    EXPECT_FALSE(std::filesystem::exists(Path("1.tex")));
    EXPECT_FALSE(IsReadOnly(db_));
  }
};

TEST_F(ReindexTest, DeletedRecordKeepsItsNumberFree) {
  MakeRecords(4);
  db_.Hits.Position = 1;
  ASSERT_TRUE(LoadRecord(&db_));
  ASSERT_TRUE(RecordDelete(&db_));
  Reindex();
  ExpectRecords({0, 2, 3});
}

TEST_F(ReindexTest, BackupTakesTheFirstFreeNumber) {
  for (const char* name : {"1.tex", "2.tex"}) {
    ASSERT_TRUE(platform::WriteWholeFile(Path(name), "x"));
  }
  EXPECT_EQ(Path("3.tex"), ReindexBackupPath(tex_));
}

TEST_F(ReindexTest, DamagedTermFileIsRebuilt) {
  MakeRecords(30);
  CloseAll();
  {
    std::string trm;
    ASSERT_TRUE(platform::ReadWholeFile(Path("records.trm"), &trm));
    for (std::size_t i = trm.size() / 2; i < trm.size(); i += 7)
      trm[i] = static_cast<char>(~trm[i]);
    ASSERT_TRUE(platform::WriteWholeFile(Path("records.trm"), trm));
  }
  OpenAll();
  Reindex();
  std::vector<std::uint32_t> all;
  for (std::uint32_t i = 0; i < 30; ++i) all.push_back(i);
  ExpectRecords(all);
}

TEST_F(ReindexTest, ChangedStopwordListIsTakenUp) {
  MakeRecords(5);
  CloseAll();
  // "river" becomes a stopword of the list new databases take; this one keeps its own list
  // until it is rebuilt.
  ASSERT_TRUE(platform::WriteWholeFile(Path("stopword.lst"), "the\nand\nriver\n"));
  OpenAll();
  EXPECT_EQ(5u, FindTitleWord("river").size());
  Reindex();
  EXPECT_FALSE(IsReadOnly(db_));
  EXPECT_TRUE(FindTitleWord("river").empty());
  for (std::uint32_t n = 0; n < 5; ++n) {
    EXPECT_EQ(std::vector<std::uint32_t>{n}, FindTitleWord("word" + std::to_string(n)));
  }
  ExpectIndexMatchesLiveRecords();
}

TEST_F(ReindexTest, LostOffsetEntriesAreRecovered) {
  MakeRecords(6);
  CloseAll();
  // A crash lost the entries of the last two records, then the whole table.
  for (const std::uint64_t size : {16u, 0u}) {
    SCOPED_TRACE(size);
    std::filesystem::resize_file(Path("records.rot"), size);
    OpenAll();
    Reindex();
    ExpectRecords({0, 1, 2, 3, 4, 5});
    CloseAll();
  }
  OpenAll();
}

TEST_F(ReindexTest, NotClosedProperlyIsRepaired) {
  MakeRecords(3);
  // The files as a crash leaves them: copied while the database is open, mark and all.
  for (const char* ext : {"tex", "rot", "trm", "occ", "dir"}) {
    std::filesystem::copy_file(Path(std::string("records.") + ext),
                               Path(std::string("crash.") + ext));
  }
  CloseAll();
  tex_ = Path("crash.tex");
  OpenAll();
  EXPECT_TRUE(IsReadOnly(db_));
  Reindex();
  ExpectRecords({0, 1, 2});
  Reopen();
  EXPECT_FALSE(IsReadOnly(db_));
}

TEST_F(ReindexTest, CancelKeepsTheBackupAndNamesIt) {
  MakeRecords(10);
  g_cancel_at = 4;
  SetReindexProgressHook([](long count) { return count != g_cancel_at; });
  ASSERT_TRUE(SaveRecord(&db_, false));
  Messages().Texts.clear();
  EXPECT_FALSE(ReindexDatabase(&db_));
  EXPECT_EQ(4u, ListRecordNumbers(db_).size());
  ASSERT_FALSE(Shown().empty());
  EXPECT_NE(std::string::npos, Shown().back().find(Path("1.tex")));
  // The backup still holds all ten records.
  EXPECT_TRUE(std::filesystem::exists(Path("1.tex")));
  EXPECT_TRUE(std::filesystem::exists(Path("1.rot")));
  CloseAll();
  ASSERT_TRUE(OpenDatabase(&db_, Path("1.tex"), OpenMode::kReadOnly));
  EXPECT_EQ(10u, ListRecordNumbers(db_).size());
  EXPECT_TRUE(CloseDatabase(&db_));
}

}  // namespace
}  // namespace storage
