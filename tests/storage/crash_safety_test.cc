// What a crash leaves: an editing loop and an import are killed with SIGKILL at seeded moments, and
// after the reindex every record whose save had returned is found, field for field. Also the mark
// of a database open for writing, and the offset entry that reaches its file at the save.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "definitions/import_engine.h"
#include "definitions/import_record.h"
#include "record_test_fixture.h"
#include "search/record_terms.h"
#include "storage/checkpoint.h"
#include "storage/open_mark.h"
#include "storage/record_blocks.h"
#include "storage/record_recovery.h"
#include "storage/reindex.h"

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
  // Opened and only read, the database is not marked: nothing of it has changed.
  EXPECT_EQ(0u, HeaderOnDisk().NormalClose);
  // The first change marks it before it reaches the files.
  ASSERT_NE(kNone, Create("Note"));
  Edit("Title", "a change");
  SaveAndReload();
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

// Damage found by a session that has written nothing is marked all the same, and stays.
TEST_F(CrashSafetyTest, IndexDamageFoundBeforeAnyWriteIsMarked) {
  EXPECT_EQ(0u, HeaderOnDisk().NormalClose);
  SetIndexDamagedMark(&db_);
  EXPECT_EQ(kMarkIndexDamaged, HeaderOnDisk().NormalClose);
  CloseAll();
  EXPECT_EQ(kMarkIndexDamaged, HeaderOnDisk().NormalClose);
}

// A session that only reads leaves every file of the database byte for byte as it was.
TEST_F(CrashSafetyTest, ReadingOnlyLeavesTheFilesAsTheyWere) {
  ASSERT_NE(kNone, Create("Note"));
  Edit("Title", "kept as it is");
  SaveAndReload();
  CloseAll();
  std::vector<std::string> before;
  const char* const extensions[] = {"tex", "rot", "occ", "trm", "dir"};
  for (const char* ext : extensions) {
    before.push_back(ReadFileBytes(Path(std::string("records.") + ext)));
  }
  OpenAll();
  EXPECT_EQ(1u, ListRecordNumbers(db_).size());
  CloseAll();
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(before[i], ReadFileBytes(Path(std::string("records.") + extensions[i])))
        << extensions[i];
  }
}

// What a killed writer leaves, checked the way a user meets it: the database opens read-only
// with message 337, the reindex repairs it, and then every record that a finished save reported
// is there, field for field, and is found by its own word. The records saved before the last
// checkpoint must all be there (the disk holds them); the killed process loses none of the others
// either, since each save writes its block and offset entry at once. Loss counts reported saves
// that the repaired database lacks; the worst over the twenty kills is printed.
class KilledWriterTest : public CrashSafetyTest {
 protected:
  static constexpr std::uint32_t kCheckpointReport = 0xFFFFFFFF;

  struct Killed {
    std::vector<std::uint32_t> Saved;  // numbers of the records whose save the child reported
    std::size_t BeforeCheckpoint = 0;  // how many of them preceded the last checkpoint
  };

  // Runs `work` in a child that writes into `fd` the number of each record it saved (and
  // kCheckpointReport after each checkpoint); kills it with SIGKILL once `stop_after` saves were
  // reported, then takes what it wrote before it died.
  template <typename Work>
  Killed RunAndKill(int stop_after, Work work) {
    Killed killed;
    int fds[2];
    EXPECT_EQ(0, pipe(fds));
    // A small pipe keeps the child at most a page of reports ahead of the parent.
    (void)fcntl(fds[1], F_SETPIPE_SZ, 4096);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      work(fds[1]);
      // On a loaded machine the work may end before the parent has read enough reports: the
      // child then waits for its kill all the same, the files left as an unclean end leaves them.
      close(fds[1]);
      for (;;) pause();
    }
    close(fds[1]);
    auto take = [&](std::uint32_t n) {
      if (n == kCheckpointReport) {
        killed.BeforeCheckpoint = killed.Saved.size();
      } else {
        killed.Saved.push_back(n);
      }
    };
    std::uint32_t n = 0;
    while (static_cast<int>(killed.Saved.size()) < stop_after &&
           read(fds[0], &n, sizeof n) == sizeof n) {
      take(n);
    }
    kill(pid, SIGKILL);
    int status = 0;
    EXPECT_EQ(pid, waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
    // What the child wrote before it died was reported after its save had returned.
    while (read(fds[0], &n, sizeof n) == sizeof n) take(n);
    close(fds[0]);
    return killed;
  }


  // Opens the database the kill left: read-only with message 337, No (the batch answer) taken;
  // then reindexes it. Leaves it open and writable.
  void OpenAndRepair(const std::string& context) {
    Messages() = MessageLog{};
    ASSERT_TRUE(OpenDatabase(&db_, tex_, OpenMode::kNormal)) << context;
    open_ = true;
    ASSERT_EQ(1u, Shown().size()) << context;
    EXPECT_NE(std::string::npos, Shown()[0].find("was not closed properly")) << Shown()[0];
    EXPECT_TRUE(IsReadOnly(db_)) << context;
    ASSERT_TRUE(ReindexDatabase(&db_)) << context;
    EXPECT_FALSE(IsReadOnly(db_)) << context;
    EXPECT_FALSE(std::filesystem::exists(Path("1.tex"))) << context;
    db_.Hits.Entries = ListRecordNumbers(db_);
    ASSERT_TRUE(LoadRecord(&db_));
  }

  // Record `number` holds `fields` (the texts of Title, Notes and Score) and its title's first
  // word finds it and it alone. False when it is missing or differs.
  bool HasRecord(std::uint32_t number, const std::vector<std::string>& fields) {
    const std::uint32_t offset = LookupRecordOffset(db_, number);
    if (offset == kNone) return false;
    StoredRecord record;
    RecordBuffer& buffer = SharedRecordBuffer();
    if (!ReadRecordAt(db_.Tex, offset, &buffer) ||
        !DecodeRecord(RecordBytes(buffer), {}, &record)) {
      ADD_FAILURE() << "record " << number << " cannot be read";
      return false;
    }
    std::vector<std::string> texts;
    for (const char* name : {"Title", "Notes", "Score"}) {
      const std::uint16_t code = definitions::FieldTypeCode(name);
      const auto field = std::find_if(record.Fields.begin(), record.Fields.end(),
                                      [code](const StoredField& f) { return f.TypeCode == code; });
      texts.push_back(field == record.Fields.end() ? "<none>" : field->Text);
    }
    EXPECT_EQ(fields, texts) << "record " << number;
    const std::string word = fields[0].substr(0, fields[0].find(' '));
    EXPECT_EQ(std::vector<std::uint32_t>{number}, FindTitleWord(word)) << word;
    return texts == fields;
  }

  static void Report(const char* what, std::size_t worst, std::size_t saved) {
    std::printf("%s: worst loss %zu of %zu saved records over 20 kills\n", what, worst, saved);
    std::fflush(stdout);
  }
};

std::vector<std::string> EditedFields(int round, int i) {
  return {"r" + std::to_string(round) + "e" + std::to_string(i) + " river",
          "notes of record " + std::to_string(i), std::to_string(i * 3 + 1)};
}

// The editing loop: a child creates a record, types its fields and saves it, again and again;
// a command line's end (a checkpoint) comes after every fifth save. Twenty seeded kills, each
// followed by the open, the reindex and the check of every record saved in any round so far.
TEST_F(KilledWriterTest, EditingLoopKilledTwentyTimesLosesNoSavedRecord) {
  std::mt19937 random(1213);
  std::uniform_int_distribution<int> after(1, 60);
  std::vector<std::pair<std::uint32_t, std::vector<std::string>>> expected;
  std::size_t worst = 0;
  for (int round = 0; round < 20; ++round) {
    CloseAll();
    const Killed killed = RunAndKill(after(random), [&](int fd) {
      OpenAll();
      for (int i = 0;; ++i) {
        if (Create("Paper") == kNone) _exit(2);
        const std::vector<std::string> fields = EditedFields(round, i);
        Edit("Title", fields[0]);
        Edit("Notes", fields[1]);
        Edit("Score", fields[2]);
        if (!SaveRecord(&db_, true) || !LoadRecord(&db_)) _exit(3);
        const std::uint32_t n = db_.Record.Number;
        if (write(fd, &n, sizeof n) != sizeof n) _exit(4);
        if (i % 5 == 4 && Checkpoint(&db_) &&
            write(fd, &kCheckpointReport, sizeof kCheckpointReport) != sizeof n) {
          _exit(4);
        }
      }
    });
    ASSERT_FALSE(killed.Saved.empty());
    for (std::size_t i = 0; i < killed.Saved.size(); ++i) {
      expected.emplace_back(killed.Saved[i], EditedFields(round, static_cast<int>(i)));
    }
    const std::string context = "round " + std::to_string(round);
    ASSERT_NO_FATAL_FAILURE(OpenAndRepair(context));
    const std::size_t first_of_round = expected.size() - killed.Saved.size();
    std::size_t lost = 0;
    for (std::size_t k = 0; k < expected.size(); ++k) {
      if (HasRecord(expected[k].first, expected[k].second)) continue;
      ++lost;
      // Nothing saved before the round's last checkpoint, nor in an earlier round, may be lost.
      EXPECT_GE(k, first_of_round + killed.BeforeCheckpoint)
          << context << ": lost record " << expected[k].first << " saved before a checkpoint";
    }
    // A save the kill cut short of its report may have left one more record; never fewer.
    EXPECT_LE(expected.size() - lost, CountRecords(db_)) << context;
    worst = std::max(worst, lost);
  }
  ExpectIndexMatchesLiveRecords();
  Report("editing loop", worst, expected.size());
  EXPECT_EQ(0u, worst);
}

// An import of tab separated lines into a new database, killed twenty times at seeded records:
// the import reports each record through its progress display, after the record is saved and
// indexed.
int g_report_fd = -1;

std::vector<std::string> ImportedFields(int round, int i) {
  return {"r" + std::to_string(round) + "i" + std::to_string(i) + " sea",
          "line " + std::to_string(i) + " of the source", std::to_string(i + 7)};
}

TEST_F(KilledWriterTest, ImportKilledTwentyTimesLosesNoSavedRecord) {
  constexpr int kLines = 1600;  // more than the child can save before the kill
  std::mt19937 random(20261213);
  std::uniform_int_distribution<int> after(1, 300);
  std::size_t worst = 0;
  std::size_t total = 0;
  for (int round = 0; round < 20; ++round) {
    CloseAll();
    for (const char* ext : {"tex", "rot", "trm", "occ", "dir", "hit"}) {
      std::filesystem::remove(Path(std::string("records.") + ext));
    }
    tex_ = MakeDatabase("records", "the\nand\n");
    std::string source;
    for (int i = 0; i < kLines; ++i) {
      const std::vector<std::string> fields = ImportedFields(round, i);
      source += fields[0] + "\t" + fields[1] + "\t" + fields[2] + "\n";
    }
    storage_test::WriteFileBytes(Path("source.tsv"), source);
    const Killed killed = RunAndKill(after(random), [&](int fd) {
      OpenAll();
      g_report_fd = fd;
      // Message 407 counts the records saved so far; a new database numbers them from 0.
      definitions::SetImportProgressHook([](std::string_view text) {
        const std::size_t digits = text.find_first_of("0123456789");
        if (digits == std::string_view::npos) return true;
        const std::uint32_t n =
            static_cast<std::uint32_t>(std::stoul(std::string(text.substr(digits)))) - 1;
        return write(g_report_fd, &n, sizeof n) == sizeof n;
      });
      definitions::ImportRequest request;
      request.Method = static_cast<unsigned>(definitions::ImportMethod::kTabSeparated);
      request.Source = Path("source.tsv");
      request.RecordType = "Paper";
      long imported = 0;
      (void)definitions::RunImport(&db_, request, &imported);
    });
    ASSERT_FALSE(killed.Saved.empty());
    const std::string context = "round " + std::to_string(round);
    ASSERT_NO_FATAL_FAILURE(OpenAndRepair(context));
    std::size_t lost = 0;
    for (std::size_t i = 0; i < killed.Saved.size(); ++i) {
      ASSERT_EQ(i, killed.Saved[i]);  // reported in order, none skipped
      if (!HasRecord(killed.Saved[i], ImportedFields(round, static_cast<int>(i)))) ++lost;
    }
    // The records beyond the reported ones are the source's next lines, each whole.
    const std::vector<std::uint32_t> live = ListRecordNumbers(db_);
    for (const std::uint32_t n : live) {
      if (n >= killed.Saved.size()) {
        EXPECT_TRUE(HasRecord(n, ImportedFields(round, static_cast<int>(n)))) << context;
      }
    }
    EXPECT_GE(live.size() + lost, killed.Saved.size()) << context;
    worst = std::max(worst, lost);
    total += killed.Saved.size();
  }
  Report("import", worst, total);
  EXPECT_EQ(0u, worst);
}

// Yes to the offer of message 337 hands the database to the reindex; it stays read-only until then.
TEST_F(CrashSafetyTest, YesToTheOfferAsksForTheReindex) {
  ASSERT_NE(kNone, Create("Note"));
  Edit("Title", "before the crash");
  SaveAndReload();
  CloseAll();
  {
    platform::File file;
    ASSERT_TRUE(
        platform::OpenFile(tex_, platform::Access::kReadWrite, platform::Share::kAll, &file));
    TexHeader h;
    ASSERT_TRUE(ReadHeader(file, &h));
    h.NormalClose = kMarkOpenForWriting;  // as a killed writer leaves it
    ASSERT_TRUE(WriteHeader(file, &h));
  }
  Messages() = MessageLog{};
  Reply(app::kButtonYes);
  g_reindex_asked = nullptr;
  SetReindexRequestHook([](Database* db) { g_reindex_asked = db; });
  Database after_crash;
  ASSERT_TRUE(OpenDatabase(&after_crash, tex_, OpenMode::kNormal));
  SetReindexRequestHook(nullptr);
  ASSERT_EQ(1u, Shown().size());
  EXPECT_NE(std::string::npos, Shown()[0].find("was not closed properly")) << Shown()[0];
  EXPECT_EQ(&after_crash, g_reindex_asked);
  EXPECT_TRUE(IsReadOnly(after_crash));
  ASSERT_TRUE(CloseDatabase(&after_crash));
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
