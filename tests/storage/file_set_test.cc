#include "storage/file_set.h"

#include <filesystem>

#include "platform/paths.h"
#include "storage/database_open.h"
#include "storage/database_seams.h"
#include "storage/file_commands.h"
#include "storage/file_names.h"
#include "storage/offset_table.h"
#include "storage/record_blocks.h"
#include "storage_test_support.h"

namespace storage {
namespace {

using storage_test::ReadFileBytes;
using storage_test::WriteFileBytes;

TEST(FileNames, ReplaceExtension) {
  struct Case {
    std::string_view Path, Expected;
  };
  constexpr Case cases[] = {
      {"db.tex", "db.rot"},       {"/a/b/db", "/a/b/db.rot"},
      {"/a.b/db", "/a.b/db.rot"},  // a period in a folder name is not an extension
      {"/a/db.", "/a/db.rot"},    {"/a/db.x.tex", "/a/db.x.rot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(c.Expected, DatabaseFilePath(c.Path, app::kExtRot));
  }
}

class FileSetTest : public storage_test::StorageTest {
 protected:
  // A database with a record and every file of its set (the index files stand in as bytes).
  std::string MakeFullSet(std::string_view name) {
    const std::string tex = MakeDatabase(name);
    Database db;
    EXPECT_TRUE(OpenDatabase(&db, tex, OpenMode::kNormal));
    StoredRecord r;
    r.Fields.push_back({0x100, 'T', "content", false});
    EXPECT_EQ(0u, AllocateRecordNumber(&db, WriteNewRecord(&db, r)));
    EXPECT_TRUE(CloseDatabase(&db));
    for (unsigned ext : {app::kExtHit, app::kExtBar, app::kExtDef}) {
      WriteFileBytes(DatabaseFilePath(tex, ext), std::string(app::MessageText(ext)) + " bytes");
    }
    return tex;
  }
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
};

TEST_F(FileSetTest, CopyNeedsTheCoreFilesOnly) {
  const std::string from = MakeFullSet("from");
  std::filesystem::remove(DatabaseFilePath(from, app::kExtHit));
  std::filesystem::remove(DatabaseFilePath(from, app::kExtBar));
  const std::string to = Path("to.tex");
  ASSERT_TRUE(CopyDatabaseFiles(from, to));
  for (unsigned ext :
       {app::kExtTex, app::kExtRot, app::kExtOcc, app::kExtTrm, app::kExtDir, app::kExtDef}) {
    EXPECT_EQ(ReadFileBytes(DatabaseFilePath(from, ext)), ReadFileBytes(DatabaseFilePath(to, ext)));
  }
  EXPECT_FALSE(Exists(DatabaseFilePath(to, app::kExtHit)));

  // Without its dir file the copy fails before the tex file is copied.
  std::filesystem::remove(DatabaseFilePath(from, app::kExtDir));
  const std::string other = Path("other.tex");
  EXPECT_FALSE(CopyDatabaseFiles(from, other));
  EXPECT_FALSE(Exists(other));
}

// The vocabulary kept beside the index is made again when missing: a deleted or renamed
// database leaves none behind, and a field type's vocabulary file of the same name stays.
TEST_F(FileSetTest, RenameAndDeleteLeaveNoVocabularyBehind) {
  const std::string from = MakeFullSet("words");
  const std::string vocabulary = Path("words.vix");
  const std::string field_type_vocabulary = Path("words.vcb");
  for (const std::string& file : {vocabulary, field_type_vocabulary}) WriteFileBytes(file, "x");
  const std::string to = Path("renamed.tex");
  ASSERT_TRUE(RenameDatabaseFiles(from, to));
  EXPECT_FALSE(Exists(vocabulary));
  WriteFileBytes(Path("renamed.vix"), "x");
  ASSERT_TRUE(DeleteDatabaseFiles(to));
  EXPECT_FALSE(Exists(Path("renamed.vix")));
  EXPECT_TRUE(Exists(field_type_vocabulary));
}

TEST_F(FileSetTest, RenameStopsAtTheFirstFailure) {
  const std::string from = MakeFullSet("from");
  const std::string to = Path("to.tex");
  WriteFileBytes(DatabaseFilePath(to, app::kExtRot), "in the way");
  EXPECT_FALSE(RenameDatabaseFiles(from, to));
  EXPECT_TRUE(Logged(121));
  // Nothing is left under the new name but what was in the way.
  for (unsigned ext : {app::kExtTex, app::kExtDir, app::kExtOcc, app::kExtRot, app::kExtTrm}) {
    SCOPED_TRACE(ext);
    EXPECT_TRUE(Exists(DatabaseFilePath(from, ext)));
    EXPECT_EQ(ext == app::kExtRot, Exists(DatabaseFilePath(to, ext)));
  }
  std::filesystem::remove(DatabaseFilePath(to, app::kExtRot));
  ASSERT_TRUE(RenameDatabaseFiles(from, to));
  EXPECT_FALSE(Exists(from));
  Database db;
  ASSERT_TRUE(OpenDatabase(&db, to, OpenMode::kReadOnly));
  EXPECT_EQ(1u, CountRecords(db));
  ASSERT_TRUE(CloseDatabase(&db));
}

TEST_F(FileSetTest, DeleteAsksForReadOnlyFilesBeforeDeletingAny) {
  for (std::uint32_t answer : {app::kButtonNo, app::kButtonYes}) {
    SCOPED_TRACE(answer);
    storage_test::Messages().Texts.clear();
    const std::string tex = MakeFullSet("db");
    const std::string rot = DatabaseFilePath(tex, app::kExtRot);
    ASSERT_TRUE(platform::SetReadOnlyFile(rot, true));
    Reply(answer);
    EXPECT_EQ(answer == app::kButtonYes, DeleteDatabaseFiles(tex));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ("'" + rot + "' is readonly.\n\nAre you sure you want to delete it?", Shown()[0]);
    // No keeps the whole set: never a record file without its index and offset table.
    const bool kept = answer == app::kButtonNo;
    for (unsigned ext : {app::kExtTex, app::kExtRot, app::kExtOcc, app::kExtTrm, app::kExtDir}) {
      SCOPED_TRACE(ext);
      EXPECT_EQ(kept, Exists(DatabaseFilePath(tex, ext)));
    }
    EXPECT_TRUE(Exists(DatabaseFilePath(tex, app::kExtDef)));  // not part of a delete
    if (Exists(rot)) {
      ASSERT_TRUE(platform::SetReadOnlyFile(rot, false));
    }
  }
}

// A file of the set that cannot be deleted (a folder in its place stops root too): message 905,
// and FileNew does not open what is left of the old set.
TEST_F(FileSetTest, AFileThatCannotBeDeletedIsReportedAndFileNewFails) {
  const std::string tex = MakeFullSet("db");
  const std::string hit = DatabaseFilePath(tex, app::kExtHit);
  std::filesystem::remove(hit);
  std::filesystem::create_directories(std::filesystem::path(hit) / "inside");
  Database db;
  Reply(app::kButtonYes);
  EXPECT_FALSE(FileNew(&db, tex));
  EXPECT_TRUE(IsClosed(db));
  ASSERT_EQ(2u, Shown().size());
  EXPECT_EQ("Cannot delete '" + hit + "'.", Shown()[1]);
  EXPECT_TRUE(Exists(tex));  // the records stay while their set is not gone
  EXPECT_FALSE(Exists(DatabaseFilePath(tex, app::kExtTrm)));
  std::filesystem::remove_all(hit);
}

TEST_F(FileSetTest, FileNewAsksBeforeReplacing) {
  const std::string tex = MakeFullSet("db");
  const std::string before = ReadFileBytes(tex);
  Database db;
  Reply(app::kButtonNo);
  EXPECT_FALSE(FileNew(&db, tex));
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ("'" + tex + "' already exists.\n\nDo you want to overwrite this with a new file?",
            Shown()[0]);
  EXPECT_EQ(before, ReadFileBytes(tex));
  EXPECT_TRUE(IsClosed(db));

  EXPECT_FALSE(FileNew(&db, tex));  // the default answer is No
  EXPECT_TRUE(IsClosed(db));
  Reply(app::kButtonYes);
  ASSERT_TRUE(FileNew(&db, tex));
  EXPECT_EQ(0u, CountRecords(db));
  EXPECT_FALSE(Exists(DatabaseFilePath(tex, app::kExtHit)));
  ASSERT_TRUE(CloseDatabase(&db));
}

TEST_F(FileSetTest, SaveCopyAsReopensTheOriginal) {
  const std::string tex = MakeFullSet("db");
  Database db;
  ASSERT_TRUE(OpenDatabase(&db, tex, OpenMode::kShared));
  const std::string copy = Path("copy.tex");
  ASSERT_TRUE(FileSaveCopyAs(&db, Path("copy")));
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(tex, db.Path);
  EXPECT_TRUE(IsShared(db));
  EXPECT_FALSE(IsClosed(db));
  EXPECT_EQ(ReadFileBytes(tex), ReadFileBytes(copy));
  Reply(app::kButtonNo);
  EXPECT_FALSE(FileSaveCopyAs(&db, copy));
  EXPECT_EQ(1u, Shown().size());
  EXPECT_FALSE(IsClosed(db));
  ASSERT_TRUE(CloseDatabase(&db));
}

// A set whose close failed is not whole on disk: nothing is copied, and the database is opened
// again. Here the hit list cannot be kept (a folder stands where the hit file goes).
TEST_F(FileSetTest, SaveCopyAsCopiesNothingAfterAFailedClose) {
  const std::string tex = MakeFullSet("db");
  const std::string hit = DatabaseFilePath(tex, app::kExtHit);
  std::filesystem::remove(hit);
  Database db;
  ASSERT_TRUE(OpenDatabase(&db, tex, OpenMode::kNormal));
  db.Hits.Entries = {0};
  std::filesystem::create_directories(std::filesystem::path(hit) / "inside");
  EXPECT_FALSE(FileSaveCopyAs(&db, Path("copy")));
  EXPECT_FALSE(Exists(Path("copy.tex")));
  EXPECT_FALSE(Exists(Path("copy.rot")));
  ASSERT_FALSE(Shown().empty());
  EXPECT_EQ("Cannot create '" + hit + "'.", Shown()[0]);
  EXPECT_FALSE(IsClosed(db));
  std::filesystem::remove_all(hit);
  db.Hits.Entries.clear();
  ASSERT_TRUE(CloseDatabase(&db));
}

TEST_F(FileSetTest, FileDeleteAsksAndForgetsTheRecentFile) {
  const std::string tex = MakeFullSet("db");
  auto& recent = app::Settings().RecentFiles;
  recent = {"/x/a.tex", tex, "/x/b.tex", ""};
  EXPECT_FALSE(FileDelete(tex));  // the default answer is No
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ("This will permanently erase '" + tex +
                "' from the disk.\n\nAre you sure you want to do this?",
            Shown()[0]);
  EXPECT_TRUE(Exists(tex));
  Reply(app::kButtonYes);
  EXPECT_TRUE(FileDelete(tex));
  EXPECT_FALSE(Exists(tex));
  EXPECT_FALSE(Exists(DatabaseFilePath(tex, app::kExtRot)));
  EXPECT_EQ((std::array<std::string, 4>{"/x/a.tex", "/x/b.tex", "", ""}), recent);
  // With no tex file the rest goes without a question.
  WriteFileBytes(DatabaseFilePath(tex, app::kExtOcc), "left over");
  EXPECT_TRUE(FileDelete(tex));
  EXPECT_EQ(2u, Shown().size());
  EXPECT_FALSE(Exists(DatabaseFilePath(tex, app::kExtOcc)));
  recent = {};
}

TEST_F(FileSetTest, FilePasswordAndTheDialog) {
  const std::string tex = MakeDatabase("db");
  Database db;
  ASSERT_TRUE(OpenDatabase(&db, tex, OpenMode::kNormal));
  EXPECT_FALSE(FilePassword(&db, "x", "new", 3));  // no password: the old one is empty
  ASSERT_TRUE(FilePassword(&db, "", "LongerThanTen", 2));
  EXPECT_EQ("LongerThan", UnscramblePassword(db.Header.Password));
  EXPECT_EQ(2, db.Header.Flags);
  EXPECT_FALSE(FilePassword(&db, "wrong", "", 0));
  EXPECT_EQ("LongerThan", UnscramblePassword(db.Header.Password));

  PasswordChange change{"longerthan", "_new", "_neW", false, true};
  EXPECT_FALSE(PasswordChangeAcceptable(db, change));  // the verification differs
  change.VerifyPassword = "_new";
  ASSERT_TRUE(ChangePassword(&db, change));
  EXPECT_EQ(kVerifyPassword | kAllowChanges, db.Header.Flags);  // the underscore verifies
  ASSERT_TRUE(CloseDatabase(&db));

  // Kept by a normal close; lost by a shared one.
  ASSERT_FALSE(OpenDatabase(&db, tex, OpenMode::kShared));  // no dialog: the prompt is cancelled
  SetPasswordPromptHook([](std::string* text) {
    *text = "_NEW";
    return true;
  });
  ASSERT_TRUE(OpenDatabase(&db, tex, OpenMode::kShared));
  ASSERT_TRUE(ChangePassword(&db, {"_new", "", "", false, false}));
  EXPECT_FALSE(HasPassword(db.Header.Password));
  ASSERT_TRUE(CloseDatabase(&db));
  ASSERT_TRUE(OpenDatabase(&db, tex, OpenMode::kNormal));
  EXPECT_EQ("_new", UnscramblePassword(db.Header.Password));
  ASSERT_TRUE(CloseDatabase(&db));
  SetPasswordPromptHook(nullptr);
}

}  // namespace
}  // namespace storage
