/*
 * Checks two things: how the start-up command line splits into an optional home directory, a
 * database name and search text, and how files are looked up in the current and home directories.
 * The split cases run without the fixture. The other tests use the start-up fixture, whose work
 * directory is the current directory, and set the home directory before each test. Each lookup
 * test writes files one at a time and checks which path wins after each write.
 */
#include "app/startup/home_directory.h"

#include "startup_fixture.h"

namespace {

using startup::CommandLine;
using startup_testing::StartupTest;

// One command line and the parts it should give. Home is a pointer so that null can mean no home
// directory was given, which is different from an empty one.
struct SplitCase {
  std::string_view Text;
  const char* Home;  // nullptr: none
  std::string_view Database;
  std::string_view Search;
};

TEST(SplitCommandLine, Cases) {
  const SplitCase cases[] = {
      {"", nullptr, "", ""},
      {"letters", nullptr, "letters", ""},
      {"@/base/ letters", "/base/", "letters", ""},
      {"@ /base/ letters", "/base/", "letters", ""},  // the word that follows the at sign
      {"letters.txt smith jones", nullptr, "letters.txt", "smith jones"},
      {"  \"my letters\"  smith  ", nullptr, "my letters", "smith"},
      {"\"unclosed name", nullptr, "unclosed name", ""},
      // Only the text after the home directory's word counts.
      {"ignored @/h letters smith", "/h", "letters", "smith"},
      {"@", nullptr, "", ""},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const CommandLine line = startup::SplitCommandLine(c.Text);
    // Presence is checked first with an ASSERT, which ends the whole test on a mismatch, so the
    // optional is never read when it is empty.
    ASSERT_EQ(c.Home != nullptr, line.Home.has_value());
    if (c.Home != nullptr) {
      EXPECT_EQ(c.Home, *line.Home);
    }
    EXPECT_EQ(c.Database, line.Database);
    EXPECT_EQ(c.Search, line.SearchText);
  }
}

// Creates the home directory and makes it the program's home before each test, so every lookup
// below sees both it and the current directory.
class GlobalFileTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    std::filesystem::create_directories(Home());
    startup::SetHomeDirectory(Home());
  }
};

// The rules are checked in order. The set home gains a trailing slash. An absolute path is kept. A
// relative one is resolved against the current directory. When no path is given, the environment
// variable is used, but a given path still beats it. Once the variable is unset, the program
// directory is used.
TEST_F(GlobalFileTest, HomeDirectoryRules) {
  EXPECT_EQ(Home() + "/", startup::HomeDirectory());
  EXPECT_EQ("/a/b/", startup::ChooseHomeDirectory(std::string("/a/b")));
  EXPECT_EQ(Work() + "/rel/", startup::ChooseHomeDirectory(std::string("rel")));
  setenv("qWin", "/from/env", 1);
  EXPECT_EQ("/from/env/", startup::ChooseHomeDirectory(std::nullopt));
  EXPECT_EQ("/given/", startup::ChooseHomeDirectory(std::string("/given/")));
  unsetenv("qWin");
  EXPECT_EQ(platform::ProgramDirectory() + "/", startup::ChooseHomeDirectory(std::nullopt));
}

TEST_F(GlobalFileTest, CurrentDirectoryBeforeHome) {
  // Absent everywhere: the home directory's name, where the file would be written.
  EXPECT_EQ(Home() + "/synonym.lst", startup::GlobalFilePath("synonym.lst"));
  WriteText(Home() + "/synonym.lst", "a\n");
  EXPECT_EQ(Home() + "/synonym.lst", startup::GlobalFilePath("synonym.lst"));
  // A copy in the current directory then wins over the one in the home directory.
  WriteText(Work() + "/synonym.lst", "b\n");
  EXPECT_EQ(Work() + "/synonym.lst", startup::GlobalFilePath("synonym.lst"));
}

// Traced write by write: the home file is found; then a current-directory file spelled in other
// case wins over it; then the first product name wins even from home; finally that name in the
// current directory wins. The name ranks before the directory.
TEST_F(GlobalFileTest, ProductFilesInTheirOrder) {
  EXPECT_EQ("", startup::FindProductFile("cmd"));
  WriteText(Home() + "/qWin.cmd", "");
  EXPECT_EQ(Home() + "/qWin.cmd", startup::FindProductFile("cmd"));
  WriteText(Work() + "/QWIN.CMD", "");  // found without regard to case
  EXPECT_EQ(Work() + "/QWIN.CMD", startup::FindProductFile("cmd"));
  WriteText(Home() + "/orvalion.cmd", "");  // "Orvalion" before "qWin", wherever it lies
  EXPECT_EQ(Home() + "/orvalion.cmd", startup::FindProductFile("cmd"));
  WriteText(Work() + "/Orvalion.cmd", "");
  EXPECT_EQ(Work() + "/Orvalion.cmd", startup::FindProductFile("cmd"));
  EXPECT_EQ("", startup::FindProductFile("def"));
}

// Among files that differ only in case, the exact spelling is returned, and a name with no file
// gives an empty string.
TEST_F(GlobalFileTest, ExactNameWinsOverOtherCases) {
  WriteText(Home() + "/ORVALION.cmd", "");
  WriteText(Home() + "/Orvalion.cmd", "");
  EXPECT_EQ(Home() + "/Orvalion.cmd", startup::ExistingFileIn(Home(), "Orvalion.cmd"));
  EXPECT_EQ("", startup::ExistingFileIn(Home(), "Orvalion.def"));
}

}  // namespace
