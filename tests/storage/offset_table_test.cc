#include "storage/offset_table.h"

#include "platform/file.h"
#include "storage/byte_order.h"
#include "storage/database.h"
#include "storage/database_open.h"
#include "storage_test_support.h"

namespace storage {
namespace {

std::string Entries(std::initializer_list<std::uint32_t> values) {
  std::string bytes;
  for (std::uint32_t v : values) {
    std::uint8_t b[4];
    Store32(b, v);
    bytes.append(reinterpret_cast<const char*>(b), 4);
  }
  return bytes;
}

class OffsetTableTest : public storage_test::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    tex_ = MakeDatabase("db");
    rot_ = Path("db.rot");
  }
  void Open(OpenMode mode, Database* db) { ASSERT_TRUE(OpenDatabase(db, tex_, mode)); }

  std::string tex_;
  std::string rot_;
};

TEST_F(OffsetTableTest, FirstNumberIsZeroAndIsReused) {
  for (OpenMode mode : {OpenMode::kNormal, OpenMode::kShared}) {
    SCOPED_TRACE(static_cast<int>(mode));
    storage_test::WriteFileBytes(rot_, "");
    Database db;
    Open(mode, &db);
    EXPECT_EQ(kNone, LookupRecordOffset(db, 0));
    EXPECT_EQ(0u, AllocateRecordNumber(&db, 1000));
    EXPECT_EQ(1u, AllocateRecordNumber(&db, 2000));
    EXPECT_EQ(1000u, LookupRecordOffset(db, 0));
    ASSERT_TRUE(ClearRecordNumber(&db, 0));
    EXPECT_EQ(kNone, LookupRecordOffset(db, 0));
    EXPECT_EQ(0u, AllocateRecordNumber(&db, 3000));
    EXPECT_EQ(2u, CountRecords(db));
    EXPECT_EQ((std::vector<std::uint32_t>{0, 1}), ListRecordNumbers(db));
    EXPECT_EQ(kNone, AllocateRecordNumber(&db, 0));  // offset 0 is the header
    ASSERT_TRUE(CloseDatabase(&db));
    const std::string bytes = storage_test::ReadFileBytes(rot_);
    // In memory, whole blocks are written back at close; direct changes go to the file at once.
    EXPECT_EQ(mode == OpenMode::kNormal ? 4096u : 8u, bytes.size());
    EXPECT_EQ(Entries({3000, 2000}), bytes.substr(0, 8));
  }
}

TEST_F(OffsetTableTest, BlocksInMemory) {
  // A partial last block keeps what was read; the stray bytes of a partial entry count as its
  // low bytes; numbers past the last block are none.
  storage_test::WriteFileBytes(rot_, Entries({0, 64, 0, 0xFFFFFFFF}) + std::string("\x50\x01", 2));
  Database db;
  Open(OpenMode::kNormal, &db);
  EXPECT_EQ(64u, LookupRecordOffset(db, 1));
  EXPECT_EQ(0xFFFFFFFFu, LookupRecordOffset(db, 3));  // all ones: found, and reads as none
  EXPECT_EQ(0x150u, LookupRecordOffset(db, 4));
  EXPECT_EQ(kNone, LookupRecordOffset(db, 1024));
  EXPECT_FALSE(SetRecordOffset(&db, 1024, 99));  // its block is not allocated
  EXPECT_TRUE(SetRecordOffset(&db, 1023, 99));
  EXPECT_EQ(4u, CountRecords(db));  // all ones counts as a live entry
  // Filling the first block makes the next number open a second block.
  for (std::uint32_t n = 0; n < 1024 - 4; ++n) ASSERT_NE(kNone, AllocateRecordNumber(&db, 8));
  EXPECT_EQ(1024u, AllocateRecordNumber(&db, 77));
  EXPECT_EQ(77u, LookupRecordOffset(db, 1024));
  ASSERT_TRUE(CloseDatabase(&db));
  EXPECT_EQ(8192u, storage_test::ReadFileBytes(rot_).size());
}

TEST_F(OffsetTableTest, BlocksAreReadAsNeededAndKeptWhole) {
  // Two whole blocks and a partial third, every entry its own number times 8 (0 is free). Each
  // case touches some blocks; whatever was read or changed, the table read again is the same
  // but for the one change.
  std::string table;
  for (std::uint32_t n = 0; n < 2 * kOffsetBlockEntries + 5; ++n) table += Entries({n * 8});
  struct Case {
    const char* name;
    std::uint32_t changed;  // a number whose entry becomes 1
    std::uint32_t looked_up;
    bool walk;  // counts and lists every record too
  };
  const Case cases[] = {
      {"first block only", 3, 7, false},
      {"change in a block never looked at", 1500, 2, false},
      {"partial last block", 2 * kOffsetBlockEntries + 4, 1024, false},
      {"walk after a change", 1024, 2 * kOffsetBlockEntries + 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    storage_test::WriteFileBytes(rot_, table);
    Database db;
    Open(OpenMode::kNormal, &db);
    EXPECT_EQ(c.looked_up * 8, LookupRecordOffset(db, c.looked_up));
    ASSERT_TRUE(SetRecordOffset(&db, c.changed, 1));
    if (c.walk) {
      EXPECT_EQ(2 * kOffsetBlockEntries + 4, CountRecords(db));
      EXPECT_EQ(2 * kOffsetBlockEntries + 4, ListRecordNumbers(db).size());
    }
    EXPECT_EQ(kNone, LookupRecordOffset(db, 0));
    EXPECT_EQ(kNone, LookupRecordOffset(db, 3 * kOffsetBlockEntries));
    ASSERT_TRUE(CloseDatabase(&db));

    Database again;
    Open(OpenMode::kNormal, &again);
    const std::vector<std::uint32_t> numbers = ListRecordNumbers(again);
    ASSERT_EQ(2 * kOffsetBlockEntries + 4, numbers.size());
    for (std::uint32_t n : numbers) {
      EXPECT_EQ(n == c.changed ? 1 : n * 8, LookupRecordOffset(again, n)) << n;
    }
    ASSERT_TRUE(CloseDatabase(&again));
  }
}

TEST_F(OffsetTableTest, MemoryTableHoldsAtMostAThousandBlocks) {
  std::string full;
  full.reserve(4096000);
  for (std::uint32_t i = 0; i < kMaxRecords; ++i) full += Entries({64});
  full += Entries({0});  // beyond the thousandth block: never read
  storage_test::WriteFileBytes(rot_, full);
  Database db;
  Open(OpenMode::kNormal, &db);
  EXPECT_EQ(kMaxRecords, CountRecords(db));
  EXPECT_EQ(kNone, AllocateRecordNumber(&db, 100));
  ASSERT_TRUE(CloseDatabase(&db));
}

TEST_F(OffsetTableTest, DirectTableBound) {
  // A direct table of 4,096,000 bytes still takes one appended entry; a longer one none.
  std::string full;
  full.reserve(4096004);
  for (std::uint32_t i = 0; i < kMaxRecords; ++i) full += Entries({64});
  storage_test::WriteFileBytes(rot_, full);
  Database db;
  Open(OpenMode::kShared, &db);
  EXPECT_EQ(kMaxRecords, AllocateRecordNumber(&db, 100));
  EXPECT_EQ(100u, LookupRecordOffset(db, kMaxRecords));
  EXPECT_EQ(kNone, AllocateRecordNumber(&db, 200));
  ASSERT_TRUE(CloseDatabase(&db));
  EXPECT_EQ(4096004u, storage_test::ReadFileBytes(rot_).size());
  // More live numbers than the limit: the database does not open.
  Database again;
  EXPECT_FALSE(OpenDatabase(&again, tex_, OpenMode::kShared));
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ("The maximum number of records has been reached.", Shown()[0]);
}

TEST_F(OffsetTableTest, DirectAppendSkipsPartialEntry) {
  storage_test::WriteFileBytes(rot_, Entries({5, 6}) + "\x01");
  Database db;
  Open(OpenMode::kShared, &db);
  EXPECT_EQ(2u, AllocateRecordNumber(&db, 7));
  EXPECT_EQ(Entries({5, 6, 7}), storage_test::ReadFileBytes(rot_));
  ASSERT_TRUE(CloseDatabase(&db));
}

TEST_F(OffsetTableTest, SharedChangesAreSeenByTheOtherUser) {
  Database a;
  Database b;
  Open(OpenMode::kShared, &a);
  Open(OpenMode::kShared, &b);
  EXPECT_EQ(0u, AllocateRecordNumber(&a, 500));
  EXPECT_EQ(500u, LookupRecordOffset(b, 0));
  EXPECT_EQ(1u, AllocateRecordNumber(&b, 600));  // b does not take a's number
  ASSERT_TRUE(ClearRecordNumber(&b, 0));
  EXPECT_EQ(kNone, LookupRecordOffset(a, 0));
  EXPECT_EQ((std::vector<std::uint32_t>{1}), ListRecordNumbers(a));
  ASSERT_TRUE(CloseDatabase(&a));
  ASSERT_TRUE(CloseDatabase(&b));
}

TEST_F(OffsetTableTest, NextRecordNumberSkipsFreeAndAllOnes) {
  storage_test::WriteFileBytes(rot_, Entries({0, 64, 0xFFFFFFFF, 0, 200}) + "\x07");
  platform::File rot;
  ASSERT_TRUE(platform::OpenFile(rot_, platform::Access::kRead, platform::Share::kAll, &rot));
  std::vector<std::pair<std::uint32_t, std::uint32_t>> walked;
  std::uint32_t offset = 0;
  for (std::uint32_t n = NextRecordNumber(rot, kNone, &offset); n != kNone;
       n = NextRecordNumber(rot, n, &offset)) {
    walked.emplace_back(n, offset);
  }
  EXPECT_EQ((std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 64}, {4, 200}}), walked);
}

TEST_F(OffsetTableTest, ResetZeroesAndReloads) {
  storage_test::WriteFileBytes(rot_, Entries({64, 65, 66}));
  Database db;
  Open(OpenMode::kNormal, &db);
  ASSERT_TRUE(ResetOffsetTable(&db, 8));
  EXPECT_EQ((std::vector<std::uint32_t>{2}), ListRecordNumbers(db));
  ASSERT_TRUE(CloseDatabase(&db));
}

TEST_F(OffsetTableTest, ClosedDatabaseDoesNothing) {
  Database db;  // never opened
  EXPECT_EQ(kNone, LookupRecordOffset(db, 0));
  EXPECT_EQ(kNone, AllocateRecordNumber(&db, 64));
  EXPECT_EQ(0u, CountRecords(db));
}

}  // namespace
}  // namespace storage
