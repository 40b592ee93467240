// A crash, a damaged index and someone else's command file and buttons, met through the program:
// real files, real processes, SIGKILL at seeded moments.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "app/show_message.h"
#include "app/trusted_databases.h"
#include "commands/field_button.h"
#include "program_runner.h"
#include "storage/database.h"
#include "storage/database_open.h"
#include "storage/offset_table.h"
#include "storage/record_buffer.h"
#include "storage/record_codec.h"
#include "storage/record_io.h"

namespace {

using ui_testing::ProgramHome;
using ui_testing::RunResult;

constexpr std::string_view kDefinitions =
    "[records]\n"
    "Note Title Body\n"
    "\n"
    "[fields]\n"
    "Title Type=\"Line of text\"\n"
    "Body Type=\"Text\"\n"
    "Text\n";

class CrashAndTrust : public testing::Test {
 protected:
  void SetUp() override {
    ui_testing::WriteText(home_.Work / "Orvalion.def", kDefinitions);
    ui_testing::WriteText(home_.Work / "stopword.lst", "and\nthe\n");
  }
  std::filesystem::path Work(std::string_view name) const { return home_.Work / name; }
  std::string Bytes(std::string_view name) const { return ui_testing::ReadText(Work(name)); }
  ProgramHome home_;
};

void SleepMillis(long ms) {
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0) {
  }
}

// An import killed at seeded moments: the database then opens read-only with the message that it
// was not closed properly, and the records it holds are the source's first lines, each whole.
TEST_F(CrashAndTrust, ImportKilledAtRandomMomentsKeepsEveryRecordItWrote) {
  std::ostringstream source;
  constexpr int kLines = 100000;
  for (int i = 0; i < kLines; ++i) {
    source << "title" << i << "\tbody of record " << i << " river sea\n";
  }
  ui_testing::WriteText(Work("source.tsv"), source.str());
  std::mt19937 random(20261213);
  std::uniform_int_distribution<long> moment(100, 1200);
  int kills_with_records = 0;
  for (int round = 0; round < 6; ++round) {
    std::filesystem::remove(Work("crash.tex"));
    std::error_code ignored;
    for (const char* ext : {"rot", "occ", "trm", "dir", "hit"}) {
      std::filesystem::remove(Work(std::string("crash.") + ext), ignored);
    }
    const pid_t pid = home_.Start({"--batch", "-e", "FileNew(crash)", "-e",
                                   "Import(8, \"source.tsv\", \"\", \"Note\", \"\", 0)"});
    ASSERT_GT(pid, 0);
    SleepMillis(moment(random));
    kill(pid, SIGKILL);
    (void)home_.Wait(pid);
    if (!std::filesystem::exists(Work("crash.tex"))) continue;

    const RunResult opened = home_.Run({"crash.tex"});
    const bool complete = opened.Err.find("not closed properly") == std::string::npos;
    if (complete) continue;  // killed before the database existed, or after the import ended
    // Every record listed is one of the source's lines, in order from the first, title intact.
    std::istringstream lines(opened.Out);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
      ASSERT_EQ(std::to_string(n) + "\tNote\ttitle" + std::to_string(n), line) << "round " << round;
      ++n;
    }
    if (n > 0) ++kills_with_records;
    // Read-only: the mark stays until the database is reindexed.
    const RunResult again = home_.Run({"crash.tex"});
    EXPECT_NE(std::string::npos, again.Err.find("not closed properly"));
    EXPECT_EQ(opened.Out, again.Out);
  }
  EXPECT_GT(kills_with_records, 0);
}

TEST_F(CrashAndTrust, CleanCloseLeavesNoMark) {
  ASSERT_EQ(0, home_
                   .Run({"--batch", "-e", "FileNew(clean)", "-e",
                         "RecordCreate(Note) Insert(\"river\") Save"})
                   .Status);
  const RunResult opened = home_.Run({"clean.tex", "river"});
  EXPECT_EQ(0, opened.Status) << opened.Err;
  EXPECT_EQ("", opened.Err);
  EXPECT_EQ("0\tNote\triver\n", opened.Out);
  // The header word holds what it held before the database was opened.
  EXPECT_EQ(0, Bytes("clean.tex")[16]);
  EXPECT_EQ(0, Bytes("clean.tex")[17]);
}

// A term block that fails its checks: the search tells once, names the database and the remedy,
// and the run fails; the next open says so again and opens read-only.
TEST_F(CrashAndTrust, DamagedIndexIsToldAndFailsTheRun) {
  ASSERT_EQ(0, home_
                   .Run({"--batch", "-e", "FileNew(hurt)", "-e",
                         "RecordCreate(Note) Insert(\"sea\") Save", "-e",
                         "RecordCreate(Note) Insert(\"river\") Save"})
                   .Status);
  std::string trm = Bytes("hurt.trm");
  const std::size_t block = static_cast<unsigned char>(trm[0]) |
                            (static_cast<std::size_t>(static_cast<unsigned char>(trm[1])) << 8);
  ASSERT_GE(trm.size(), 2 * block);
  for (std::size_t i = block; i < trm.size(); ++i) trm[i] = '\xff';
  ui_testing::WriteText(Work("hurt.trm"), trm);

  const RunResult searched = home_.Run({"hurt.tex", "sea [or] river"});
  EXPECT_EQ(1, searched.Status);
  const std::size_t told = searched.Err.find("The index of '");
  ASSERT_NE(std::string::npos, told) << searched.Err;
  EXPECT_NE(std::string::npos, searched.Err.find("hurt.tex"));
  EXPECT_NE(std::string::npos, searched.Err.find("reindexed"));
  EXPECT_EQ(std::string::npos, searched.Err.find("The index of '", told + 1));  // once

  const RunResult reopened = home_.Run({"--batch", "hurt.tex", "-e", "Find(sea)"});
  EXPECT_NE(std::string::npos, reopened.Err.find("is damaged")) << reopened.Err;
  EXPECT_EQ(1, reopened.Status);
}

// Someone else's command file runs only with the user's word, and again only after a change has
// been agreed to.
TEST_F(CrashAndTrust, UntrustedCommandFileRunsOnlyWithTheUsersWord) {
  ASSERT_EQ(0, home_.Run({"--batch", "-e", "FileNew(given)"}).Status);
  // The command file makes a record: whether it ran shows in the record count.
  ui_testing::WriteText(Work("given.cmd"), "RecordCreate(Note) Insert(\"ran\") Save\n");

  RunResult run = home_.Run({"given.tex"});
  EXPECT_NE(std::string::npos, run.Err.find("has a command file")) << run.Err;
  EXPECT_EQ("", run.Out);  // asked, answered No: nothing ran
  EXPECT_FALSE(std::filesystem::exists(home_.ConfigDir() / "trusted.lst"));

  run = home_.Run({"--trust", "given.tex"});
  EXPECT_EQ(std::string::npos, run.Err.find("has a command file"));
  EXPECT_EQ("0\tNote\tran\n", run.Out);
  const std::string trusted = ui_testing::ReadText(home_.ConfigDir() / "trusted.lst");
  EXPECT_NE(std::string::npos, trusted.find("given.tex\n")) << trusted;

  // Trusted and unchanged: runs without asking.
  run = home_.Run({"given.tex"});
  EXPECT_EQ(std::string::npos, run.Err.find("has a command file"));
  EXPECT_EQ("0\tNote\tran\n1\tNote\tran\n", run.Out);

  // Changed: asked again, and the batch default No runs nothing.
  ui_testing::WriteText(Work("given.cmd"), "RecordCreate(Note) Insert(\"changed\") Save\n");
  run = home_.Run({"given.tex"});
  EXPECT_NE(std::string::npos, run.Err.find("has a command file"));
  EXPECT_EQ("0\tNote\tran\n1\tNote\tran\n", run.Out);
}

// What the message box showed last; it answers with the default button, as a batch run does.
std::string g_asked;
std::uint32_t AnswerAsBatch(std::string_view text, std::uint32_t style) {
  g_asked = std::string(text);
  return app::DefaultButton(style);
}

// A button stored in the field text of a database made by the batch program: its command line runs
// only once the database is trusted. The batch program's --trust (given when the database's command
// file ran) puts the database on the list; a changed command file makes the buttons ask again.
TEST_F(CrashAndTrust, ButtonInFieldTextRunsOnlyWithTheUsersWord) {
  ASSERT_EQ(0, home_
                   .Run({"--batch", "-e", "FileNew(given)", "-e",
                         "RecordCreate(Note) Insert(\"river \\17Tidy\\127Find(river)\\16\") Save"})
                   .Status);
  setenv("XDG_CONFIG_HOME", (home_.Dir.Path / "config").c_str(), 1);
  app::SetMessageBoxHook(AnswerAsBatch);
  storage::Database db;
  ASSERT_TRUE(storage::OpenDatabase(&db, Work("given.tex").string(), storage::OpenMode::kReadOnly));
  storage::RecordBuffer& buffer = storage::SharedRecordBuffer();
  storage::StoredRecord record;
  ASSERT_TRUE(storage::ReadRecordAt(db.Tex, storage::LookupRecordOffset(db, 0), &buffer));
  ASSERT_TRUE(storage::DecodeRecord(storage::RecordBytes(buffer), {}, &record));
  ASSERT_FALSE(record.Fields.empty());
  const std::string& text = record.Fields[0].Text;
  std::string line;
  ASSERT_TRUE(commands::ButtonCommandAt(text, text.find('\x11') + 2, &line)) << text;
  EXPECT_EQ("Find(river)", line);

  // Untrusted: asked, and the batch answer No runs nothing and trusts nothing.
  g_asked.clear();
  EXPECT_FALSE(commands::MayRunFieldButton(db, line));
  EXPECT_NE(std::string::npos, g_asked.find("is not trusted")) << g_asked;
  EXPECT_NE(std::string::npos, g_asked.find("Find(river)")) << g_asked;
  EXPECT_NE(std::string::npos, g_asked.find("given.tex")) << g_asked;
  EXPECT_FALSE(std::filesystem::exists(home_.ConfigDir() / "trusted.lst"));

  // The batch program trusts the database when told to with --trust: its buttons then run
  // without asking.
  ui_testing::WriteText(Work("given.cmd"), "FindAllRecords\n");
  ASSERT_EQ(0, home_.Run({"--trust", "given.tex"}).Status);
  g_asked.clear();
  EXPECT_TRUE(commands::MayRunFieldButton(db, line));
  EXPECT_EQ("", g_asked);

  // A changed command file: the database is no longer the one trusted, so its buttons ask again.
  ui_testing::WriteText(Work("given.cmd"), "FindAllRecords\nFind(sea)\n");
  EXPECT_FALSE(commands::MayRunFieldButton(db, line));
  EXPECT_NE(std::string::npos, g_asked.find("is not trusted")) << g_asked;

  // --trust answers Yes, and the answer is remembered.
  app::SetTrustAll(true);
  g_asked.clear();
  EXPECT_TRUE(commands::MayRunFieldButton(db, line));
  app::SetTrustAll(false);
  EXPECT_EQ("", g_asked);
  EXPECT_TRUE(commands::MayRunFieldButton(db, line));
  EXPECT_EQ("", g_asked);

  ASSERT_TRUE(storage::CloseDatabase(&db));
  app::SetMessageBoxHook(nullptr);
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
