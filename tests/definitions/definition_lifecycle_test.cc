/*
 * Tests how definition sets are loaded, changed, saved and closed: a local set read from the .def
 * file beside a database, and a global set found by searching the current directory and then a
 * home directory. The fixture empties the global set, runs each test from an empty "work"
 * directory under the temp directory, and in TearDown closes the test database's local set and
 * returns to the previous directory. Table-driven cases cover the question asked when a database
 * closes and the global file search order. Message boxes answer from a script so that each answer
 * can be tried, and files are read back byte for byte to tell whether a save happened.
 */
#include "definitions/definition_lifecycle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/messages.h"
#include "definition_test_support.h"
#include "definitions/definition_file.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "storage/database.h"

namespace definitions {
namespace {

// One record type and two field types with CRLF line ends; no line holds "Memo Text", so finding
// that name in the file later proves the file was rewritten.
constexpr std::string_view kLocalFile =
    "[records]\r\nBook Title\r\n\r\n[fields]\r\nTitle Font=\"Courier\" Points=10 Type=\"Text\"\r\n"
    "Text Font=\"Courier\" Points=10 Type=\"Text\"\r\n";
// Tests compare the file against these exact bytes to prove it was never rewritten.
constexpr std::string_view kGlobalFile =
    "[records]\r\nMemo Text\r\n\r\n[fields]\r\nText Font=\"Courier\" Points=10 Type=\"Text\"\r\n";

class DefinitionLifecycleTest : public definitions_testing::DefinitionFilesTest {
 protected:
  // The base SetUp runs first so that Dir exists before folders are made inside it.
  void SetUp() override {
    DefinitionFilesTest::SetUp();
    // Starts from an empty global set so that a path or change left by an earlier test cannot leak
    // in.
    GlobalDefinitions() = DefinitionSet{};
    // The global file is looked for in the current directory first: work in an empty one.
    saved_directory_ = platform::CurrentDirectory();
    // "work" becomes the current directory and "home" is passed as the home directory; the search
    // cases write files into these two.
    std::filesystem::create_directories(Dir.Path / "work");
    std::filesystem::create_directories(Dir.Path / "home");
    ASSERT_TRUE(platform::ChangeDirectory(Dir.File("work")));
    // Local definitions live beside the database under the same stem, so the tests write
    // "books.def" for this path.
    Db.Path = Dir.File("books.tex");
    // No flags, so the local definitions are not marked read-only unless a case sets the flag.
    Db.Flags = 0;
  }
  void TearDown() override {
    (void)CloseLocalDefinitions(Db);
    GlobalDefinitions() = DefinitionSet{};
    (void)platform::ChangeDirectory(saved_directory_);
    DefinitionFilesTest::TearDown();
  }
  std::string Home() const { return Dir.File("home"); }

  storage::Database Db;

 private:
  std::string saved_directory_;
};

// Change adds a record type after loading; the two read-only fields set the database flag or the
// file attribute; Answer is the scripted button; Asked and Written are the expected outcomes.
struct CloseCase {
  std::string_view Label;
  bool Change;
  bool DatabaseSaysReadOnly;  // kDbLocalDefsReadOnly
  bool FileReadOnly;
  std::uint32_t Answer;
  bool Asked;
  bool Written;
};

// A question comes only for a change with neither form of read-only. The fourth row, for example,
// is changed, but its flag blocks both the question and the write.
const CloseCase kCloseCases[] = {
    {"unchanged: no question", false, false, false, app::kButtonYes, false, false},
    {"changed, Yes writes", true, false, false, app::kButtonYes, true, true},
    {"changed, No keeps the file", true, false, false, app::kButtonNo, true, false},
    {"read-only local definitions flag: skipped", true, true, false, app::kButtonYes, false, false},
    {"read-only file: skipped", true, false, true, app::kButtonYes, false, false},
};

TEST_F(DefinitionLifecycleTest, ClosingADatabaseAsksAboutChangedLocalDefinitions) {
  // Every pass shares one fixture, so each pass clears the script, rewrites books.def and clears
  // the read-only attribute at the end, letting the next Write replace the file.
  for (const CloseCase& c : kCloseCases) {
    SCOPED_TRACE(c.Label);
    definitions_testing::Script() = {};
    const std::string path = Write("books.def", kLocalFile);
    // Set before loading, so that the load sees the attribute.
    ASSERT_TRUE(platform::SetReadOnlyFile(path, c.FileReadOnly));
    Db.Flags = c.DatabaseSaysReadOnly ? storage::kDbLocalDefsReadOnly : 0;
    ASSERT_TRUE(LoadLocalDefinitions(Db));
    ASSERT_EQ(LocalDefinitions(Db.Path), &CurrentDefinitions(Db));
    // The set is edited directly with no call to mark it changed, so LocalDefinitionsChanged has
    // to see the change in the set itself.
    if (c.Change) LocalDefinitions(Db.Path)->RecordTypes.push_back("Memo Text");
    // Either form of read-only hides a change: the "read-only file" row has Change true but
    // expects false here.
    EXPECT_EQ(c.Change && !c.DatabaseSaysReadOnly && !c.FileReadOnly, LocalDefinitionsChanged(Db));

    Answer({c.Answer});
    // Closing reports success in every row, including a No answer and a skipped save.
    EXPECT_TRUE(CloseLocalDefinitions(Db));
    if (c.Asked) {
      ASSERT_EQ(1u, Asked().size());
      EXPECT_EQ(app::FormatMessage(427, {Db.Path}), Asked()[0]);
    } else {
      EXPECT_TRUE(Asked().empty());
    }
    // kLocalFile holds no "Memo Text", so its presence tells whether the close wrote the set.
    EXPECT_EQ(c.Written, Read(path).find("Memo Text") != std::string::npos);
    EXPECT_EQ(nullptr, LocalDefinitions(Db.Path));
    // Once the local set is gone, the database falls back to the global set.
    EXPECT_EQ(&GlobalDefinitions(), &CurrentDefinitions(Db));
    ASSERT_TRUE(platform::SetReadOnlyFile(path, false));
  }
}

TEST_F(DefinitionLifecycleTest, WithoutALocalFileTheDatabaseUsesTheGlobalSet) {
  // With no books.def the load fails, the database uses the global set, nothing counts as changed,
  // and saving succeeds without showing a message.
  EXPECT_FALSE(LoadLocalDefinitions(Db));
  EXPECT_EQ(&GlobalDefinitions(), &CurrentDefinitions(Db));
  EXPECT_FALSE(LocalDefinitionsChanged(Db));
  EXPECT_TRUE(SaveLocalDefinitions(Db));
  EXPECT_TRUE(Shown().empty());
}

struct SearchCase {
  std::string_view Label;
  std::vector<std::string> Files;  // "work/..." (the current directory) or "home/..."
  std::string_view Found;          // empty: none
};

// Together these rows give the order: Orvalion.def in the current directory, then at home, then
// qwin.def in the current directory, then at home. The found path keeps the letter case that the
// file has on disk.
const SearchCase kSearchCases[] = {
    {"current directory first", {"work/Orvalion.def", "home/Orvalion.def"}, "work/Orvalion.def"},
    {"home before the older name", {"home/Orvalion.def", "work/qwin.def"}, "home/Orvalion.def"},
    {"older name in the current directory", {"work/qwin.def", "home/qwin.def"}, "work/qwin.def"},
    {"older name at home", {"home/qwin.def"}, "home/qwin.def"},
    {"letter case of the name", {"home/ORVALION.DEF"}, "home/ORVALION.DEF"},
    {"none", {}, ""},
};

TEST_F(DefinitionLifecycleTest, GlobalFileSearchOrder) {
  for (const SearchCase& c : kSearchCases) {
    SCOPED_TRACE(c.Label);
    for (const std::string& file : c.Files) Write(file, kGlobalFile);
    // The sentinel shows that a failed search leaves the output string untouched.
    std::string found = "unchanged";
    EXPECT_EQ(!c.Found.empty(), FindGlobalDefinitionFile(Home(), &found));
    EXPECT_EQ(c.Found.empty() ? std::string("unchanged") : Dir.File(c.Found), found);
    // Removed so that the next case starts with both directories empty.
    for (const std::string& file : c.Files) std::filesystem::remove(Dir.File(file));
  }
}

TEST_F(DefinitionLifecycleTest, QuittingAsksAboutTheChangedGlobalSet) {
  const std::string path = Write("home/Orvalion.def", kGlobalFile);
  // A found file makes the start succeed, and that file becomes the set's Path.
  ASSERT_TRUE(StartGlobalDefinitions(Home()));
  EXPECT_EQ(path, GlobalDefinitions().Path);
  EXPECT_TRUE(SaveGlobalDefinitionsOnQuit());
  EXPECT_TRUE(Asked().empty());

  // A change followed by No: the question is asked, the quit still succeeds, and the file keeps
  // its original bytes.
  GlobalDefinitions().RecordTypes.push_back("Book Title");
  Answer({app::kButtonNo});
  EXPECT_TRUE(SaveGlobalDefinitionsOnQuit());
  ASSERT_EQ(1u, Asked().size());
  EXPECT_EQ(app::FormatMessage(459, {}), Asked()[0]);
  EXPECT_EQ(std::string(kGlobalFile), Read(path));

  Answer({app::kButtonYes});
  EXPECT_TRUE(SaveGlobalDefinitionsOnQuit());
  EXPECT_EQ(2u, Asked().size());
  EXPECT_NE(std::string::npos, Read(path).find("Book Title"));
  // Writing clears the changed state, so no third question comes.
  EXPECT_TRUE(SaveGlobalDefinitionsOnQuit());  // written: nothing more to ask
  EXPECT_EQ(2u, Asked().size());

  // A read-only set is neither asked about nor written, even when it has changed.
  GlobalDefinitions().ReadOnly = true;
  GlobalDefinitions().RecordTypes.clear();
  EXPECT_TRUE(SaveGlobalDefinitionsOnQuit());
  EXPECT_EQ(2u, Asked().size());
}

TEST_F(DefinitionLifecycleTest, NoGlobalFileGivesTheBuiltInSetSavedAtHome) {
  // With no global file the start fails, a diagnostic is logged, and a built-in set is used: one
  // "Text" field type and one "Default Text" record type, which counts as unchanged.
  EXPECT_FALSE(StartGlobalDefinitions(Home()));
  EXPECT_TRUE(Logged("Extended Message 0115."));
  ASSERT_EQ(1u, GlobalDefinitions().FieldTypes.size());
  EXPECT_EQ("Text", GlobalDefinitions().FieldTypes[0].Name);
  EXPECT_EQ(std::vector<std::string>{"Default Text"}, GlobalDefinitions().RecordTypes);
  EXPECT_FALSE(DefinitionsChanged(GlobalDefinitions()));

  GlobalDefinitions().RecordTypes.push_back("Memo Text");
  Answer({app::kButtonYes});
  EXPECT_TRUE(SaveGlobalDefinitionsOnQuit());
  // Saving the built-in set creates Orvalion.def in the home directory.
  EXPECT_NE(std::string::npos, Read(Dir.File("home/Orvalion.def")).find("Memo Text"));

  EXPECT_FALSE(LoadGlobalDefinitions(Dir.File("missing.def")));
  // The scripted hook is still installed, so this message lands in Asked rather than in Shown.
  EXPECT_EQ(app::FormatMessage(300, {Dir.File("missing.def")}), Asked().back());
}

TEST_F(DefinitionLifecycleTest, AnUnreadableGlobalFileIsNeverReplaced) {
  // Held open by another open that shares it with nobody: found, but not readable, for root too.
  const std::string path = Write("home/Orvalion.def", kGlobalFile);
  platform::File holder;
  // The exclusive share makes the file findable but not readable, even for root.
  ASSERT_TRUE(
      platform::OpenFile(path, platform::Access::kReadWrite, platform::Share::kExclusive, &holder));
  EXPECT_FALSE(StartGlobalDefinitions(Home()));
  // An unreadable file gives a read-only set that still carries the found path, so no later save
  // can replace the file.
  EXPECT_TRUE(GlobalDefinitions().ReadOnly);
  EXPECT_EQ(path, GlobalDefinitions().Path);
  GlobalDefinitions().RecordTypes.push_back("Book Title");
  Answer({app::kButtonYes});
  EXPECT_TRUE(SaveGlobalDefinitionsOnQuit());
  EXPECT_TRUE(SaveAllDefinitions());
  EXPECT_TRUE(Asked().empty());
  // The holder is closed first, so that the test can read the file.
  ASSERT_TRUE(platform::Close(&holder));
  EXPECT_EQ(std::string(kGlobalFile), Read(path));
}

// A changed set whose file cannot be written: the quit says so and reports the failure.
TEST_F(DefinitionLifecycleTest, AGlobalSetThatCannotBeWrittenFailsTheQuit) {
  ASSERT_FALSE(StartGlobalDefinitions(Home()));
  // Points the set into a folder that does not exist, so the write after Yes must fail.
  GlobalDefinitions().Path = Dir.File("missing-folder/Orvalion.def");
  GlobalDefinitions().RecordTypes.push_back("Memo Text");
  Answer({app::kButtonYes});
  // The quit asks first, then shows a second message naming the path it could not write, and
  // reports failure.
  EXPECT_FALSE(SaveGlobalDefinitionsOnQuit());
  ASSERT_EQ(2u, Asked().size());
  EXPECT_EQ(app::FormatMessage(459, {}), Asked()[0]);
  EXPECT_EQ(app::FormatMessage(328, {Dir.File("missing-folder/Orvalion.def")}), Asked()[1]);
}

TEST_F(DefinitionLifecycleTest, ComfortWritesEverySetWithoutAsking) {
  const std::string global = Write("home/Orvalion.def", kGlobalFile);
  ASSERT_TRUE(StartGlobalDefinitions(Home()));
  const std::string local = Write("books.def", kLocalFile);
  ASSERT_TRUE(LoadLocalDefinitions(Db));
  storage::Database other;
  other.Path = Dir.File("letters.tex");
  other.Flags = 0;
  const std::string other_local = Write("letters.def", kLocalFile);
  // Made read-only before loading, so this set must be skipped by the save and by the close.
  ASSERT_TRUE(platform::SetReadOnlyFile(other_local, true));
  ASSERT_TRUE(LoadLocalDefinitions(other));

  GlobalDefinitions().RecordTypes.push_back("Global Text");
  LocalDefinitions(Db.Path)->RecordTypes.push_back("Local Text");
  LocalDefinitions(other.Path)->RecordTypes.push_back("Other Text");
  // No answers are scripted, so any question would still be recorded; an empty Asked proves that
  // none was asked.
  Answer({});
  EXPECT_TRUE(SaveAllDefinitions());
  EXPECT_TRUE(Asked().empty());
  EXPECT_NE(std::string::npos, Read(global).find("Global Text"));
  EXPECT_NE(std::string::npos, Read(local).find("Local Text"));
  EXPECT_EQ(std::string(kLocalFile), Read(other_local));
  // Writing the sets clears their changed state.
  EXPECT_FALSE(DefinitionsChanged(GlobalDefinitions()));
  EXPECT_FALSE(LocalDefinitionsChanged(Db));

  EXPECT_TRUE(CloseLocalDefinitions(other));  // read-only: closes without a question
  EXPECT_TRUE(Asked().empty());
}

TEST_F(DefinitionLifecycleTest, NewDatabaseCopiesTheGlobalFileButKeepsAnExistingOne) {
  const std::string global = Write("home/Orvalion.def", kGlobalFile);
  ASSERT_TRUE(StartGlobalDefinitions(Home()));
  // With no books.def, creating copies the global file's bytes and registers the new set for the
  // database.
  ASSERT_TRUE(CreateLocalDefinitions(Db));
  EXPECT_EQ(std::string(kGlobalFile), Read(Dir.File("books.def")));
  EXPECT_EQ(LocalDefinitions(Db.Path), &CurrentDefinitions(Db));
  EXPECT_TRUE(CloseLocalDefinitions(Db));

  storage::Database other;
  other.Path = Dir.File("letters.tex");
  other.Flags = 0;
  const std::string kept = Write("letters.def", kLocalFile);
  // An existing letters.def is kept rather than replaced by the global file.
  ASSERT_TRUE(CreateLocalDefinitions(other));
  EXPECT_EQ(std::string(kLocalFile), Read(kept));
  EXPECT_TRUE(CloseLocalDefinitions(other));
}

TEST_F(DefinitionLifecycleTest, UnreadableCommentFileDoesNotCountAsAChange) {
  // A field type named with "Comment" whose comment file cannot be read.
  Write("books.def",
        "[records]\r\n\r\n[fields]\r\nNotes Comment Font=\"Courier\" Points=10 Type=\"Text\"\r\n"
        "Text Font=\"Courier\" Points=10 Type=\"Text\"\r\n");
  ASSERT_TRUE(LoadLocalDefinitions(Db));
  ASSERT_EQ(1u, Shown().size());  // message 300 for notes.cmt
  const DefinitionSet& set = *LocalDefinitions(Db.Path);
  // The field loses the comment flag, yet the load does not count as a change, and the set's text
  // still holds the field name as it was read.
  EXPECT_FALSE(HasFlag(set.FieldTypes[0], kFlagComment));
  EXPECT_FALSE(LocalDefinitionsChanged(Db));
  EXPECT_NE(std::string::npos, DefinitionText(set).find("Notes Comment"));
}

}  // namespace
}  // namespace definitions
