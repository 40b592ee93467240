/*
 * Drives start-up and shutdown through the fixture. It covers global lists loaded from their
 * files, the questions asked at shutdown for changed lists and definitions, the code page and
 * character value settings, the database and command file named at start, and the locking self
 * test. Each test writes files into the temporary home and work directories, calls Start, and
 * changes state through the startup and commands functions. It then checks the texts the scripted
 * message box recorded and the files left on disk. Replies queued in Messages answer the shutdown
 * questions in the order they are asked.
 */
#include "app/startup/startup.h"

#include "app/startup/global_lists.h"
#include "app/startup/home_directory.h"
#include "app/startup/test_locking.h"
#include "definitions/definition_set.h"
#include "search/char_values.h"
#include "startup_fixture.h"
#include "storage/database_open.h"

namespace {

using startup_testing::Messages;
using startup_testing::StartupTest;

// The exact shutdown questions. Tests compare the recorded texts with these, so both the wording
// and the order in which they are asked matter.
const std::string kSynonymQuestion =
    "Changes have been made to the synonym list.\n\nDo you want to save them?";
const std::string kGlossaryQuestion =
    "Changes have been made to the glossary.\n\nDo you want to save them?";

// Adds an entry to a global list's block the same way the program does, so the list's change check
// sees it.
void AddEntry(startup::GlobalList* list, std::string_view entry) {
  startup::AddStringListEntry(entry, &list->List);
}

// Each loaded entry ends in a zero byte and the list ends with one more: "car auto" becomes ten
// bytes, and the comment line is dropped. An absent file leaves a single zero byte but still
// records the home path where it would be written.
TEST_F(StartupTest, GlobalListsLoadFromTheirGlobalFiles) {
  WriteText(Home() + "/synonym.lst", "; synonyms\r\ncar auto\r\n");
  WriteText(Work() + "/glossary.lst", "here\n");  // the current directory comes first
  WriteText(Home() + "/glossary.lst", "home\n");
  WriteText(Home() + "/name.lst", "von\n");
  Start();
  const startup::GlobalLists& lists = startup::Lists();
  EXPECT_EQ(std::string("car auto\0\0", 10), lists.Synonyms.List.Block);
  EXPECT_EQ(Work() + "/glossary.lst", lists.Glossary.Path);
  EXPECT_EQ(std::string("here\0\0", 6), lists.Glossary.List.Block);
  EXPECT_EQ(std::string("von\0\0", 5), lists.Names.List.Block);
  EXPECT_EQ(std::string("\0", 1), lists.Ignore.List.Block);  // absent: empty, nothing shown
  EXPECT_EQ(Home() + "/ignore.lst", lists.Ignore.Path);
  EXPECT_TRUE(Messages().Shown.empty());
}

// Replies are used in question order. Yes saves the synonyms with CR LF line ends. No leaves the
// glossary unwritten, so its absent file is never created.
TEST_F(StartupTest, ChangedListIsOfferedAtShutdownAndWrittenOnYes) {
  WriteText(Home() + "/synonym.lst", "car auto\n");
  Start();
  AddEntry(&startup::Lists().Synonyms, "big large");
  AddEntry(&startup::Lists().Glossary, "new entry");  // absent file: created in the home folder
  Messages().Replies = {app::kButtonYes, app::kButtonNo};
  ASSERT_TRUE(startup::ShutDown());
  EXPECT_EQ((std::vector<std::string>{kSynonymQuestion, kGlossaryQuestion}), Messages().Shown);
  EXPECT_EQ("car auto\r\nbig large\r\n", ReadText(Home() + "/synonym.lst"));
  EXPECT_FALSE(std::filesystem::exists(Home() + "/glossary.lst"));
}

// Change is judged against what was loaded, not by whether an edit happened. Restoring the block
// makes the list unchanged, so shutdown asks nothing and the file keeps its LF line end.
TEST_F(StartupTest, ListChangedBackAsksNothing) {
  WriteText(Home() + "/synonym.lst", "car auto\n");
  Start();
  startup::GlobalList& synonyms = startup::Lists().Synonyms;
  const std::string loaded = synonyms.List.Block;
  AddEntry(&synonyms, "big large");
  EXPECT_TRUE(startup::ListChanged(synonyms));
  synonyms.List.Block = loaded;
  EXPECT_FALSE(startup::ListChanged(synonyms));
  ASSERT_TRUE(startup::ShutDown());
  EXPECT_TRUE(Messages().Shown.empty());
  EXPECT_EQ("car auto\n", ReadText(Home() + "/synonym.lst"));
}

// The checksum alone misses a change in bit 7 (0x69 against 0xE9), yet ListChanged must still
// report it.
TEST_F(StartupTest, ChangeOfOnlyTheEighthBitIsStillAChange) {
  WriteText(Home() + "/synonym.lst", "cafi\n");
  Start();
  startup::GlobalList& synonyms = startup::Lists().Synonyms;
  synonyms.List.Block[3] = static_cast<char>(0xE9);  // 'i' (0x69) becomes 'é' (0xE9)
  EXPECT_EQ(startup::ListChecksum(synonyms.List), synonyms.LoadedChecksum)
      << "the checksum does not see bit 7";
  EXPECT_TRUE(startup::ListChanged(synonyms));
}

// A list becomes read-only in two ways: its file lacks write permission, or its file is one byte
// over the size limit and so is not loaded. After Start's messages are cleared, edits to both
// lists bring no question, and neither file changes.
TEST_F(StartupTest, ListsThatMustNotBeWrittenAreNeverWritten) {
  WriteText(Home() + "/synonym.lst", "car auto\n");
  std::filesystem::permissions(Home() + "/synonym.lst", std::filesystem::perms::owner_read);
  const std::string big = Home() + "/glossary.lst";
  WriteText(big, "x\n");
  std::filesystem::resize_file(big, startup::kMaxStringListBytes + 1);
  Start();
  EXPECT_TRUE(startup::Lists().Synonyms.ReadOnly);
  EXPECT_TRUE(startup::Lists().Glossary.ReadOnly);  // what it holds was never loaded
  Messages().Shown.clear();
  AddEntry(&startup::Lists().Synonyms, "big large");
  AddEntry(&startup::Lists().Glossary, "entry");
  ASSERT_TRUE(startup::ShutDown());
  EXPECT_TRUE(Messages().Shown.empty());
  EXPECT_EQ("car auto\n", ReadText(Home() + "/synonym.lst"));
  EXPECT_EQ(startup::kMaxStringListBytes + 1, std::filesystem::file_size(big));
}

// Quiet and Reply answer the question with no box shown. The first shutdown declines. Because the
// list is still changed, a second shutdown with a new Reply asks again and saves.
TEST_F(StartupTest, QuietAndReplyAnswerTheShutdownQuestions) {
  WriteText(Home() + "/synonym.lst", "car auto\n");
  Start();
  AddEntry(&startup::Lists().Synonyms, "big large");
  ASSERT_EQ(1, commands::RunCommandLine("Quiet(1) Reply(1024)"));
  ASSERT_TRUE(startup::ShutDown());
  EXPECT_EQ("car auto\n", ReadText(Home() + "/synonym.lst"));  // answered No
  ASSERT_EQ(1, commands::RunCommandLine("Reply(32)"));
  ASSERT_TRUE(startup::ShutDown());
  EXPECT_EQ("car auto\r\nbig large\r\n", ReadText(Home() + "/synonym.lst"));  // answered Yes
  EXPECT_TRUE(Messages().Shown.empty());
}

// SaveAll writes the changed list and the settings file at once and resets the loaded state, so
// the list no longer counts as changed.
TEST_F(StartupTest, SaveAllWritesWithoutAsking) {
  Start();
  AddEntry(&startup::Lists().Synonyms, "big large");
  app::Settings().SortFlags = 4;
  EXPECT_TRUE(startup::SaveAll());
  EXPECT_TRUE(Messages().Shown.empty());
  EXPECT_EQ("big large\r\n", ReadText(Home() + "/synonym.lst"));
  EXPECT_NE(std::string::npos, ReadText(SettingsFile()).find("SortFlags=4\n"));
  EXPECT_FALSE(startup::ListChanged(startup::Lists().Synonyms));
}

// While a posted command line waits, ShutDown returns false and writes no settings. Only after the
// posted commands run does shutdown go on and write the settings file.
TEST_F(StartupTest, ShutdownWaitsForAQueuedCommandLine) {
  Start();
  commands::PostCommandLine(commands::kNoWindow, "Quiet(0)");
  EXPECT_FALSE(startup::ShutDown());
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
  (void)commands::RunPostedCommands();
  EXPECT_TRUE(startup::ShutDown());
  EXPECT_TRUE(std::filesystem::exists(SettingsFile()));
}

// With no definition library, the built-in set has one field type and one record type. The log
// gets the extended message, and the set counts as unchanged, so shutdown would not ask.
TEST_F(StartupTest, BuiltInDefinitionsWhenNoLibraryExists) {
  app::StartWindowLog();
  Start();
  const definitions::DefinitionSet& defs = definitions::GlobalDefinitions();
  ASSERT_EQ(1u, defs.FieldTypes.size());
  EXPECT_EQ("Text", defs.FieldTypes[0].Name);
  EXPECT_EQ(std::vector<std::string>{"Default Text"}, defs.RecordTypes);
  EXPECT_TRUE(LogHas("Extended Message 0115."));
  EXPECT_FALSE(definitions::DefinitionsChanged(defs));
}

// Adding and then removing a record type leaves the set unchanged, so change is judged by content.
// A change to a field type's Points is then offered and declined with No.
TEST_F(StartupTest, ChangedGlobalDefinitionsAreOfferedAtShutdown) {
  Start();
  definitions::DefinitionSet& defs = definitions::GlobalDefinitions();
  defs.RecordTypes.push_back("Letter Text");
  EXPECT_TRUE(definitions::DefinitionsChanged(defs));
  defs.RecordTypes.pop_back();
  EXPECT_FALSE(definitions::DefinitionsChanged(defs));
  defs.FieldTypes[0].Points = 12;
  Messages().Replies = {app::kButtonNo};
  ASSERT_TRUE(startup::ShutDown());
  EXPECT_EQ((std::vector<std::string>{"Changes have been made to the global record and field "
                                      "definitions.\n\nDo you want to save them?"}),
            Messages().Shown);
}

// The CodePage setting switches the system code page, the case tables and the global character
// value table together.
TEST_F(StartupTest, CodePageSettingSelectsTablesAndNames) {
  WriteText(SettingsFile(), "[options]\nCodePage=1250\n");
  Start();
  EXPECT_EQ(1250u, platform::SystemCodePage());
  EXPECT_EQ(0x8A, values::ToUpper(0x9A));  // š and Š of code page 1250
  EXPECT_EQ(search::CentralEuropeanCharValueTable().Values, startup::GlobalCharValues().Values);
}

// A CVT path in the settings is loaded as the global table. Listed characters get their numbers,
// and others, such as 'c', become separators.
TEST_F(StartupTest, CharValueTableFileOfTheSettings) {
  WriteText(Work() + "/my.cvt", "1 a\n2 b\n");
  WriteText(SettingsFile(), "[options]\nCVT=" + Work() + "/my.cvt\n");
  Start();
  const values::CharValueTable& table = startup::GlobalCharValues();
  EXPECT_EQ(1, table.Values['a']);
  EXPECT_EQ(2, table.Values['b']);
  EXPECT_EQ(values::kSeparator, table.Values['c']);
}

// The file is created as letters.tex while Start is given letters.txt, and the outcome names the
// .tex file in the current directory. It becomes the first recent file, and ShutDown closes it.
TEST_F(StartupTest, DatabaseOfTheCommandLine) {
  storage::Database made;
  ASSERT_TRUE(storage::CreateDatabase(&made, Work() + "/letters.tex"));
  ASSERT_TRUE(storage::CloseDatabase(&made));
  Messages().Shown.clear();

  startup::StartReport report = Start("letters.txt");
  EXPECT_EQ(startup::DatabaseOutcome::kOpened, report.Database);
  EXPECT_EQ(Work() + "/letters.tex", report.DatabasePath);
  ASSERT_NE(nullptr, startup::ActiveDatabase());
  EXPECT_EQ(Work() + "/letters.tex", startup::ActiveDatabase()->Path);
  EXPECT_EQ(Work() + "/letters.tex", app::Settings().RecentFiles[0]);
  ASSERT_TRUE(startup::ShutDown());
  EXPECT_EQ(nullptr, startup::ActiveDatabase());
}

// A database name with no file opens nothing and creates no file. The search is then not run, and
// no message is shown.
TEST_F(StartupTest, MissingDatabaseOpensNothingAndRunsNothing) {
  const startup::StartReport report = Start("letters", "smith jones");
  EXPECT_EQ(startup::DatabaseOutcome::kMissing, report.Database);
  EXPECT_EQ(startup::SearchOutcome::kNone, report.Search);
  EXPECT_EQ(nullptr, startup::ActiveDatabase());
  EXPECT_FALSE(std::filesystem::exists(Work() + "/letters.tex"));
  EXPECT_TRUE(Messages().Shown.empty());
}

// Comment and empty lines in the command file are skipped, and the rest runs as one line, so both
// Quiet and Reply take effect.
TEST_F(StartupTest, StartupCommandFileRunsAsOneLine) {
  WriteText(Home() + "/Orvalion.cmd", "; comment\nQuiet(1)\n\nReply(1024)\n");
  const startup::StartReport report = Start();
  EXPECT_EQ(Home() + "/Orvalion.cmd", report.StartupCommandFile);
  EXPECT_FALSE(report.StartupCommandsFailed);
  EXPECT_EQ(1, app::Quiet().Count);
  EXPECT_EQ(app::kButtonNo, app::Quiet().Reply);
}

// A passing self test leaves the directory empty. In a missing directory it fails and shows one
// message that starts with the network warning.
TEST_F(StartupTest, LockingSelfTest) {
  EXPECT_TRUE(startup::TestLocking(Work()));
  EXPECT_EQ(0, std::distance(std::filesystem::directory_iterator(Work()),
                             std::filesystem::directory_iterator()))
      << "the test file is deleted";
  EXPECT_TRUE(Messages().Shown.empty());
  EXPECT_FALSE(startup::TestLocking(Work() + "/missing"));
  ASSERT_EQ(1u, Messages().Shown.size());
  EXPECT_EQ(0u, Messages().Shown[0].find("The network features of Orvalion will not work"));
}

// With this FileFlags setting, and TMPDIR pointing at a missing directory, the lock test fails,
// and StartUp returns false after that single message.
TEST_F(StartupTest, SharedModeStopsWhenLockingFails) {
  WriteText(SettingsFile(), "[options]\nFileFlags=8\n");
  setenv("TMPDIR", (Work() + "/missing").c_str(), 1);
  startup::StartRequest request;
  request.Home = Home();
  startup::StartReport report;
  EXPECT_FALSE(startup::StartUp(request, &report));
  unsetenv("TMPDIR");
  ASSERT_EQ(1u, Messages().Shown.size());
  EXPECT_EQ(0u, Messages().Shown[0].find("The network features of Orvalion will not work"));
}

}  // namespace
