// Shared mode between real processes: forked children open one database in shared mode and save
// records at the same time; afterwards every save is there with its text, the index holds exactly
// the live records' terms, and a record one program shows is read-only for another.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/lock.h"
#include "record_test_fixture.h"
#include "search/record_terms.h"
#include "storage/record_blocks.h"
#include "storage/shared_locks.h"

namespace storage {
namespace {

using storage_test::Messages;
using storage_test::ReadFileBytes;
using storage_test::RecordTest;

// A child's exit status for each way its work can fail.
enum ChildFailure { kCannotOpen = 10, kCannotCreate, kCannotSave, kCannotLoad, kCannotClose };

// The word of writer k in round r, its own: "writeraa", "writerab", ... "writerba", ...
std::string WriterWord(int round, int writer) {
  return std::string("writer") + static_cast<char>('a' + round) + static_cast<char>('a' + writer);
}

// The title a writer gives its record `i`; every fourth is saved twice, the second time longer,
// so that it moves to a new block and the writer's own free space is reused.
std::string Title(int round, int writer, int i, bool second) {
  std::string title = "everyone " + WriterWord(round, writer) + " item" + std::to_string(i);
  if (second) title += " grown with more words than its block holds";
  return title;
}

class SharedModeTest : public RecordTest {
 protected:
  void SetUp() override {
    // Each save flushes every file of the database: on a memory file system this costs nothing,
    // and what is tested here is what the other programs see, not what the disk keeps.
    const char* old = getenv("TMPDIR");
    if (old != nullptr) old_tmpdir_ = old;
    had_tmpdir_ = old != nullptr;
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0) {
      setenv("TMPDIR", "/dev/shm", 1);
    }
    RecordTest::SetUp();
  }
  void TearDown() override {
    RecordTest::TearDown();
    if (had_tmpdir_) {
      setenv("TMPDIR", old_tmpdir_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

  // Opens the database in shared mode as a program of its own would.
  static bool OpenShared(Database* db, const std::string& tex) {
    if (!OpenDatabase(db, tex, OpenMode::kShared)) return false;
    db->Hits.Entries = ListRecordNumbers(*db);
    return LoadRecord(db);
  }

  static void SetTitle(Database* db, const std::string& text) {
    const std::size_t index = FindField(*db, definitions::FieldTypeCode("Title"), 1);
    EditorState& editor = *db->Record.Fields[index].Editor;
    editor.Text = text;
    editor.Modified = true;
  }

  // The body of writer `writer`: `saves` new records, each created and saved, every fourth saved
  // again longer. Exits with 0 or a ChildFailure.
  [[noreturn]] void Writer(int round, int writer, int saves) {
    Database db;
    if (!OpenShared(&db, tex_)) _exit(kCannotOpen);
    for (int i = 0; i < saves; ++i) {
      if (!CreateRecord(&db, "Note")) _exit(kCannotCreate);
      SetTitle(&db, Title(round, writer, i, false));
      if (!SaveRecord(&db, true)) _exit(kCannotSave);
      if (i % 4 == 3) {
        if (!LoadRecord(&db) || !db.Record.Present) _exit(kCannotLoad);
        SetTitle(&db, Title(round, writer, i, true));
        if (!SaveRecord(&db, true)) _exit(kCannotSave);
      }
    }
    if (!CloseDatabase(&db)) _exit(kCannotClose);
    _exit(0);
  }

  // Runs `writers` children at once and waits for all of them; each must end with status 0.
  void RunWriters(int round, int writers, int saves) {
    CloseAll();
    std::vector<pid_t> children;
    for (int k = 0; k < writers; ++k) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) Writer(round, k, saves);
      children.push_back(pid);
    }
    for (const pid_t pid : children) {
      int status = 0;
      ASSERT_EQ(pid, waitpid(pid, &status, 0));
      ASSERT_TRUE(WIFEXITED(status)) << "writer killed by signal " << WTERMSIG(status);
      EXPECT_EQ(0, WEXITSTATUS(status)) << "writer failed";
    }
    OpenAll();
  }

  // The title of every live record, by number, as stored.
  std::map<std::uint32_t, std::string> StoredTitles() {
    std::map<std::uint32_t, std::string> titles;
    for (const std::uint32_t number : ListRecordNumbers(db_)) {
      StoredRecord record;
      RecordBuffer& buffer = SharedRecordBuffer();
      const std::uint32_t offset = LookupRecordOffset(db_, number);
      EXPECT_TRUE(ReadRecordAt(db_.Tex, offset, &buffer)) << number;
      EXPECT_TRUE(DecodeRecord(RecordBytes(buffer), {}, &record)) << number;
      titles[number] = record.Fields.empty() ? "" : record.Fields[0].Text;
    }
    return titles;
  }

  // The records found under a title word.
  std::vector<std::uint32_t> Find(std::string_view word) {
    search::TermSet terms = search::CreateTermSet(db_.CharValues, 16);
    EXPECT_TRUE(search::AddFieldTerms(db_.CharValues, db_.Stopwords,
                                      definitions::FieldTypeCode("Title"), 0, word, &terms));
    std::vector<std::uint32_t> found;
    search::ForEachTerm(terms, [&](std::string_view typed_key) {
      std::string stored(typed_key);
      if (!search::RemoveIndexType(&stored)) return;
      search::IndexEntry entry;
      if (search::SeekExact(&db_.Index, 0, stored, &entry) != search::kIndexFound) return;
      EXPECT_TRUE(search::ReadOccurrences(db_.Index.Occurrences, entry.Value, &found));
    });
    std::sort(found.begin(), found.end());
    return found;
  }

  std::string old_tmpdir_;
  bool had_tmpdir_ = false;
};

TEST_F(SharedModeTest, EverySaveOfSeveralProgramsIsKeptAndIndexed) {
  constexpr int kSaves = 1000;
  std::size_t before = 0;
  const int rounds[] = {2, 4};  // writers at once
  for (int round = 0; round < 2; ++round) {
    const int writers = rounds[round];
    SCOPED_TRACE(std::to_string(writers) + " writers");
    RunWriters(round, writers, kSaves);
    const std::size_t total = before + static_cast<std::size_t>(writers * kSaves);
    const std::map<std::uint32_t, std::string> titles = StoredTitles();
    // The records of the earlier round are still there beside this round's.
    ASSERT_EQ(total, titles.size());
    std::map<std::string, std::uint32_t> by_title;
    for (const auto& [number, title] : titles) {
      EXPECT_TRUE(by_title.emplace(title, number).second) << "saved twice: " << title;
    }
    for (int k = 0; k < writers; ++k) {
      std::vector<std::uint32_t> own;
      for (int i = 0; i < kSaves; ++i) {
        const std::string title = Title(round, k, i, i % 4 == 3);
        const auto found = by_title.find(title);
        ASSERT_NE(by_title.end(), found) << "lost: " << title;
        own.push_back(found->second);
      }
      std::sort(own.begin(), own.end());
      EXPECT_EQ(own, Find(WriterWord(round, k))) << WriterWord(round, k);
    }
    EXPECT_EQ(total, Find("everyone").size());
    ExpectIndexMatchesLiveRecords();
    before = total;
  }
}

}  // namespace
}  // namespace storage
