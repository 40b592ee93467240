#include "search/occurrence_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "index_test_fixture.h"
#include "search/index_bytes.h"
#include "search/index_cursor.h"
#include "search/index_maintenance.h"
#include "search/occurrence_block.h"

namespace search {
namespace {

using testing::IndexFixture;
using testing::ReadBytes;
using testing::StoredKey;

OccurrenceHeader HeaderAt(const std::string& bytes, std::uint32_t offset) {
  std::uint8_t head[8];
  for (int i = 0; i < 8; ++i)
    head[i] = static_cast<std::uint8_t>(bytes[offset + static_cast<std::uint32_t>(i)]);
  return DecodeOccurrenceHeader(std::span<const std::uint8_t, 8>(head, 8));
}

TEST(OccurrenceCapacity, FollowsTheGrowthRule) {
  struct Case {
    std::uint32_t Used, Capacity;
  };
  const Case kCases[] = {{14, 32},      {16, 32},     {17, 48},        {8191, 8192 + 1024},
                         {8184, 16368}, {8192, 9216}, {100000, 101024}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Used);
    EXPECT_EQ(c.Capacity, OccurrenceCapacity(c.Used));
  }
}

struct OccurrenceTest : ::testing::Test {
  IndexFixture F;
  void SetUp() override { ASSERT_TRUE(F.Create()); }
  std::uint32_t ValueOf(std::string_view body) {
    IndexEntry entry;
    EXPECT_EQ(kIndexFound, SeekExact(&F.Idx, 0, StoredKey(body), &entry));
    return entry.Value;
  }
  std::vector<std::uint32_t> Records(std::string_view body) {
    std::vector<std::uint32_t> numbers;
    EXPECT_TRUE(ReadOccurrences(F.Idx.Occurrences, ValueOf(body), &numbers));
    return numbers;
  }
};

// A second record turns a bare record number into a block; losing it turns the block back.
TEST_F(OccurrenceTest, SecondRecordMakesBlockAndLosingItFreesIt) {
  ASSERT_TRUE(AddTerm(&F.Idx, 0, StoredKey("apple"), 5));
  EXPECT_EQ(SingleRecordValue(5), ValueOf("apple"));
  ASSERT_TRUE(AddTerm(&F.Idx, 0, StoredKey("apple"), 6));
  const std::uint32_t offset = ValueOf("apple");
  ASSERT_FALSE(IsSingleRecord(offset));
  std::string occ = ReadBytes(F.Paths.Occurrence);
  OccurrenceHeader header = HeaderAt(occ, offset);
  EXPECT_EQ(14u, header.Used);
  EXPECT_EQ(32u, header.Capacity);
  EXPECT_TRUE(header.Packed);
  EXPECT_EQ((std::vector<std::uint32_t>{5, 6}), Records("apple"));

  ASSERT_TRUE(RemoveTerm(&F.Idx, 0, StoredKey("apple"), 6));
  EXPECT_EQ(SingleRecordValue(5), ValueOf("apple"));
  ASSERT_TRUE(FlushIndex(&F.Idx));
  occ = ReadBytes(F.Paths.Occurrence);
  EXPECT_EQ(0u, HeaderAt(occ, offset).Used);
  EXPECT_EQ(32u, HeaderAt(occ, offset).Capacity);
  EXPECT_EQ((std::vector<FreeOccurrence>{{offset, 32}}), FreeBlocks(F.Idx.Occurrences.FreeList));

  // The freed block is taken again by the next list that fits.
  ASSERT_TRUE(AddTerm(&F.Idx, 0, StoredKey("pear"), 1));
  ASSERT_TRUE(AddTerm(&F.Idx, 0, StoredKey("pear"), 2));
  EXPECT_EQ(offset, ValueOf("pear"));
}

TEST_F(OccurrenceTest, LastRecordRemovesTheTerm) {
  ASSERT_TRUE(AddTerm(&F.Idx, 0, StoredKey("plum"), 9));
  ASSERT_TRUE(RemoveTerm(&F.Idx, 0, StoredKey("plum"), 9));
  EXPECT_EQ(kIndexEnd, SeekExact(&F.Idx, 0, StoredKey("plum"), nullptr));
  EXPECT_FALSE(RemoveTerm(&F.Idx, 0, StoredKey("plum"), 9));
}

TEST_F(OccurrenceTest, RemovingAnotherRecordKeepsTheTerm) {
  ASSERT_TRUE(AddTerm(&F.Idx, 0, StoredKey("plum"), 9));
  EXPECT_FALSE(RemoveTerm(&F.Idx, 0, StoredKey("plum"), 10));
  EXPECT_EQ(SingleRecordValue(9), ValueOf("plum"));
}

TEST_F(OccurrenceTest, AddingAPresentRecordChangesNothing) {
  for (std::uint32_t r : {3u, 4u, 3u}) ASSERT_TRUE(AddTerm(&F.Idx, 0, StoredKey("fig"), r));
  const std::string before = ReadBytes(F.Paths.Occurrence);
  ASSERT_TRUE(AddTerm(&F.Idx, 0, StoredKey("fig"), 4));
  EXPECT_EQ(before, ReadBytes(F.Paths.Occurrence));
  EXPECT_EQ((std::vector<std::uint32_t>{3, 4}), Records("fig"));
  // The same for a single-record term.
  ASSERT_TRUE(AddTerm(&F.Idx, 0, StoredKey("kiwi"), 8));
  ASSERT_TRUE(AddTerm(&F.Idx, 0, StoredKey("kiwi"), 8));
  EXPECT_EQ(SingleRecordValue(8), ValueOf("kiwi"));
}

// A list that outgrows its block moves to a new one; the old one is freed only afterwards.
TEST_F(OccurrenceTest, GrowingListMovesAndStaysReadable) {
  std::vector<std::uint32_t> expected;
  std::uint32_t first_offset = 0;
  for (std::uint32_t r = 0; r < 3000; r += 3) {
    ASSERT_TRUE(AddTerm(&F.Idx, 0, StoredKey("grow"), r));
    expected.push_back(r);
    if (r == 3) first_offset = ValueOf("grow");
  }
  EXPECT_NE(first_offset, ValueOf("grow"));
  EXPECT_EQ(expected, Records("grow"));
  // Removing from a run can lengthen the packed list: still correct.
  for (std::uint32_t r = 0; r < 300; ++r) ASSERT_TRUE(AddTerm(&F.Idx, 0, StoredKey("run"), r));
  for (std::uint32_t r = 1; r < 300; r += 2)
    ASSERT_TRUE(RemoveTerm(&F.Idx, 0, StoredKey("run"), r));
  std::vector<std::uint32_t> evens;
  for (std::uint32_t r = 0; r < 300; r += 2) evens.push_back(r);
  EXPECT_EQ(evens, Records("run"));
}

TEST(OccurrencePlain, OldFormatsStorePlainNumbers) {
  IndexFixture f;
  f.Options.FormatVersion = 9304;
  ASSERT_TRUE(f.Create());
  EXPECT_EQ(7, f.Idx.TableCount);
  ASSERT_TRUE(AddTerm(&f.Idx, 0, StoredKey("old"), 5));
  ASSERT_TRUE(AddTerm(&f.Idx, 0, StoredKey("old"), 70000));
  IndexEntry entry;
  ASSERT_EQ(kIndexFound, SeekExact(&f.Idx, 0, StoredKey("old"), &entry));
  const std::string occ = ReadBytes(f.Paths.Occurrence);
  OccurrenceHeader header = HeaderAt(occ, entry.Value);
  EXPECT_FALSE(header.Packed);
  EXPECT_EQ(16u, header.Used);
  EXPECT_EQ(5u, Load32(reinterpret_cast<const std::uint8_t*>(occ.data()) + entry.Value + 8));
}

TEST(OccurrenceDamage, BlocksPastTheEndOrFreeAreRefused) {
  IndexFixture f;
  ASSERT_TRUE(f.Create());
  ASSERT_TRUE(AddTerm(&f.Idx, 0, StoredKey("a"), 1));
  ASSERT_TRUE(AddTerm(&f.Idx, 0, StoredKey("a"), 2));
  IndexEntry entry;
  ASSERT_EQ(kIndexFound, SeekExact(&f.Idx, 0, StoredKey("a"), &entry));
  std::vector<std::uint32_t> numbers = {77};
  struct Case {
    const char* Name;
    std::uint32_t Value;
  };
  const Case kCases[] = {
      {"offset past the end", 4096},
      {"header cut by the end", 28},
      {"inside a block", entry.Value + 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    EXPECT_FALSE(ReadOccurrences(f.Idx.Occurrences, c.Value, &numbers));
    EXPECT_EQ(std::vector<std::uint32_t>{77}, numbers);
    std::uint32_t value = 0;
    EXPECT_FALSE(AddOccurrence(&f.Idx.Occurrences, c.Value, 9, &value));
  }
  // Damage is written to the file behind the open index, which is then opened again: an open
  // index keeps the pages it has read.
  // A capacity reaching past the end of the file.
  std::array<std::uint8_t, 8> head{};
  EncodeOccurrenceHeader(OccurrenceHeader{1000, 14, true}, head);
  ASSERT_TRUE(platform::WriteAt(f.Idx.Occurrences.File, entry.Value, head));
  ASSERT_TRUE(f.Reopen());
  EXPECT_FALSE(ReadOccurrences(f.Idx.Occurrences, entry.Value, &numbers));
  // A freed block read as a list.
  EncodeOccurrenceHeader(OccurrenceHeader{32, 0, false}, head);
  ASSERT_TRUE(platform::WriteAt(f.Idx.Occurrences.File, entry.Value, head));
  ASSERT_TRUE(f.Reopen());
  EXPECT_FALSE(ReadOccurrences(f.Idx.Occurrences, entry.Value, &numbers));
  EXPECT_FALSE(RemoveTerm(&f.Idx, 0, StoredKey("a"), 1));
}

TEST(OccurrenceScan, FindsFreeBlocksAndStopsAtDamage) {
  IndexFixture f;
  ASSERT_TRUE(f.Create());
  for (std::string_view word : {"a", "b", "c", "d"}) {
    ASSERT_TRUE(AddTerm(&f.Idx, 0, StoredKey(word), 1));
    ASSERT_TRUE(AddTerm(&f.Idx, 0, StoredKey(word), 2));
  }
  ASSERT_TRUE(RemoveTerm(&f.Idx, 0, StoredKey("b"), 1));
  ASSERT_TRUE(RemoveTerm(&f.Idx, 0, StoredKey("d"), 1));
  ASSERT_TRUE(f.Reopen());
  EXPECT_TRUE(FreeBlocks(f.Idx.Occurrences.FreeList).empty());  // empty at open
  std::vector<unsigned> percents;
  ASSERT_TRUE(ScanOccurrenceFreeSpace(&f.Idx.Occurrences, [&](unsigned p) {
    percents.push_back(p);
    return true;
  }));
  EXPECT_EQ((std::vector<FreeOccurrence>{{32, 32}, {96, 32}}),
            FreeBlocks(f.Idx.Occurrences.FreeList));
  ASSERT_FALSE(percents.empty());
  EXPECT_EQ(50u, percents.front());
  EXPECT_EQ(100u, percents.back());

  // A zero capacity would never advance the walk: the scan stops there.
  std::array<std::uint8_t, 8> zero{};
  ASSERT_TRUE(platform::WriteAt(f.Idx.Occurrences.File, 64, zero));
  ASSERT_TRUE(f.Reopen());
  EXPECT_FALSE(ScanOccurrenceFreeSpace(&f.Idx.Occurrences, nullptr));
  EXPECT_EQ((std::vector<FreeOccurrence>{{32, 32}}), FreeBlocks(f.Idx.Occurrences.FreeList));

  // Read-only: no free list, no writes.
  ASSERT_TRUE(f.Reopen(IndexMode::kReadOnly));
  EXPECT_TRUE(ScanOccurrenceFreeSpace(&f.Idx.Occurrences, nullptr));
  EXPECT_TRUE(FreeBlocks(f.Idx.Occurrences.FreeList).empty());
}

// Bytes in use by live lists, and the file's size, from a walk of the occurrence file.
struct OccurrenceSpace {
  std::uint64_t Live = 0;
  std::uint64_t File = 0;
};

OccurrenceSpace MeasureSpace(const std::string& bytes) {
  OccurrenceSpace space;
  space.File = bytes.size();
  for (std::uint32_t offset = 0; offset + 8 <= bytes.size();) {
    const OccurrenceHeader header = HeaderAt(bytes, offset);
    if (header.Capacity < 8) break;
    space.Live += header.Used;
    offset += header.Capacity;
  }
  return space;
}

// Each record gets 40 words of a 3,000-word vocabulary, frequent words much more often than rare
// ones, so that lists of every length grow, move and shrink.
void IndexRecords(Index* idx, std::uint32_t first, std::uint32_t count, bool add) {
  for (std::uint32_t r = first; r < first + count; ++r) {
    std::set<std::uint32_t> words;
    std::uint32_t seed = r * 2654435761u;
    for (int i = 0; i < 40; ++i) {
      seed = seed * 1103515245u + 12345u;
      const std::uint32_t x = (seed >> 8) % 3000;
      words.insert(x * x / 3000);
    }
    for (std::uint32_t w : words) {
      const std::string key = StoredKey("w" + std::to_string(w));
      if (add) {
        ASSERT_TRUE(AddTerm(idx, 0, key, r));
      } else {
        ASSERT_TRUE(RemoveTerm(idx, 0, key, r));
      }
    }
  }
}

// Space given up by moved and shrunk lists is taken again, in the same session and in the next
// one: after an import, the deletion of every other record and a second import, the file holds no
// more than twice the bytes of its live lists (the capacity rule alone reserves up to twice a
// list's size below 8 KB) plus 64 KB.
TEST(OccurrenceSpace, FreedSpaceIsReused) {
  IndexFixture f;
  ASSERT_TRUE(f.Create());
  IndexRecords(&f.Idx, 1, 6000, true);
  for (std::uint32_t r = 2; r <= 6000; r += 2) IndexRecords(&f.Idx, r, 1, false);
  ASSERT_TRUE(f.Reopen());
  IndexRecords(&f.Idx, 6001, 6000, true);
  ASSERT_TRUE(FlushIndex(&f.Idx));
  const OccurrenceSpace space = MeasureSpace(ReadBytes(f.Paths.Occurrence));
  RecordProperty("live_bytes", std::to_string(space.Live));
  RecordProperty("file_bytes", std::to_string(space.File));
  EXPECT_LE(space.File, 2 * space.Live + 65536) << "live " << space.Live;
}

// A file that may not grow stands in for a full disk: the user is asked with message 329, Cancel
// (the default) gives up, and the extension is undone.
TEST(OccurrenceDiskFull, AskedAndCancelledWithoutGrowingTheFile) {
  IndexFixture f;
  ASSERT_TRUE(f.Create());
  ASSERT_TRUE(AddTerm(&f.Idx, 0, StoredKey("a"), 1));
  ASSERT_TRUE(AddTerm(&f.Idx, 0, StoredKey("a"), 2));
  ASSERT_TRUE(AddTerm(&f.Idx, 0, StoredKey("b"), 1));
  ASSERT_TRUE(FlushIndex(&f.Idx));  // term blocks are written before the limit
  const auto occ_size = std::filesystem::file_size(f.Paths.Occurrence);
  testing::ShownMessages().clear();
  {
    testing::FileSizeLimit limit(occ_size + 8);
    EXPECT_FALSE(AddTerm(&f.Idx, 0, StoredKey("b"), 2));
  }
  ASSERT_EQ(1u, testing::ShownMessages().size());
  EXPECT_EQ(app::FormatMessage(329, {}), testing::ShownMessages()[0]);
  EXPECT_EQ(occ_size, std::filesystem::file_size(f.Paths.Occurrence));
  IndexEntry entry;
  ASSERT_EQ(kIndexFound, SeekExact(&f.Idx, 0, StoredKey("b"), &entry));
  EXPECT_EQ(SingleRecordValue(1), entry.Value);
  // With room again the same addition goes through.
  EXPECT_TRUE(AddTerm(&f.Idx, 0, StoredKey("b"), 2));
}

}  // namespace
}  // namespace search
