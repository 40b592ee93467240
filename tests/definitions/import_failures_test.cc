// An import that could not do what it was asked, or lost part of its source on the way in, says
// so and fails, whatever the records it saved before.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "app/messages.h"
#include "definitions/data_type.h"
#include "definitions/import_report.h"
#include "import_test_fixture.h"

namespace definitions {
namespace {

using definitions_testing::ImportTest;

bool AnyShownContains(const std::vector<std::string>& shown, std::string_view part) {
  for (const std::string& text : shown) {
    if (text.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST_F(ImportTest, SourcesThatCannotBeReadFailTheImport) {
  const std::string absent = Dir.File("absent.csv");
  const std::string pattern = Dir.File("nothing*.csv");
  const std::string folder = Dir.File("folder.csv");
  ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));  // unreadable as a file, even for root
  struct Case {
    ImportMethod Method;
    std::string Source;
    std::string RecordType;
    std::string Message;
  };
  const Case cases[] = {
      {ImportMethod::kCommaSeparated, absent, "Book", "Cannot open '" + absent + "'."},
      {ImportMethod::kNatural, absent, "", "Cannot open '" + absent + "'."},
      {ImportMethod::kSimple, pattern, "Plain", "Cannot open '" + pattern + "'."},
      {ImportMethod::kDbf, absent, "Book", "Cannot open '" + absent + "'."},
      {ImportMethod::kFilesAsRecords, folder, "Plain", ""},
      {ImportMethod::kTabSeparated, Write("t.txt", "a\tb\n"), "Nosuch",
       "Cannot create a record of type 'Nosuch'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Source);
    definitions_testing::ShownTexts().clear();
    EXPECT_EQ(0, Import(c.Method, c.Source, c.RecordType));
    EXPECT_FALSE(Succeeded());
    ASSERT_FALSE(Shown().empty());
    if (!c.Message.empty()) {
      EXPECT_EQ(c.Message, Shown().back());
    }
  }
  EXPECT_TRUE(Records().empty());
}

TEST_F(ImportTest, ClipboardThatCannotBeSpooledFailsTheImport) {
  const char* old = ::getenv("TMPDIR");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  const std::string missing = Dir.File("no-such-folder");
  ASSERT_EQ(0, ::setenv("TMPDIR", missing.c_str(), 1));
  ImportRequest request;
  request.Method = static_cast<unsigned>(ImportMethod::kSimple);
  request.RecordType = "Plain";
  request.ClipboardText = "pasted\n";
  long count = -1;
  const bool ok = RunImport(&db_, request, &count);
  if (saved) {
    ::setenv("TMPDIR", saved->c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(0, count);
  ASSERT_FALSE(Shown().empty());
  EXPECT_EQ("Cannot create '" + missing + "'.", Shown().back());
}

TEST_F(ImportTest, ValuesThatAreNotOfTheirKindAreCountedAndNamed) {
  // Person: Author (line of text), Score (number), Born (date).
  const std::string path = Write("people.csv",
                                 "Smith,12,1/2/1850\n"
                                 "Jones,about 300,c. 1850\n"
                                 "Brown,7,\n");
  EXPECT_EQ(3, Import(ImportMethod::kCommaSeparated, path, "Person"));
  EXPECT_FALSE(Succeeded());
  EXPECT_EQ(3u, Records().size());  // the records are still imported
  ASSERT_EQ(1u, Shown().size());
  const std::string& shown = Shown().front();
  EXPECT_TRUE(shown.starts_with("2 value(s) that are not values of their field's data type"))
      << shown;
  EXPECT_NE(std::string::npos, shown.find("record 1, field 'Score'")) << shown;
  EXPECT_NE(std::string::npos, shown.find("record 1, field 'Born'")) << shown;
  EXPECT_TRUE(
      Logged("Record 1 field 'Score': 'about 300' is not a value of its data type and "
             "was imported empty"));
  EXPECT_TRUE(
      Logged("Record 1 field 'Born': 'c. 1850' is not a value of its data type and was "
             "imported empty"));
}

TEST_F(ImportTest, CharactersTheCodePageCannotHoldAreCountedByLine) {
  // Omega and the snowman have no place in code page 1252; e acute has.
  const std::string path =
      Write("greek.txt", "caf\xC3\xA9\n\nplain\n\n\xCE\xA9mega \xE2\x98\x83 and \xCE\xA9\n");
  EXPECT_EQ(3, Import(ImportMethod::kSimple, path, "Plain"));
  EXPECT_FALSE(Succeeded());
  EXPECT_EQ("Text=?mega ? and ?", AllFields().back().front());
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ(app::FormatMessage(kMsgCharactersReplaced, {3L, "'" + path + "' line 5"}),
            Shown().front());
  EXPECT_TRUE(Logged("'" + path +
                     "' line 5: 3 character(s) that the code page cannot hold "
                     "imported as '?'"));
}

// A line longer than its field can hold is cut, and the cut is reported like any other loss.
TEST_F(ImportTest, TextCutToTheFieldsMaximumLengthIsReported) {
  const std::size_t limit = DataTypeByName("Line of text").MaxLength;
  app::Settings().MaxLine = 65535;  // lines long enough to pass the field's limit whole
  const std::string path = Write("long.txt", "short\n\n" + std::string(limit + 10, 'x') + "\n");
  EXPECT_EQ(2, Import(ImportMethod::kSimple, path, "Person"));  // Author is a line of text
  EXPECT_FALSE(Succeeded());
  EXPECT_EQ(limit, Records().back().Fields.front().Text.size());
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ(app::FormatMessage(kMsgTextsCut, {1L, "'" + path + "' line 3"}), Shown().front());
}

TEST_F(ImportTest, ACleanImportReportsNothing) {
  EXPECT_EQ(
      1, Import(ImportMethod::kCommaSeparated, Write("ok.csv", "Smith,12,1/2/1850\n"), "Person"));
  EXPECT_TRUE(Succeeded());
  EXPECT_TRUE(Shown().empty());
}

// The disk fills while records are written: the import stops, says so and fails; the records
// before stay.
TEST_F(ImportTest, AFullDiskFailsTheImport) {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "title number " + std::to_string(i) + " with some words\n";
  const std::string path = Write("many.csv", text);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 6000;  // past the fresh files, far short of 400 records
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const long count = Import(ImportMethod::kCommaSeparated, path, "Book");
    int failures = 0;
    failures += Succeeded() ? 1 : 0;
    failures += (count >= 0 && count < 400) ? 0 : 2;
    failures +=
        AnyShownContains(Shown(), "disk is full") || AnyShownContains(Shown(), "Cannot write") ? 0
                                                                                               : 4;
    ::_exit(failures);
  }
  int status = 0;
  ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
}

}  // namespace
}  // namespace definitions
