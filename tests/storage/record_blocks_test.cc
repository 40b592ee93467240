#include "storage/record_blocks.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "storage/database.h"
#include "storage/database_open.h"
#include "storage/offset_table.h"
#include "storage/record_io.h"
#include "storage_test_support.h"

namespace storage {
namespace {

// A record whose encoded size is 8 + (6 + n) + 6 = n + 20 bytes.
StoredRecord Sized(std::size_t n, char fill = 'x') {
  StoredRecord r;
  r.Fields.push_back({0x0100, 'T', std::string(n, fill), false});
  return r;
}

class RecordBlocksTest : public storage_test::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    tex_ = MakeDatabase("db");
    ASSERT_TRUE(OpenDatabase(&db_, tex_, OpenMode::kNormal));
  }
  void TearDown() override {
    (void)CloseDatabase(&db_);
    StorageTest::TearDown();
  }

  // Writes a new record and gives it a number.
  std::uint32_t Add(const StoredRecord& r) {
    const std::uint32_t offset = WriteNewRecord(&db_, r);
    EXPECT_NE(kNone, offset);
    return AllocateRecordNumber(&db_, offset);
  }
  StoredRecord Load(std::uint32_t number) {
    StoredRecord r;
    RecordBuffer& buffer = SharedRecordBuffer();
    const std::uint32_t offset = LookupRecordOffset(db_, number);
    EXPECT_TRUE(ReadRecordAt(db_.Tex, offset, &buffer));
    EXPECT_TRUE(DecodeRecord(RecordBytes(buffer), DecodeOptions{}, &r));
    return r;
  }
  RecordHeader HeaderOf(std::uint32_t offset) {
    RecordHeader h;
    EXPECT_TRUE(ReadRecordHeaderAt(db_.Tex, offset, &h));
    return h;
  }
  std::uint64_t TexSize() {
    std::uint64_t size = 0;
    EXPECT_TRUE(platform::FileSize(db_.Tex, &size));
    return size;
  }

  std::string tex_;
  Database db_;
};

TEST_F(RecordBlocksTest, RewriteInPlaceOrMoving) {
  const std::uint32_t a = Add(Sized(100, 'a'));
  const std::uint32_t b = Add(Sized(10, 'b'));
  const std::uint32_t a_at = LookupRecordOffset(db_, a);
  EXPECT_EQ(FirstRecordOffset(db_.Header), a_at);

  // Smaller: same place, the block keeps its length and the slack after the record.
  ASSERT_TRUE(RewriteRecord(&db_, a, Sized(30, 'c')));
  EXPECT_EQ(a_at, LookupRecordOffset(db_, a));
  EXPECT_EQ(120u, BlockLength(HeaderOf(a_at)));
  EXPECT_EQ(std::string(30, 'c'), Load(a).Fields[0].Text);

  // Larger than its block: moves to the end, the old block is freed and listed.
  const std::uint64_t end = TexSize();
  ASSERT_TRUE(RewriteRecord(&db_, a, Sized(200, 'd')));
  EXPECT_EQ(end, LookupRecordOffset(db_, a));
  EXPECT_TRUE(IsFreeBlock(HeaderOf(a_at)));
  EXPECT_EQ(std::string(200, 'd'), Load(a).Fields[0].Text);
  EXPECT_EQ(1u, CountFreeBlocks(db_.FreeSpace));

  // The next record that fits takes the old block whole.
  const std::uint32_t c = Add(Sized(50, 'e'));
  EXPECT_EQ(a_at, LookupRecordOffset(db_, c));
  EXPECT_EQ(120u, BlockLength(HeaderOf(a_at)));
  EXPECT_FALSE(IsFreeBlock(HeaderOf(a_at)));
  EXPECT_EQ(0u, CountFreeBlocks(db_.FreeSpace));
  EXPECT_EQ(std::string(10, 'b'), Load(b).Fields[0].Text);
}

TEST_F(RecordBlocksTest, FirstFitInIndexOrder) {
  std::vector<std::uint32_t> numbers;
  for (std::size_t n : {40, 10, 80, 60}) numbers.push_back(Add(Sized(n)));
  std::vector<std::uint32_t> offsets;
  for (std::uint32_t n : numbers) offsets.push_back(LookupRecordOffset(db_, n));
  for (std::uint32_t n : numbers) ASSERT_TRUE(DeleteRecord(&db_, n));
  EXPECT_EQ(0u, CountRecords(db_));
  // Listed in deletion order: 60, 30, 100, 80 bytes. A 70-byte record skips the first two.
  EXPECT_EQ(offsets[2], WriteNewRecord(&db_, Sized(50)));
  EXPECT_EQ(offsets[0], WriteNewRecord(&db_, Sized(20)));
  EXPECT_EQ(offsets[3], WriteNewRecord(&db_, Sized(20)));
  EXPECT_EQ(offsets[1], WriteNewRecord(&db_, Sized(10)));
  const std::uint64_t end = TexSize();
  EXPECT_EQ(end, WriteNewRecord(&db_, Sized(1)));
}

TEST_F(RecordBlocksTest, FullListKeepsTheLargestBlocks) {
  const std::uint32_t small = Add(Sized(1));
  std::vector<std::uint32_t> numbers;
  for (std::size_t i = 0; i < kFreeSpaceEntries + 2; ++i) numbers.push_back(Add(Sized(10 + i)));
  for (std::size_t i = 0; i < kFreeSpaceEntries; ++i) ASSERT_TRUE(DeleteRecord(&db_, numbers[i]));
  ASSERT_EQ(kFreeSpaceEntries, CountFreeBlocks(db_.FreeSpace));
  ASSERT_EQ(30u, db_.FreeSpace.Entries[0].Length);  // the smallest, first listed

  // A larger block evicts the smallest listed one.
  const std::uint32_t larger_at = LookupRecordOffset(db_, numbers[kFreeSpaceEntries + 1]);
  ASSERT_TRUE(DeleteRecord(&db_, numbers[kFreeSpaceEntries + 1]));
  EXPECT_EQ(larger_at, db_.FreeSpace.Entries[0].Offset);
  EXPECT_EQ(kFreeSpaceEntries, CountFreeBlocks(db_.FreeSpace));

  // A block smaller than every listed one is the one left out (free, but unlisted).
  const std::uint32_t small_at = LookupRecordOffset(db_, small);
  const std::vector<FreeSpaceEntry> before = db_.FreeSpace.Entries;
  ASSERT_TRUE(DeleteRecord(&db_, small));
  EXPECT_TRUE(IsFreeBlock(HeaderOf(small_at)));
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(before[i].Offset, db_.FreeSpace.Entries[i].Offset);
  }

  // A moving rewrite with a full list loses its old block until the next scan.
  const std::uint32_t kept = numbers[kFreeSpaceEntries];
  const std::uint32_t kept_at = LookupRecordOffset(db_, kept);
  ASSERT_TRUE(RewriteRecord(&db_, kept, Sized(5000)));
  EXPECT_TRUE(IsFreeBlock(HeaderOf(kept_at)));
  for (const FreeSpaceEntry& e : db_.FreeSpace.Entries) EXPECT_NE(kept_at, e.Offset);

  // The scan at open finds every free block again, up to the list's size.
  ASSERT_TRUE(CloseDatabase(&db_));
  app::Settings().FileFlags = 0x1;
  ASSERT_TRUE(OpenDatabase(&db_, tex_, OpenMode::kNormal));
  app::Settings().FileFlags = 0;
  EXPECT_EQ(kFreeSpaceEntries, CountFreeBlocks(db_.FreeSpace));
  EXPECT_EQ(FirstRecordOffset(db_.Header), db_.FreeSpace.Entries[0].Offset);
}

TEST_F(RecordBlocksTest, UndeleteGivesANewNumber) {
  const std::uint32_t a = Add(Sized(20, 'a'));
  ASSERT_TRUE(DeleteRecord(&db_, a));
  const std::uint32_t other = Add(Sized(40, 'o'));  // too big for the free block: takes number a
  EXPECT_EQ(a, other);
  const std::uint32_t restored = UndeleteRecord(&db_, 0);
  EXPECT_EQ(a + 1, restored);
  EXPECT_EQ(std::string(20, 'a'), Load(restored).Fields[0].Text);
  EXPECT_EQ(std::string(40, 'o'), Load(a).Fields[0].Text);
  EXPECT_EQ(kNone, UndeleteRecord(&db_, 0));  // the entry is empty now
  EXPECT_EQ(kNone, UndeleteRecord(&db_, kFreeSpaceEntries));
}

TEST_F(RecordBlocksTest, FailuresAndTheirReports) {
  EXPECT_FALSE(DeleteRecord(&db_, 7));
  EXPECT_TRUE(Logged(5));
  EXPECT_FALSE(RewriteRecord(&db_, 7, Sized(1)));
  EXPECT_TRUE(Logged(3));
  EXPECT_TRUE(Shown().empty());

  // A block already free under a live number: deleting it again only notes it.
  const std::uint32_t a = Add(Sized(20));
  const std::uint32_t a_at = LookupRecordOffset(db_, a);
  ASSERT_TRUE(DeleteRecord(&db_, a));
  ASSERT_TRUE(SetRecordOffset(&db_, a, a_at));
  EXPECT_TRUE(DeleteRecord(&db_, a));
  EXPECT_TRUE(Logged(1));
  EXPECT_EQ(1u, CountFreeBlocks(db_.FreeSpace));

  // A number pointing at no record header.
  const std::uint32_t b = Add(Sized(20));
  ASSERT_TRUE(SetRecordOffset(&db_, b, LookupRecordOffset(db_, b) + 1));
  EXPECT_FALSE(RewriteRecord(&db_, b, Sized(1)));
  EXPECT_FALSE(DeleteRecord(&db_, AllocateRecordNumber(&db_, 3)));
  ASSERT_EQ(2u, Shown().size());
  EXPECT_EQ("This database may be corrupt.", Shown()[0]);
}

TEST_F(RecordBlocksTest, ReadRecordAtChecksTheBlock) {
  const std::uint32_t a = Add(Sized(20));
  const std::uint32_t at = LookupRecordOffset(db_, a);
  RecordBuffer& buffer = SharedRecordBuffer();
  EXPECT_TRUE(ReadRecordAt(db_.Tex, at, &buffer));
  EXPECT_EQ(40u, buffer.Length);
  EXPECT_FALSE(ReadRecordAt(db_.Tex, at + 1, &buffer));
  EXPECT_TRUE(Logged(57));
  EXPECT_FALSE(ReadRecordAt(db_.Tex, at + 36, &buffer));
  EXPECT_TRUE(Logged(59));
  ASSERT_TRUE(platform::SetFileSize(db_.Tex, at + 39));
  EXPECT_FALSE(ReadRecordAt(db_.Tex, at, &buffer));
  EXPECT_TRUE(Logged(58));
  EXPECT_EQ(0u, buffer.Length);
}

TEST_F(RecordBlocksTest, FindNextRecordResumesAfterDamage) {
  const std::uint32_t a = Add(Sized(20));
  const std::uint32_t b = Add(Sized(300));
  const std::uint32_t a_at = LookupRecordOffset(db_, a);
  const std::uint32_t b_at = LookupRecordOffset(db_, b);
  ASSERT_TRUE(platform::WriteAt(db_.Tex, a_at, std::string_view("garbage!")));
  EXPECT_EQ(b_at, FindNextRecord(db_.Tex, a_at));
  EXPECT_EQ(b_at, FindNextRecord(db_.Tex, b_at));
  EXPECT_EQ(kNone, FindNextRecord(db_.Tex, b_at + 1));
}

// A full disk, made real by a file size limit in a child process: writes past the limit fail
// with EFBIG (SIGXFSZ ignored), as they would on a full file system.
class DiskFullTest : public RecordBlocksTest {
 protected:
  // Runs `body` in a child under a size limit of `limit` bytes; the child's exit status is
  // the number of failed checks.
  template <typename Body>
  int InChild(std::uint64_t limit, Body body) {
    const pid_t pid = fork();
    if (pid == 0) {
      signal(SIGXFSZ, SIG_IGN);
      rlimit rl{};
      getrlimit(RLIMIT_FSIZE, &rl);
      rl.rlim_cur = limit;
      setrlimit(RLIMIT_FSIZE, &rl);
      _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
  }
};

std::uint32_t RaiseLimitAndRetry(std::string_view text, std::uint32_t) {
  storage_test::Messages().Texts.emplace_back(text);
  rlimit rl{};
  getrlimit(RLIMIT_FSIZE, &rl);
  rl.rlim_cur = rl.rlim_max;
  setrlimit(RLIMIT_FSIZE, &rl);
  return app::kButtonRetry;
}

TEST_F(DiskFullTest, AppendCutsBackAndAsks) {
  const std::uint64_t end = TexSize();
  const std::string disk_full =
      "The disk is full. Please switch to File Manager and delete some files, and then press "
      "either Retry or Cancel.";
  // Cancel: the record is not written and the file is as long as before.
  EXPECT_EQ(0, InChild(end + 100, [&] {
              int failures = 0;
              Reply(app::kButtonCancel);
              failures += WriteNewRecord(&db_, Sized(500)) != kNone;
              std::uint64_t size = 0;
              failures += !platform::FileSize(db_.Tex, &size) || size != end;
              failures += Shown().size() != 1 || Shown()[0] != disk_full;
              failures += !Logged(46);
              return failures;
            }));
  // Retry after room was made: the record is written at the old end.
  EXPECT_EQ(0, InChild(end + 100, [&] {
              app::SetMessageBoxHook(RaiseLimitAndRetry);
              int failures = 0;
              failures += WriteNewRecord(&db_, Sized(500)) != end;
              failures += Shown().size() != 1;
              return failures;
            }));
  EXPECT_EQ(end + 520, TexSize());
}

TEST_F(DiskFullTest, MovingRewriteKeepsTheRecordWhenCancelled) {
  const std::uint32_t a = Add(Sized(20, 'a'));
  const std::uint32_t a_at = LookupRecordOffset(db_, a);
  const std::uint64_t end = TexSize();
  EXPECT_EQ(0, InChild(end + 100, [&] {
              int failures = 0;
              Reply(app::kButtonCancel);
              failures += RewriteRecord(&db_, a, Sized(500, 'b'));
              failures += LookupRecordOffset(db_, a) != a_at;
              failures += IsFreeBlock(HeaderOf(a_at));
              failures += Load(a).Fields[0].Text != std::string(20, 'a');
              failures += CountFreeBlocks(db_.FreeSpace) != 0;
              return failures;
            }));
}

TEST_F(DiskFullTest, OffsetTableWriteBackAtClose) {
  for (int i = 0; i < 1100; ++i) Add(Sized(1));  // two blocks of the table
  const std::string rot = Path("db.rot");
  // Each entry reached the file at its save; the write-back of whole blocks at close is what
  // meets the full disk.
  const std::uint64_t rot_size = storage_test::ReadFileBytes(rot).size();
  ASSERT_EQ(1100u * 4, rot_size);
  EXPECT_EQ(0, InChild(rot_size + 100, [&] {
              int failures = 0;
              Reply(app::kButtonCancel);
              failures += CloseDatabase(&db_);  // false: the second block was abandoned
              failures += !Logged(47);
              // The disk-full question, then what its Cancel cost.
              failures += Shown().size() != 2 || Shown()[1] != "Cannot write to '" + rot + "'.";
              failures += storage_test::ReadFileBytes(rot).size() != rot_size;
              return failures;
            }));
}

}  // namespace
}  // namespace storage
