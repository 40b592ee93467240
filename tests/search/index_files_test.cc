// The index files on disk: what creation writes, what a damaged file does at open, and the limits
// of the term file.
#include "search/index_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/settings.h"
#include "index_test_fixture.h"
#include "search/index_bytes.h"
#include "search/index_check.h"
#include "search/index_cursor.h"
#include "search/index_diagnostics.h"
#include "search/index_maintenance.h"

namespace search {
namespace {

using testing::IndexFixture;
using testing::ReadBytes;
using testing::ShownMessages;
using testing::StoredKey;
using testing::WriteBytes;

// Reads a 16-bit value with Load16; Poke16 below writes the low byte first, so the two agree on
// byte order.
std::uint16_t At16(const std::string& bytes, std::size_t at) {
  return Load16(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at);
}

TEST(IndexCreate, WritesHeaderOneBlockPerTableAndDirectory) {
  IndexFixture f(1024);
  ASSERT_TRUE(f.Create());
  ASSERT_TRUE(CloseIndex(&f.Idx));
  const std::string trm = ReadBytes(f.Paths.Term);
  // With 1024-byte blocks, the term file is nine blocks: a header and one empty block for each of
  // the eight tables.
  ASSERT_EQ(9u * 1024, trm.size());  // header block and one block per table
  EXPECT_EQ(1024, At16(trm, 0));
  // The header holds the block size at 0, then eight 16-bit depths at 2 to 17, all 0 in a new
  // index.
  for (int t = 0; t < 8; ++t) EXPECT_EQ(0, At16(trm, 2 + 2 * t));
  // The character value table is stored in the header from offset 256, one byte per character.
  EXPECT_EQ(WesternCharValueTable().Values[static_cast<unsigned char>('a')],
            static_cast<std::uint8_t>(trm[256 + 'a']));
  for (int t = 0; t < 8; ++t) {
    const std::size_t block = 1024u * static_cast<std::size_t>(t + 1);
    EXPECT_EQ(0, At16(trm, block + 4));     // no entries
    EXPECT_EQ(0, At16(trm, block + 6));     // local depth 0
    // Each table block holds its entry count at +4, its local depth at +6 and its key-area start
    // at +8. An empty block's key area starts at the block size, since keys fill from the end
    // downwards.
    EXPECT_EQ(1024, At16(trm, block + 8));  // key area starts at the end
  }
  const std::string dir = ReadBytes(f.Paths.Directory);
  ASSERT_EQ(16u, dir.size());
  // The directory has one 16-bit block number per table, and table t starts in block t + 1 because
  // block 0 is the header.
  for (int t = 0; t < 8; ++t) EXPECT_EQ(t + 1, At16(dir, 2 * static_cast<std::size_t>(t)));
  EXPECT_EQ(0u, ReadBytes(f.Paths.Occurrence).size());
}

// Fixture size 0 takes the block size from the setting. A setting of 100 is raised to 4096, while
// 8192 is used as given.
TEST(IndexCreate, BlockSizeComesFromTheSettingWithItsFloor) {
  const std::uint16_t saved = app::Settings().TermPageSize;
  for (auto [setting, expected] :
       {std::pair<std::uint16_t, std::uint16_t>{100, 4096}, {8192, 8192}}) {
    SCOPED_TRACE(setting);
    app::Settings().TermPageSize = setting;
    IndexFixture f(0);
    ASSERT_TRUE(f.Create());
    EXPECT_EQ(expected, f.Idx.Terms.BlockSize);
  }
  // The setting is shared, so it is put back for the tests that follow.
  app::Settings().TermPageSize = saved;
}

TEST(IndexCreate, UnwritableFolderIsReported) {
  IndexFixture f;
  f.Paths = IndexPathsFor(f.Dir.File("missing/db.tex"));
  EXPECT_FALSE(f.Create());
  ASSERT_EQ(1u, ShownMessages().size());
  // The single message names the term file's path.
  EXPECT_EQ("Cannot create '" + f.Paths.Term + "'.", ShownMessages()[0]);
}

// Each damage is made to a freshly created index, which must then refuse to open with the message.
struct DamageCase {
  // Damage is applied to the files of a closed index. Message selects the expected text, and File
  // picks the path member that text must name.
  const char* Name;
  void (*Damage)(const IndexPaths& paths);
  int Message;  // 300 or 302
  std::string IndexPaths::*File;
};

// Resizes the file to size; a larger size pads it with zero bytes, which is how "directory too
// long" grows the 16-byte directory to 18.
void Truncate(const std::string& path, std::size_t size) {
  std::string bytes = ReadBytes(path);
  bytes.resize(size);
  WriteBytes(path, bytes);
}
void Poke16(const std::string& path, std::size_t at, std::uint16_t value) {
  std::string bytes = ReadBytes(path);
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
  WriteBytes(path, bytes);
}

// Missing files give 300 ("Cannot open"), and malformed contents give 302 ("Problem with"). A
// depth of 1 in the header without a larger directory is reported against the directory, not the
// term file.
const DamageCase kDamageCases[] = {
    {"term file missing", [](const IndexPaths& p) { std::filesystem::remove(p.Term); }, 300,
     &IndexPaths::Term},
    {"directory missing", [](const IndexPaths& p) { std::filesystem::remove(p.Directory); }, 300,
     &IndexPaths::Directory},
    {"occurrence file missing", [](const IndexPaths& p) { std::filesystem::remove(p.Occurrence); },
     300, &IndexPaths::Occurrence},
    {"block size 0", [](const IndexPaths& p) { Poke16(p.Term, 0, 0); }, 302, &IndexPaths::Term},
    {"depth 16", [](const IndexPaths& p) { Poke16(p.Term, 2 + 2 * 3, 16); }, 302,
     &IndexPaths::Term},
    {"header cut short", [](const IndexPaths& p) { Truncate(p.Term, 10); }, 302, &IndexPaths::Term},
    {"directory too short", [](const IndexPaths& p) { Truncate(p.Directory, 14); }, 302,
     &IndexPaths::Directory},
    {"directory too long", [](const IndexPaths& p) { Truncate(p.Directory, 18); }, 302,
     &IndexPaths::Directory},
    {"depth without a bigger directory", [](const IndexPaths& p) { Poke16(p.Term, 2, 1); }, 302,
     &IndexPaths::Directory},
    {"directory names a block past the end",
     [](const IndexPaths& p) { Poke16(p.Directory, 4, 40); }, 302, &IndexPaths::Directory},
    {"directory names the header block", [](const IndexPaths& p) { Poke16(p.Directory, 0, 0); },
     302, &IndexPaths::Directory},
};

// Each case starts from a fresh index, so only one damage is present. The reopen must fail, leave
// the index closed and show exactly one message.
TEST(IndexOpen, DamagedFilesAreRefusedWithTheirMessage) {
  for (const DamageCase& c : kDamageCases) {
    SCOPED_TRACE(c.Name);
    IndexFixture f;
    ASSERT_TRUE(f.Create());
    CloseIndex(&f.Idx);
    c.Damage(f.Paths);
    ShownMessages().clear();
    EXPECT_FALSE(f.Reopen());
    EXPECT_FALSE(IsIndexOpen(f.Idx));
    const std::string path = f.Paths.*(c.File);
    const std::string text =
        c.Message == 300 ? "Cannot open '" + path + "'." : "Problem with '" + path + "'.";
    ASSERT_EQ(1u, ShownMessages().size());
    EXPECT_EQ(text, ShownMessages()[0]);
  }
}

TEST(IndexOpen, OlderFormatsHaveSevenTablesAndKeepTheGivenTable) {
  IndexFixture f;
  f.Options.FormatVersion = 9304;
  ASSERT_TRUE(f.Create());
  CloseIndex(&f.Idx);
  // Format 9304 writes 7 tables, so the directory holds seven 2-byte entries.
  EXPECT_EQ(14u, ReadBytes(f.Paths.Directory).size());
  f.Options.Values.Values.fill(7);
  ASSERT_TRUE(f.Reopen());
  EXPECT_EQ(7, f.Idx.TableCount);
  EXPECT_EQ(7, f.Idx.Values.Values['a']);  // not read from the term file before 9501
  // Table 7 does not exist in the older format, so a cursor on it fails with kIndexError.
  EXPECT_EQ(kIndexError, First(&f.Idx, 7, nullptr));
}

TEST(IndexOpen, StoredTableReplacesTheGivenOne) {
  IndexFixture f;
  ASSERT_TRUE(f.Create());
  f.Options.Values.Values.fill(7);
  ASSERT_TRUE(f.Reopen());
  // In the current format, the table stored in the term file replaces the one given in the
  // options, so the filled 7s are gone.
  EXPECT_EQ(WesternCharValueTable().Values, f.Idx.Values.Values);
}

// A damaged data block is refused when it is read, never read past its end.
TEST(IndexOpen, DamagedBlockFailsTheOperationAndTheCheck) {
  IndexFixture f;
  ASSERT_TRUE(f.Create());
  ASSERT_TRUE(AddTerm(&f.Idx, 0, StoredKey("apple"), 1));
  CloseIndex(&f.Idx);
  // Block 1 holds table 0's entries, at an offset equal to one default block.
  const std::size_t block = kMinBlockSize;  // table 0's block
  struct Case {
    const char* Name;
    std::size_t At;
    std::uint16_t Value;
  };
  const Case kCases[] = {
      {"key offset past the block", block + 10, 600},
      {"key area start past the block", block + 8, 700},
      {"entry count over the key area", block + 4, 90},
      {"local depth 16", block + 6, 16},
      {"next link past the file", block + 0, 500},
  };
  const std::string original = ReadBytes(f.Paths.Term);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(f.Paths.Term, original);
    Poke16(f.Paths.Term, c.At, c.Value);
    // The damage is not caught at open; the reopen succeeds and the bad block is refused only when
    // a seek reads it.
    ASSERT_TRUE(f.Reopen());
    IndexEntry entry;
    const int seek = SeekExact(&f.Idx, 0, StoredKey("zebra"), &entry);
    // A seek may stop with an error or at the end, but it must not read past the block, and the
    // check must report the damage.
    EXPECT_TRUE(seek == kIndexError || seek == kIndexEnd);
    EXPECT_FALSE(CheckIndex(&f.Idx).Problems.empty());
    CloseIndex(&f.Idx);
  }
}

TEST(IndexLimits, NoBlockPast65535) {
  IndexFixture f;
  ASSERT_TRUE(f.Create());
  CloseIndex(&f.Idx);
  // Blocks up to number 65,534 exist (unused, as after much growth elsewhere).
  std::filesystem::resize_file(f.Paths.Term, std::uintmax_t{kMaxTermBlocks} * kMinBlockSize);
  ASSERT_TRUE(f.Reopen());
  EXPECT_EQ(kMaxTermBlocks, f.Idx.Terms.BlockCount);
  int inserted = 0;
  int result = kIndexFound;
  for (; inserted < 1000 && result == kIndexFound; ++inserted) {
    result = InsertKey(&f.Idx, 0, StoredKey("word" + std::to_string(inserted)), 0x80000001u);
  }
  // Inserts succeed while the existing blocks have room, then fail with kIndexError instead of
  // adding a block.
  EXPECT_EQ(kIndexError, result);
  EXPECT_GT(inserted, 5);
  EXPECT_EQ(kMaxTermBlocks, f.Idx.Terms.BlockCount);
  EXPECT_TRUE(CheckIndex(&f.Idx).Problems.empty());
  // The keys that went in are all there.
  for (int i = 0; i + 1 < inserted; ++i) {
    EXPECT_EQ(kIndexFound, SeekExact(&f.Idx, 0, StoredKey("word" + std::to_string(i)), nullptr));
  }
}

TEST(IndexLimits, FullDiskWhenABlockIsAddedIsAskedAndUndone) {
  IndexFixture f;
  ASSERT_TRUE(f.Create());
  const auto size = std::filesystem::file_size(f.Paths.Term);
  ShownMessages().clear();
  int result = kIndexFound;
  {
    // The limit keeps the term file at its current size until the scope ends, so the first insert
    // that needs a new block hits a full disk.
    testing::FileSizeLimit limit(size);
    for (int i = 0; i < 200 && result == kIndexFound; ++i) {
      result = InsertKey(&f.Idx, 0, StoredKey("word" + std::to_string(i)), 0x80000001u);
    }
  }
  EXPECT_EQ(kIndexError, result);
  ASSERT_EQ(1u, ShownMessages().size());
  EXPECT_EQ(app::FormatMessage(329, {}), ShownMessages()[0]);
  // The failed growth is undone: the file keeps its old size, and the index checks clean both
  // before and after reopening.
  EXPECT_EQ(size, std::filesystem::file_size(f.Paths.Term));
  EXPECT_TRUE(CheckIndex(&f.Idx).Problems.empty());
  ASSERT_TRUE(f.Reopen());
  EXPECT_TRUE(CheckIndex(&f.Idx).Problems.empty());
}

// At depth 15 a word never straddles two blocks; a block full of one word under different codes
// takes no more codes of it, while other words still go in.
TEST(IndexLimits, OneWordFillingABlockAtDepth15) {
  IndexFixture f;
  ASSERT_TRUE(f.Create());
  const std::string word(60, 'w');
  std::uint16_t code = 1;
  int result = kIndexFound;
  // The same 60-character word goes in under codes 1, 2 and so on until a block can take no more.
  // code ends one past the failing code, so code - 2 codes went in.
  for (; code < 100 && result == kIndexFound; ++code) {
    result = InsertKey(&f.Idx, 0, StoredKey(word, code), 0x80000000u | code);
  }
  EXPECT_EQ(kIndexError, result);
  EXPECT_EQ(15, f.Idx.Tables[0].Depth);
  // Only the last insert failed, and the table reached depth 15 on the way.
  EXPECT_EQ(1u, f.Idx.Stats.FailedInsertions);
  // Other words of the same prefix code go into blocks of their own around it.
  for (const std::string& other : {std::string(60, 'w') + "x", std::string(59, 'w')}) {
    EXPECT_EQ(kIndexFound, InsertKey(&f.Idx, 0, StoredKey(other, 1), 0x80000001u));
  }
  IndexEntry entry;
  // kSameWord with code 50 lands on the word's first stored code, 1.
  ASSERT_EQ(kIndexFound, SeekKey(&f.Idx, 0, StoredKey(word, 50), SeekMode::kSameWord, &entry));
  EXPECT_EQ(StoredKey(word, 1), entry.Key);  // the first code of the word
  int codes = 0;
  do {
    // Counts the entries of the word, identified by key length, by walking Next from its first
    // code.
    ++codes;
  } while (Next(&f.Idx, 0, &entry) == kIndexFound && entry.Key.size() == word.size() + 3 &&
           entry.Key != StoredKey(std::string(60, 'w') + "x", 1));
  EXPECT_EQ(static_cast<int>(code) - 2, codes);
  EXPECT_TRUE(CheckIndex(&f.Idx).Problems.empty());
}

TEST(IndexCursor, SeeksStopAtTheNextGreaterKeyAndTheEnd) {
  IndexFixture f;
  ASSERT_TRUE(f.Create());
  for (const char* w : {"cherry", "apple", "banana"}) {
    ASSERT_EQ(kIndexFound, InsertKey(&f.Idx, 0, StoredKey(w, 2), 0x80000001u));
  }
  // "APPLE" under the same code is a duplicate of "apple", so keys compare without regard to case.
  EXPECT_EQ(kIndexDuplicate, InsertKey(&f.Idx, 0, StoredKey("APPLE", 2), 0x80000002u));
  IndexEntry entry;
  // A missed seek returns kIndexNotFound and leaves the cursor on the next greater key: "b" lands
  // on banana.
  EXPECT_EQ(kIndexNotFound, SeekExact(&f.Idx, 0, StoredKey("b"), &entry));
  EXPECT_EQ(StoredKey("banana", 2), entry.Key);
  // "apple" with code 1 sorts before "apple" with code 2, so the miss lands on that entry.
  EXPECT_EQ(kIndexNotFound, SeekExact(&f.Idx, 0, StoredKey("apple", 1), &entry));
  EXPECT_EQ(StoredKey("apple", 2), entry.Key);
  EXPECT_EQ(kIndexFound, SeekKey(&f.Idx, 0, StoredKey("Apple", 9), SeekMode::kSameWord, &entry));
  // A key greater than every stored key gives kIndexEnd, and Next from the end stays at kIndexEnd.
  EXPECT_EQ(kIndexEnd, SeekExact(&f.Idx, 0, StoredKey("date"), &entry));
  EXPECT_EQ(kIndexEnd, Next(&f.Idx, 0, &entry));
  // Deleting the current entry leaves the cursor on the one after it.
  ASSERT_EQ(kIndexFound, SeekExact(&f.Idx, 0, StoredKey("banana", 2), &entry));
  ASSERT_EQ(kIndexFound, DeleteCurrent(&f.Idx, 0));
  ASSERT_EQ(kIndexFound, ReadCurrent(&f.Idx, 0, &entry));
  EXPECT_EQ(StoredKey("cherry", 2), entry.Key);
  ASSERT_EQ(kIndexFound, SetCurrentValue(&f.Idx, 0, 0x80000007u));
  // The value set through the cursor survives a reopen, and Last then finds cherry with it.
  ASSERT_TRUE(f.Reopen());
  ASSERT_EQ(kIndexFound, Last(&f.Idx, 0, &entry));
  EXPECT_EQ(0x80000007u, entry.Value);
  // An empty table has no first or last key; a malformed key is refused.
  EXPECT_EQ(kIndexEnd, First(&f.Idx, 3, &entry));
  EXPECT_EQ(kIndexEnd, Last(&f.Idx, 3, &entry));
  EXPECT_EQ(kIndexError, SeekExact(&f.Idx, 0,
                                   std::string("\x09"
                                               "ab",
                                               3),
                                   &entry));
  // A 600-byte key is refused with kIndexError rather than being stored.
  EXPECT_EQ(kIndexError, InsertKey(&f.Idx, 0, StoredKey(std::string(600, 'x')), 1));
}

}  // namespace
}  // namespace search
