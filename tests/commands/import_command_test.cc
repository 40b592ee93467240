/*
 * Checks the Import command in two layers. ParseImportFlags reads a decimal or 0x-prefixed
 * hexadecimal number and leaves its output alone on failure. The Import handler, found through the
 * command table, creates records from a file or from the clipboard hook, stores the chosen method
 * and flags in the settings, and makes the hit list the new records. It fails the line with a
 * message when the database is read-only or the source cannot be opened. Each fixture test resets
 * dispatcher, shell and settings before the record fixture opens its database, and TearDown undoes
 * this in reverse.
 */
#include "commands/import_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings.h"
#include "commands/active_record.h"
#include "commands/command_table.h"
#include "commands/dispatcher.h"
#include "commands/shell_state.h"
#include "storage/record_test_fixture.h"

namespace commands {
namespace {

// One parsing case: the text, whether it must parse, and the value expected afterwards; failing
// cases expect 7, the value seeded before the call, so they prove nothing was written.
struct FlagsCase {
  std::string_view Text;
  bool Ok;
  std::uint32_t Value;
};

TEST(ParseImportFlags, DecimalAndHexadecimal) {
  // Surrounding spaces and an uppercase 0X are accepted; an empty string, a bare prefix, trailing
  // letters, 4294967296 (one past the 32-bit maximum) and a minus sign are refused.
  const FlagsCase cases[] = {
      {"0", true, 0},         {"24", true, 24},         {"0x118", true, 0x118},
      {" 0X1f ", true, 0x1F}, {"", false, 7},           {"0x", false, 7},
      {"12abc", false, 7},    {"4294967296", false, 7}, {"-1", false, 7},
  };
  for (const FlagsCase& c : cases) {
    SCOPED_TRACE(c.Text);
    std::uint32_t value = 7;
    EXPECT_EQ(c.Ok, ParseImportFlags(c.Text, &value));
    EXPECT_EQ(c.Value, value);
  }
}

class ImportCommandTest : public storage_test::RecordTest {
 protected:
  void SetUp() override {
    ResetDispatcher();
    ResetShell();
    app::ResetSettings();
    RecordTest::SetUp();
    SetActiveDatabaseForTesting(&db_);
    // The name Import must be bound to handlers::Import, so the command lines below reach the
    // handler under test.
    const CommandRow* row = LookupCommand("Import");
    ASSERT_NE(nullptr, row);
    ASSERT_EQ(&handlers::Import, row->Handler);
  }
  void TearDown() override {
    SetActiveDatabaseForTesting(nullptr);
    ResetShell();
    ResetDispatcher();
    RecordTest::TearDown();
  }
};

TEST_F(ImportCommandTest, SixArgumentFormImportsAndKeepsTheChoices) {
  const std::string path = Path("notes.csv");
  // Two lines, the first padded with spaces; the Title check below expects the padding trimmed.
  storage_test::WriteFileBytes(path, "  first  \nsecond\n");
  const std::size_t before = storage::ListRecordNumbers(db_).size();
  // Six arguments, the third and fifth empty, type Note and flags given in hexadecimal;
  // RunCommandLine returns 1 only when the line succeeds.
  ASSERT_EQ(1, RunCommandLine("Import(7, \"" + path + "\", \"\", Note, \"\", 0x11)"));
  EXPECT_EQ(before + 2, storage::ListRecordNumbers(db_).size());
  // The method 7 given on the line is stored as 6, while the flags are stored as given.
  EXPECT_EQ(6u, app::Settings().ImportMethod);
  EXPECT_EQ(0x11u, app::Settings().ImportFlags);
  // The hit list is the two new records and the first is shown, so Title reads the first line
  // trimmed.
  EXPECT_EQ(2u, db_.Hits.Entries.size());
  EXPECT_EQ("first", Text("Title"));
}

TEST_F(ImportCommandTest, ClipboardIsTheSourceWhenNoneIsGiven) {
  // The second argument, the source, is empty, so the text comes from this clipboard hook.
  Hooks().ClipboardText = [] { return std::string("from the clipboard\n"); };
  const std::size_t before = storage::ListRecordNumbers(db_).size();
  ASSERT_EQ(1, RunCommandLine("Import(9, \"\", \"\", Note)"));
  EXPECT_EQ(before + 1, storage::ListRecordNumbers(db_).size());
  EXPECT_EQ("from the clipboard", Text("Title"));
}

TEST_F(ImportCommandTest, ReadOnlyDatabaseRefuses) {
  // The flag is set only around the command line and cleared before the message is checked.
  db_.Flags |= storage::kDbReadOnly;
  EXPECT_NE(1, RunCommandLine("Import(9, \"" + Path("x.txt") + "\", \"\", Note)"));
  db_.Flags &= static_cast<std::uint16_t>(~storage::kDbReadOnly);
  ASSERT_FALSE(Shown().empty());
  EXPECT_EQ("'" + db_.Path + "' is read-only: its records cannot be created, changed or deleted.",
            Shown().back());
}

// The line fails whenever the import did not do all it was asked: a caller (a script, a button)
// must not go on as if the records were there.
TEST_F(ImportCommandTest, AFailedImportFailsTheLine) {
  const std::string missing = Path("missing.csv");
  // The file was never written, so opening it fails and the line returns something other than 1.
  EXPECT_NE(1, RunCommandLine("Import(7, \"" + missing + "\", \"\", Note)"));
  ASSERT_FALSE(Shown().empty());
  EXPECT_EQ("Cannot open '" + missing + "'.", Shown().back());
}

}  // namespace
}  // namespace commands
