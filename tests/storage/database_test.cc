/*
 * Tests the create, open and close of a database's record file and offset table. A new file holds
 * the header and then the stopword text. Damaged, missing or newer files refuse the open with one
 * message and are left byte for byte. The open mode decides which second open may share the files,
 * and the header's password and flags decide whether changes are allowed. The fixture's EditHeader
 * changes a closed database through ReadHeader and WriteHeader, and HeaderOf decodes the raw first
 * kHeaderSize bytes to see what a close left on disk.
 */
#include "storage/database.h"

#include <cstring>
#include <filesystem>

#include "platform/file.h"
#include "search/char_values.h"
#include "search/index_files.h"
#include "storage/checksum.h"
#include "storage/database_info.h"
#include "storage/database_open.h"
#include "storage/database_seams.h"
#include "storage/offset_table.h"
#include "storage/record_blocks.h"
#include "storage/record_io.h"
#include "storage_test_support.h"

namespace storage {
namespace {

using storage_test::ReadFileBytes;
using storage_test::WriteFileBytes;

class DatabaseTest : public storage_test::StorageTest {
 protected:
  // The password hook is reset here so that a hook installed by PasswordAtOpen cannot answer
  // prompts in later tests.
  void TearDown() override {
    SetPasswordPromptHook(nullptr);
    StorageTest::TearDown();
  }

  // Changes the header of a closed database in place, keeping its checksum right.
  template <typename Change>
  void EditHeader(const std::string& tex, Change change) {
    platform::File file;
    ASSERT_TRUE(
        platform::OpenFile(tex, platform::Access::kReadWrite, platform::Share::kAll, &file));
    TexHeader h;
    ASSERT_TRUE(ReadHeader(file, &h));
    // The change works on the decoded header; WriteHeader then writes it back, so the edited file
    // still passes the open's header checks unless the change itself breaks one.
    change(&h);
    ASSERT_TRUE(WriteHeader(file, &h));
  }
  // Reads the file's bytes directly instead of opening the database, so it also works while the
  // database is open. A file shorter than the header fails the EXPECT, but the zero-filled image
  // is still decoded.
  TexHeader HeaderOf(const std::string& tex) {
    TexHeader h;
    const std::string bytes = ReadFileBytes(tex);
    EXPECT_GE(bytes.size(), kHeaderSize);
    HeaderBytes image{};
    std::memcpy(image.data(), bytes.data(), std::min(bytes.size(), kHeaderSize));
    return DecodeHeader(image);
  }
};

TEST_F(DatabaseTest, CreateCopiesTheStopwordText) {
  const std::string stopwords = "a\r\nan\r\nthe\r\n";
  const std::string tex = MakeDatabase("db", stopwords);
  const std::string bytes = ReadFileBytes(tex);
  ASSERT_EQ(kHeaderSize + stopwords.size(), bytes.size());
  EXPECT_EQ(stopwords, bytes.substr(kHeaderSize));
  const TexHeader h = HeaderOf(tex);
  // StopCrc holds the stopword text's length here: 12 bytes for "a\r\nan\r\nthe\r\n" (3 + 4 + 5).
  EXPECT_EQ(stopwords.size(), h.StopCrc);
  EXPECT_EQ(HeaderChecksum(h), h.AltStopCrc);
  EXPECT_EQ("Jan95", VersionStamp(h));
  EXPECT_EQ(85, h.FieldBarWidth);
  EXPECT_EQ(1, h.ChildState);  // the close recorded a placement
  // A fresh offset table file is 4096 bytes long.
  EXPECT_EQ(4096u, ReadFileBytes(Path("db.rot")).size());

  Database db;
  ASSERT_TRUE(OpenDatabase(&db, tex, OpenMode::kNormal));
  EXPECT_EQ(stopwords, db.StopwordText);
  // Records begin right after the header and the stopword text, at kHeaderSize + 12 for this list.
  EXPECT_EQ(kHeaderSize + stopwords.size(), FirstRecordOffset(db.Header));
  ASSERT_TRUE(CloseDatabase(&db));
}

TEST_F(DatabaseTest, CreateWithoutStopwordList) {
  const std::string missing = Path("no-such-list.lst");
  // Points the stopword list setting at a file that does not exist, so the create must go on
  // without one.
  app::Settings().Stopwords = missing;
  Database db;
  const std::string tex = Path("db.tex");
  ASSERT_TRUE(CreateDatabase(&db, Path("db.anything")));  // the extension becomes tex
  EXPECT_EQ(tex, db.Path);
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ("Cannot open '" + missing + "'.", Shown()[0]);
  EXPECT_EQ(0u, db.Header.StopCrc);
  EXPECT_EQ(kHeaderSize, FirstRecordOffset(db.Header));
  // With no stopword text, the first record written lands right at kHeaderSize.
  EXPECT_EQ(kHeaderSize, WriteNewRecord(&db, StoredRecord{}));  // records follow the header
  ASSERT_TRUE(CloseDatabase(&db));
  // Both the file handle and the database's own state must report closed after CloseDatabase.
  EXPECT_FALSE(IsOpen(db.Tex));
  EXPECT_TRUE(IsClosed(db));
}

TEST_F(DatabaseTest, CreateFailsWhenTheFileCannotBeMade) {
  Database db;
  const std::string tex = Path("no-dir/db.tex");
  // The directory does not exist, so the file cannot be made: the create fails with one message
  // and leaves the database closed.
  EXPECT_FALSE(CreateDatabase(&db, tex));
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ("Cannot create '" + tex + "'.", Shown()[0]);
  EXPECT_TRUE(IsClosed(db));
}

// One damaged setup: which file is replaced or removed, and which message and diagnostic the
// failed open must produce.
struct DamageCase {
  const char* Name;
  std::string_view File;  // "tex" or "rot"
  std::string Bytes;      // the file's new content; "-" removes it
  std::string Message;    // with %s for the tex path or the rot path
  unsigned Diagnostic;    // 0: none expected
};

TEST_F(DatabaseTest, DamagedFilesAreReportedAndLeftAlone) {
  const std::string bad_checksum = [&] {
    const std::string tex = MakeDatabase("model");
    std::string bytes = ReadFileBytes(tex);
    bytes[20] = 'X';  // inside Extra Chars: only the checksum notices
    return bytes;
  }();
  // EditHeader keeps the header's checksum valid, so the only fault is a StopCrc of 1000, which is
  // longer than the stopword text the file holds.
  const std::string long_stopwords = [&] {
    const std::string tex = MakeDatabase("model2");
    EditHeader(tex, [](TexHeader* h) { h->StopCrc = 1000; });  // more than the file holds
    return ReadFileBytes(tex);
  }();
  const DamageCase cases[] = {
      {"truncated tex", "tex", "qWin", "Cannot read from '%s'.", 83},
      {"empty tex", "tex", "", "Cannot read from '%s'.", 83},
      {"garbage tex", "tex", std::string(200, '\x5a'), "Cannot read from '%s'.", 83},
      {"bad checksum", "tex", bad_checksum, "Cannot read from '%s'.", 83},
      {"stopwords past the end", "tex", long_stopwords, "Cannot read from '%s'.", 0},
      {"missing tex", "tex", "-", "Cannot open '%s'.", 0},
      {"missing rot", "rot", "-", "Cannot open '%s'.", 0},
  };
  // Each case starts from a fresh database, damages one file, and then checks four things: the
  // open fails, nothing stays open, exactly one message is shown, and neither file was touched.
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string tex = MakeDatabase("db");
    const std::string damaged = Path(std::string("db.") + std::string(c.File));
    if (c.Bytes == "-") {
      std::filesystem::remove(damaged);
    } else {
      WriteFileBytes(damaged, c.Bytes);
    }
    const std::string tex_before = ReadFileBytes(tex);
    const std::string rot_before = ReadFileBytes(Path("db.rot"));
    Database db;
    EXPECT_FALSE(OpenDatabase(&db, tex, OpenMode::kNormal));
    EXPECT_TRUE(IsClosed(db));
    EXPECT_FALSE(IsOpen(db.Tex));
    EXPECT_FALSE(IsOpen(db.Rot));
    ASSERT_EQ(1u, Shown().size());
    std::string expected = c.Message;
    // This rebuilds the damaged file's own path by replacing its three-letter extension with the
    // same one, tex or rot.
    expected.replace(expected.find("%s"), 2,
                     damaged.substr(0, damaged.size() - 3) + (c.File == "rot" ? "rot" : "tex"));
    EXPECT_EQ(expected, Shown()[0]);
    if (c.Diagnostic != 0) {
      EXPECT_TRUE(Logged(c.Diagnostic));
    }
    EXPECT_EQ(tex_before, ReadFileBytes(tex));
    EXPECT_EQ(rot_before, ReadFileBytes(Path("db.rot")));
    EXPECT_TRUE(CloseDatabase(&db));  // a closed database: nothing happens
    EXPECT_EQ(tex_before, ReadFileBytes(tex));
  }
}

TEST_F(DatabaseTest, DamagedOffsetTableReadOnly) {
  // A cut-off or garbage table opens; its entries fail one by one as records are read.
  for (std::string_view rot : {std::string_view("\x40\0"), std::string_view("garbage entries!")}) {
    SCOPED_TRACE(rot);
    const std::string tex = MakeDatabase("db");
    WriteFileBytes(Path("db.rot"), rot);
    const std::string tex_before = ReadFileBytes(tex);
    Database db;
    ASSERT_TRUE(OpenDatabase(&db, tex, OpenMode::kReadOnly));
    const std::uint32_t offset = LookupRecordOffset(db, 0);
    // Fewer than 4 bytes cannot hold entry 0, so the lookup itself gives kNone.
    if (rot.size() < 4) {
      EXPECT_EQ(kNone, offset);  // a short read is none
    } else {
      EXPECT_FALSE(ReadRecordAt(db.Tex, offset, &SharedRecordBuffer()));
      // Either diagnostic is accepted, because which read check fails depends on the offset that
      // the garbage bytes decode to.
      EXPECT_TRUE(Logged(59) || Logged(57));
    }
    ASSERT_TRUE(CloseDatabase(&db));
    // A damaged table opened read-only shows the user nothing until a record read fails.
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(tex_before, ReadFileBytes(tex));
    EXPECT_EQ(rot, ReadFileBytes(Path("db.rot")));
  }
}

TEST_F(DatabaseTest, ReopeningAnOpenDatabaseClosesItFirst) {
  const std::string tex = MakeDatabase("db");
  Database db;
  ASSERT_TRUE(OpenDatabase(&db, tex, OpenMode::kNormal));
  // WriteNewRecord returns the block's offset, and the first number given in an empty table is 0.
  ASSERT_EQ(0u, AllocateRecordNumber(&db, WriteNewRecord(&db, StoredRecord{})));
  ASSERT_TRUE(OpenDatabase(&db, tex, OpenMode::kNormal));  // the table held in memory is kept
  // A count of 1 shows that the entry made before the reopen survived the close that the reopen
  // performed.
  EXPECT_EQ(1u, CountRecords(db));
  ASSERT_TRUE(CloseDatabase(&db));
}

TEST_F(DatabaseTest, NewerDatabaseIsRefused) {
  const std::string tex = MakeDatabase("db");
  // Six bytes copy the five letters together with their terminating NUL.
  EditHeader(tex, [](TexHeader* h) { std::memcpy(h->TexVersion.data(), "Feb00", 6); });
  const std::string before = ReadFileBytes(tex);
  Database db;
  EXPECT_FALSE(OpenDatabase(&db, tex, OpenMode::kNormal));
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ("'" + tex +
                "' was created by the Feb00 or later version of Orvalion, and cannot be opened "
                "by this version.\n\nPlease contact Marden for a software upgrade.",
            Shown()[0]);
  EXPECT_EQ(before, ReadFileBytes(tex));
}

TEST_F(DatabaseTest, ReadOnlyAndSharedKeepTheHeader) {
  const std::string tex = MakeDatabase("db");
  EditHeader(tex, [](TexHeader* h) {
    h->ChildX = 10;
    h->ChildY = -20;
    h->ChildWidth = 300;
    h->ChildHeight = 400;
    h->ChildState = 3;
    h->Random = 7;
  });
  const std::string header = ReadFileBytes(tex).substr(0, kHeaderSize);
  for (OpenMode mode : {OpenMode::kReadOnly, OpenMode::kShared}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Database db;
    ASSERT_TRUE(OpenDatabase(&db, tex, mode));
    if (mode == OpenMode::kShared) {
      // Adding 1 wraps only the all-ones value to 0, so this fails only when the allocation
      // returns that value.
      EXPECT_NE(0u, AllocateRecordNumber(&db, WriteNewRecord(&db, StoredRecord{})) + 1);
    }
    ASSERT_TRUE(CloseDatabase(&db));
    EXPECT_EQ(header, ReadFileBytes(tex).substr(0, kHeaderSize));
  }
  WindowPlacementData placement;
  ASSERT_TRUE(ReadWindowPlacement(Path("db"), &placement));
  EXPECT_EQ(10, placement.X);
  EXPECT_EQ(-20, placement.Y);
  EXPECT_EQ(300, placement.Width);
  EXPECT_EQ(400, placement.Height);
  EXPECT_EQ(3, placement.State);
  // A normal close records the placement it finds (none here: zeros, state 1).
  Database db;
  ASSERT_TRUE(OpenDatabase(&db, tex, OpenMode::kNormal));
  ASSERT_TRUE(CloseDatabase(&db));
  // A normal close rewrote the placement, so the values edited into the header above are gone,
  // while the Random field is kept.
  ASSERT_TRUE(ReadWindowPlacement(tex, &placement));
  EXPECT_EQ(0, placement.X);
  EXPECT_EQ(1, placement.State);
  EXPECT_EQ(7u, HeaderOf(tex).Random);
}

TEST_F(DatabaseTest, ModesAndSharing) {
  const std::string tex = MakeDatabase("db");
  struct Case {
    OpenMode First, Second;
    bool SecondOpens;
  };
  // A normal open excludes a second writer of either kind but admits a reader. Shared opens admit
  // one another, and a shared open blocks a later normal one.
  const Case cases[] = {
      {OpenMode::kNormal, OpenMode::kNormal, false},
      {OpenMode::kNormal, OpenMode::kShared, false},
      {OpenMode::kNormal, OpenMode::kReadOnly, true},
      {OpenMode::kShared, OpenMode::kShared, true},
      {OpenMode::kShared, OpenMode::kNormal, false},
      {OpenMode::kReadOnly, OpenMode::kReadOnly, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.First) * 10 + static_cast<int>(c.Second));
    storage_test::Messages().Texts.clear();
    Database first;
    Database second;
    ASSERT_TRUE(OpenDatabase(&first, tex, c.First));
    EXPECT_EQ(c.SecondOpens, OpenDatabase(&second, tex, c.Second));
    // A refused second open shows exactly one message; an accepted one shows none.
    EXPECT_EQ(c.SecondOpens ? 0u : 1u, Shown().size());
    (void)CloseDatabase(&second);
    (void)CloseDatabase(&first);
  }
  // These texts are indexed by the OpenMode value, so their order must follow the enum: normal,
  // read-only, shared.
  const char* const mode_texts[] = {"Single User", "Read Only", "Multi User"};
  for (OpenMode mode : {OpenMode::kNormal, OpenMode::kReadOnly, OpenMode::kShared}) {
    Database db;
    ASSERT_TRUE(OpenDatabase(&db, tex, mode));
    const DatabaseInfo info = GetDatabaseInfo(db);
    EXPECT_EQ(mode_texts[static_cast<int>(mode)], info.Mode);
    EXPECT_EQ(tex, info.Path);
    EXPECT_EQ("Jan95", info.Stamp);
    EXPECT_EQ(1252, info.CodePage);
    EXPECT_EQ(0u, info.LiveRecords);
    EXPECT_EQ(mode == OpenMode::kReadOnly, IsReadOnly(db));
    EXPECT_EQ(mode == OpenMode::kShared, IsShared(db));
    // Free-space tracking is set up for every mode that may write, and only read-only skips it.
    EXPECT_EQ(mode != OpenMode::kReadOnly, IsFreeSpaceAllocated(db.FreeSpace));
    ASSERT_TRUE(CloseDatabase(&db));
  }
}

// TypePassword is installed as the prompt hook. It answers with this text and reports the dialog
// as confirmed.
std::string g_typed;
bool TypePassword(std::string* text) {
  *text = g_typed;
  return true;
}

TEST_F(DatabaseTest, PasswordAtOpen) {
  struct Case {
    const char* Name;
    std::string_view Password;
    std::uint8_t Flags;
    bool Prompt;  // a dialog is installed
    const char* Typed;
    bool Opens;
    bool ChangesAllowed;
  };
  // The comparison ignores case ("sECRET" opens "Secret"), while a prefix is refused. Without a
  // hook, a prompt counts as cancelled. A password starting with an underscore asks even without
  // kVerifyPassword, and kAllowChanges is what lets an unverified open change anything.
  const Case cases[] = {
      {"no password", "", 0, false, "", true, true},
      {"not verified", "Secret", 0, false, "", true, false},
      {"not verified, changes", "Secret", kAllowChanges, false, "", true, true},
      {"verified", "Secret", kVerifyPassword, true, "sECRET", true, false},
      {"wrong", "Secret", kVerifyPassword, true, "Secre", false, false},
      {"cancelled", "Secret", kVerifyPassword, false, "", false, false},
      {"underscore asks", "_hidden", 0, true, "_HIDDEN", true, false},
      {"underscore wrong", "_hidden", kAllowChanges, true, "hidden", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string tex = MakeDatabase("db");
    EditHeader(tex, [&](TexHeader* h) {
      // The header stores the scrambled form, so the test scrambles the case's password with
      // ScramblePassword the same way before writing it.
      h->Password = ScramblePassword(c.Password);
      h->Flags = c.Flags;
    });
    g_typed = c.Typed;
    SetPasswordPromptHook(c.Prompt ? TypePassword : nullptr);
    const std::string before = ReadFileBytes(tex);
    Database db;
    EXPECT_EQ(c.Opens, OpenDatabase(&db, tex, OpenMode::kNormal));
    EXPECT_TRUE(Shown().empty());  // a refused password has no message
    if (c.Opens) {
      EXPECT_EQ(c.ChangesAllowed, ChangesAllowed(db));
    } else {
      // A refused open must not have written the header or anything else.
      EXPECT_EQ(before, ReadFileBytes(tex));
    }
    (void)CloseDatabase(&db);
  }
}

TEST_F(DatabaseTest, ReadOnlyAllowsNoChanges) {
  const std::string tex = MakeDatabase("db");
  Database db;
  ASSERT_TRUE(OpenDatabase(&db, tex, OpenMode::kReadOnly));
  EXPECT_FALSE(ChangesAllowed(db));
  ASSERT_TRUE(CloseDatabase(&db));
  // Once closed, the database allows no changes either.
  EXPECT_FALSE(ChangesAllowed(db));
}

TEST_F(DatabaseTest, OldStopwordListMismatchOpensReadOnly) {
  const std::string tex = MakeDatabase("db");
  for (std::uint32_t alt : {0u, 5u}) {
    SCOPED_TRACE(alt);
    storage_test::Messages().Texts.clear();
    EditHeader(tex, [&](TexHeader* h) {
      std::memcpy(h->TexVersion.data(), "Jan93", 6);
      h->StopCrc = 0;
      // With StopCrc 0, this old format compares AltStopCrc with the list's checksum. Alt 0
      // matches the missing list and opens writable without a message, while 5 mismatches and
      // opens read-only with one message.
      h->AltStopCrc = alt;  // the list's checksum; no list here gives 0
    });
    // A database of that age has an index of its age too.
    search::IndexOptions options;
    options.FormatVersion = 9301;
    options.Values = search::WesternCharValueTable();
    search::Index index;
    // An index in the matching old format is created first, so that only the stopword check
    // decides the outcome.
    ASSERT_TRUE(search::CreateIndex(search::IndexPathsFor(tex), options, &index));
    search::CloseIndex(&index);
    Database db;
    ASSERT_TRUE(OpenDatabase(&db, tex, OpenMode::kNormal));
    EXPECT_EQ(alt != 0, IsReadOnly(db));
    EXPECT_EQ(alt != 0 ? 1u : 0u, Shown().size());
    if (alt != 0) {
      EXPECT_EQ(0u, Shown()[0].find("This database was created with a different stopword list."));
    }
    ASSERT_TRUE(CloseDatabase(&db));
  }
}

TEST_F(DatabaseTest, FlushWritesTheTableHeldInMemory) {
  const std::string tex = MakeDatabase("db");
  Database db;
  ASSERT_TRUE(OpenDatabase(&db, tex, OpenMode::kNormal));
  // Empties the offset table on disk while the database is open, so only a flush can restore its
  // contents.
  WriteFileBytes(Path("db.rot"), "");
  ASSERT_EQ(0u, AllocateRecordNumber(&db, WriteNewRecord(&db, StoredRecord{})));
  ASSERT_TRUE(FlushDatabase(&db));
  // The flush rewrites the whole table held in memory, 4096 bytes, not only the one entry just
  // made.
  EXPECT_EQ(4096u, ReadFileBytes(Path("db.rot")).size());
  ASSERT_TRUE(CloseDatabase(&db));
  // Flushing a closed database fails.
  EXPECT_FALSE(FlushDatabase(&db));
}

}  // namespace
}  // namespace storage
