// What a crash leaves: a process that saves records is killed with SIGKILL at seeded moments, and
// every record whose save had returned is found afterwards, field for field. Also the mark of a
// database open for writing, and the offset entry that reaches its file at the save.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "record_test_fixture.h"
#include "storage/checkpoint.h"
#include "storage/open_mark.h"
#include "storage/record_blocks.h"
#include "storage/record_recovery.h"

namespace storage {
namespace {

using storage_test::MessageLog;
using storage_test::Messages;
using storage_test::ReadFileBytes;
using storage_test::RecordTest;

Database* g_reindex_asked = nullptr;

class CrashSafetyTest : public RecordTest {
 protected:
  TexHeader HeaderOnDisk() const {
    const std::string bytes = ReadFileBytes(tex_);
    HeaderBytes image{};
    std::copy_n(bytes.begin(), kHeaderSize, image.begin());
    return DecodeHeader(image);
  }
  std::uint32_t RotEntry(std::uint32_t number) const {
    const std::string rot = ReadFileBytes(Path("records.rot"));
    if (rot.size() < (number + 1) * 4) return 0;
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
      value = (value << 8) | static_cast<unsigned char>(rot[number * 4 + i]);
    return value;
  }
};

TEST_F(CrashSafetyTest, SavedRecordsOffsetReachesTheFileAtOnce) {
  const std::uint32_t number = Create("Note");
  ASSERT_EQ(0u, number);
  Edit("Title", "written through");
  SaveAndReload();
  // The database is still open: the offset table in memory has not been written back.
  EXPECT_EQ(LookupRecordOffset(db_, number), RotEntry(number));
  EXPECT_NE(0u, RotEntry(number));
}

TEST_F(CrashSafetyTest, MarkStandsWhileOpenAndCleanCloseRestoresTheWord) {
  EXPECT_EQ(kMarkOpenForWriting, HeaderOnDisk().NormalClose);
  // Another program reading it meanwhile sees a writer at work, not a crash.
  {
    Database reader;
    ASSERT_TRUE(OpenDatabase(&reader, tex_, OpenMode::kReadOnly));
    EXPECT_TRUE(Shown().empty());
    ASSERT_TRUE(CloseDatabase(&reader));
  }
  CloseAll();
  EXPECT_EQ(0u, HeaderOnDisk().NormalClose);
  // A word another program left there comes back unchanged after our open and close.
  {
    platform::File file;
    ASSERT_TRUE(
        platform::OpenFile(tex_, platform::Access::kReadWrite, platform::Share::kAll, &file));
    TexHeader h;
    ASSERT_TRUE(ReadHeader(file, &h));
    h.NormalClose = 7;
    ASSERT_TRUE(WriteHeader(file, &h));
  }
  OpenAll();
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(IsReadOnly(db_));
  CloseAll();
  EXPECT_EQ(7u, HeaderOnDisk().NormalClose);
  // Opened read-only, the header is left byte for byte.
  const std::string before = ReadFileBytes(tex_);
  Database reader;
  ASSERT_TRUE(OpenDatabase(&reader, tex_, OpenMode::kReadOnly));
  ASSERT_TRUE(CloseDatabase(&reader));
  EXPECT_EQ(before, ReadFileBytes(tex_));
}

// A child saves records one after another and reports each finished save through a pipe; it is
// killed after a seeded number of them, twenty times. The database then opens read-only with
// message 337, and every reported record is there with its text; none is lost.
TEST_F(CrashSafetyTest, KilledWhileSavingLosesNoSavedRecord) {
  std::mt19937 random(1213);
  std::uniform_int_distribution<int> after(1, 120);
  std::uint32_t expected_total = 0;
  for (int round = 0; round < 20; ++round) {
    CloseAll();
    const int stop_after = after(random);
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      OpenAll();
      for (int i = 0;; ++i) {
        if (Create("Note") == kNone) _exit(2);
        Edit("Title", "round " + std::to_string(round) + " record " + std::to_string(i));
        if (!SaveRecord(&db_, true) || !LoadRecord(&db_)) _exit(3);
        const std::uint32_t n = db_.Record.Number;
        if (write(fds[1], &n, sizeof n) != sizeof n) _exit(4);
      }
    }
    close(fds[1]);
    std::vector<std::uint32_t> saved;
    std::uint32_t n = 0;
    while (static_cast<int>(saved.size()) < stop_after && read(fds[0], &n, sizeof n) == sizeof n) {
      saved.push_back(n);
    }
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    close(fds[0]);
    ASSERT_EQ(static_cast<std::size_t>(stop_after), saved.size());
    expected_total += static_cast<std::uint32_t>(saved.size());

    Messages() = MessageLog{};
    Database after_crash;
    ASSERT_TRUE(OpenDatabase(&after_crash, tex_, OpenMode::kNormal));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_NE(std::string::npos, Shown()[0].find("was not closed properly")) << Shown()[0];
    EXPECT_TRUE(IsReadOnly(after_crash));
    EXPECT_GE(CountRecords(after_crash), expected_total);
    for (std::size_t i = 0; i < saved.size(); ++i) {
      StoredRecord record;
      const std::uint32_t offset = LookupRecordOffset(after_crash, saved[i]);
      ASSERT_NE(kNone, offset) << "round " << round << " lost record " << saved[i];
      RecordBuffer& buffer = SharedRecordBuffer();
      ASSERT_TRUE(ReadRecordAt(after_crash.Tex, offset, &buffer));
      ASSERT_TRUE(DecodeRecord(RecordBytes(buffer), {}, &record));
      ASSERT_FALSE(record.Fields.empty());
      EXPECT_EQ("round " + std::to_string(round) + " record " + std::to_string(i),
                record.Fields[0].Text);
    }
    ASSERT_TRUE(CloseDatabase(&after_crash));
    // Yes to the offer hands the database to the reindex; it stays read-only until then.
    Messages() = MessageLog{};
    Reply(app::kButtonYes);
    g_reindex_asked = nullptr;
    SetReindexRequestHook([](Database* db) { g_reindex_asked = db; });
    ASSERT_TRUE(OpenDatabase(&after_crash, tex_, OpenMode::kNormal));
    SetReindexRequestHook(nullptr);
    EXPECT_EQ(&after_crash, g_reindex_asked);
    EXPECT_TRUE(IsReadOnly(after_crash));
    ASSERT_TRUE(CloseDatabase(&after_crash));
    // Until a reindex exists here, the test clears the mark itself to go on writing.
    {
      platform::File file;
      ASSERT_TRUE(
          platform::OpenFile(tex_, platform::Access::kReadWrite, platform::Share::kAll, &file));
      TexHeader h;
      ASSERT_TRUE(ReadHeader(file, &h));
      EXPECT_EQ(kMarkOpenForWriting, h.NormalClose);
      h.NormalClose = 0;
      ASSERT_TRUE(WriteHeader(file, &h));
    }
    Messages() = MessageLog{};
    OpenAll();
  }
}

TEST_F(CrashSafetyTest, CheckpointFlushesAndLeavesTheIndexWhole) {
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(kNone, Create("Note"));
    Edit("Title", "checkpoint " + std::to_string(i));
    SaveAndReload();
    EXPECT_TRUE(Checkpoint(&db_));
  }
  CheckpointTicker ticker;
  for (std::uint32_t i = 0; i < kCheckpointRecords + 1; ++i) CheckpointWhenDue(&db_, &ticker);
  EXPECT_LT(ticker.Records, kCheckpointRecords);
  ExpectIndexMatchesLiveRecords();
}

// Entries of the offset table lost (zeroed, or the file cut short): the walk over the record
// file's blocks finds those records again and gives them free numbers; deleted blocks stay
// deleted.
TEST_F(CrashSafetyTest, LostOffsetsAreRecoveredFromTheRecordBlocks) {
  for (const char* title : {"first", "second", "third", "fourth"}) {
    ASSERT_NE(kNone, Create("Note"));
    Edit("Title", title);
    SaveAndReload();
  }
  db_.Record = CurrentRecord{};
  ASSERT_TRUE(DeleteRecord(&db_, 3));  // "fourth" is deleted and must stay so
  CloseAll();
  {
    std::string rot = ReadFileBytes(Path("records.rot"));
    std::fill_n(rot.begin() + 4, 4, '\0');  // record 1 ("second")
    rot.resize(8);                          // record 2 ("third"): the file was cut short
    storage_test::WriteFileBytes(Path("records.rot"), rot);
  }
  OpenAll();
  EXPECT_EQ(2u, FindLostRecords(db_).size());
  const std::vector<std::uint32_t> recovered = RecoverLostRecords(&db_);
  ASSERT_EQ((std::vector<std::uint32_t>{1, 2}), recovered);
  EXPECT_TRUE(Logged(50));
  EXPECT_TRUE(FindLostRecords(db_).empty());
  const char* const expected[] = {"first", "second", "third"};
  for (std::uint32_t n = 0; n < 3; ++n) {
    const std::uint32_t number = n;
    StoredRecord record;
    RecordBuffer& buffer = SharedRecordBuffer();
    ASSERT_TRUE(ReadRecordAt(db_.Tex, LookupRecordOffset(db_, number), &buffer));
    ASSERT_TRUE(DecodeRecord(RecordBytes(buffer), {}, &record));
    EXPECT_EQ(expected[n], record.Fields[0].Text);
  }
  EXPECT_EQ(3u, CountRecords(db_));
}

}  // namespace
}  // namespace storage
