// A crash, a damaged index and someone else's command file, each met through the program itself:
// real files, real processes, SIGKILL at seeded moments.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "program_runner.h"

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

}  // namespace
