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

  // The records found under a title word (in shared mode under the index lock for reading).
  std::vector<std::uint32_t> Find(std::string_view word) {
    EXPECT_EQ(IndexLockAnswer::kYes, LockIndex(&db_, true));
    const std::vector<std::uint32_t> found = FindTitleWord(word);
    UnlockIndex(&db_, true);
    EXPECT_FALSE(IsShared(db_) && search::IsIndexOpen(db_.Index));
    return found;
  }

  // Opens db_ itself in shared mode, closed by the fixture at the end.
  void OpenAllShared() {
    CloseAll();
    ASSERT_TRUE(OpenShared(&db_, tex_));
    open_ = true;
  }

  std::string old_tmpdir_;
  bool had_tmpdir_ = false;
};

// Two pipes between the test and one child: each side waits for the other's next step.
struct Handshake {
  int ToChild[2] = {-1, -1};
  int ToParent[2] = {-1, -1};
  bool Open() { return pipe(ToChild) == 0 && pipe(ToParent) == 0; }
  // Each side closes the ends it does not use, so that a side that ends early is seen at once
  // (the other's read fails) instead of waited for.
  void BecomeChild() {
    close(ToChild[1]);
    close(ToParent[0]);
    ToChild[1] = ToParent[0] = -1;
  }
  void BecomeParent() {
    close(ToChild[0]);
    close(ToParent[1]);
    ToChild[0] = ToParent[1] = -1;
  }
  ~Handshake() {
    for (int fd : {ToChild[0], ToChild[1], ToParent[0], ToParent[1]}) {
      if (fd >= 0) close(fd);
    }
  }
  static bool Send(int fd) {
    const char step = 1;
    return write(fd, &step, 1) == 1;
  }
  static bool Wait(int fd) {
    char step = 0;
    return read(fd, &step, 1) == 1;
  }
  bool TellChild() const { return Send(ToChild[1]); }
  bool WaitForChild() const { return Wait(ToParent[0]); }
  bool TellParent() const { return Send(ToParent[1]); }
  bool WaitForParent() const { return Wait(ToChild[0]); }
};

bool FinishChild(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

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


// Another program shows record 0: here it is shown " Locked" and nothing typed into it is saved;
// once the other program has moved on, loading it again gives the lock and the save goes through.
TEST_F(SharedModeTest, RecordShownByAnotherProgramIsReadOnlyUntilItMovesOn) {
  ASSERT_EQ(0u, Create("Note"));
  Edit("Title", "held elsewhere");
  SaveAndReload();
  CloseAll();
  Handshake talk;
  ASSERT_TRUE(talk.Open());
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    talk.BecomeChild();
    Database other;
    // Shows record 0, then gives it up when told, as a user who moves on.
    if (!OpenShared(&other, tex_) || other.Record.Number != 0 || RecordLockedByOther(other) ||
        !talk.TellParent() || !talk.WaitForParent() || !SaveRecord(&other, true) ||
        !talk.TellParent() || !talk.WaitForParent() || !CloseDatabase(&other)) {
      _exit(1);
    }
    _exit(0);
  }
  talk.BecomeParent();
  ASSERT_TRUE(talk.WaitForChild());
  OpenAllShared();
  ASSERT_TRUE(db_.Record.Present);
  EXPECT_TRUE(RecordLockedByOther(db_));
  EXPECT_EQ(" Locked", RecordAccessText(db_));
  EXPECT_EQ(app::MessageText(571), RecordAccessText(db_));
  const std::string before = TexBytes();
  Edit("Title", "typed while locked");
  EXPECT_FALSE(IsModified(db_));
  EXPECT_TRUE(SaveRecord(&db_, true));
  EXPECT_EQ(before, TexBytes());
  ASSERT_TRUE(LoadRecord(&db_));
  EXPECT_EQ("held elsewhere", Text("Title"));
  EXPECT_TRUE(RecordLockedByOther(db_));

  ASSERT_TRUE(talk.TellChild());
  ASSERT_TRUE(talk.WaitForChild());
  ASSERT_TRUE(SaveRecord(&db_, true));
  ASSERT_TRUE(LoadRecord(&db_));
  EXPECT_FALSE(RecordLockedByOther(db_));
  EXPECT_EQ("", RecordAccessText(db_));
  Edit("Title", "mine now");
  SaveAndReload();
  EXPECT_EQ("mine now", Text("Title"));
  ASSERT_TRUE(talk.TellChild());
  EXPECT_TRUE(FinishChild(pid));
  EXPECT_TRUE(Messages().Texts.empty());
}

int g_release_fd = -1;  // the test tells the lock's holder to give it up through this

// Answers 413 with Yes after telling the other program to give the index lock up.
std::uint32_t ReleaseAndRetry(std::string_view text, std::uint32_t) {
  Messages().Texts.emplace_back(text);
  if (g_release_fd >= 0) {
    (void)Handshake::Send(g_release_fd);
    g_release_fd = -1;
  }
  return app::kButtonYes;
}

// Another program holds the index lock: a save asks 413; No fails it and keeps the edits, Cancel
// drops them, Yes tries again and succeeds once the other program has let go.
TEST_F(SharedModeTest, SaveWhileAnotherProgramHoldsTheIndexAsksToRetry) {
  ASSERT_EQ(0u, Create("Note"));
  Edit("Title", "first words");
  SaveAndReload();
  CloseAll();
  Handshake talk;
  ASSERT_TRUE(talk.Open());
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    talk.BecomeChild();
    Database other;
    // It shows no record (the record lock is not what is tested) and holds the index lock.
    if (!OpenDatabase(&other, tex_, OpenMode::kShared) || !SaveRecord(&other, false) ||
        other.Record.Present || LockIndex(&other, false) != IndexLockAnswer::kYes || !talk.TellParent() ||
        !talk.WaitForParent()) {
      _exit(1);
    }
    UnlockIndex(&other, false);
    _exit(CloseDatabase(&other) ? 0 : 1);
  }
  talk.BecomeParent();
  ASSERT_TRUE(talk.WaitForChild());
  OpenAllShared();
  const std::string busy = "The index is busy. Retry?";
  const std::string before = TexBytes();

  Edit("Title", "second words");
  Messages().Replies = {app::kButtonNo};
  EXPECT_FALSE(SaveRecord(&db_, true));
  ASSERT_EQ(std::vector<std::string>{busy}, Messages().Texts);
  EXPECT_TRUE(IsModified(db_));
  EXPECT_EQ("second words", Text("Title"));

  Messages() = storage_test::MessageLog{};
  Messages().Replies = {app::kButtonCancel};
  EXPECT_TRUE(SaveRecord(&db_, true));
  EXPECT_EQ(std::vector<std::string>{busy}, Messages().Texts);
  ASSERT_TRUE(LoadRecord(&db_));
  EXPECT_EQ("first words", Text("Title"));
  EXPECT_EQ(before, TexBytes());

  Messages() = storage_test::MessageLog{};
  Edit("Title", "third words");
  g_release_fd = talk.ToChild[1];
  app::SetMessageBoxHook(ReleaseAndRetry);
  EXPECT_TRUE(SaveRecord(&db_, true));
  app::SetMessageBoxHook(storage_test::RecordMessage);
  ASSERT_FALSE(Messages().Texts.empty());
  EXPECT_EQ(busy, Messages().Texts.front());
  EXPECT_TRUE(FinishChild(pid));
  ASSERT_TRUE(LoadRecord(&db_));
  EXPECT_EQ("third words", Text("Title"));
  EXPECT_EQ(std::vector<std::uint32_t>{0}, Find("third"));
  EXPECT_TRUE(Find("first").empty());
}

// The lock file is made when missing, 65 bytes long, and holds a byte for every record number
// of the hit list: 1000 records need at least 1025 bytes.
TEST_F(SharedModeTest, LockFileIsMadeWhenMissingAndCoversTheHitList) {
  const std::string net = Path("records.net");
  OpenAllShared();
  EXPECT_EQ(65u, std::filesystem::file_size(net));
  CloseAll();
  std::filesystem::remove(net);
  OpenAllShared();
  EXPECT_EQ(65u, std::filesystem::file_size(net));
  CloseAll();
  OpenAll();
  for (int i = 0; i < 1000; ++i) ASSERT_NE(kNone, Create("Note"));
  OpenAllShared();
  ASSERT_EQ(1000u, db_.Hits.Entries.size());
  EXPECT_GE(std::filesystem::file_size(net), 1025u);
  EXPECT_TRUE(Messages().Texts.empty());
}

}  // namespace
}  // namespace storage
