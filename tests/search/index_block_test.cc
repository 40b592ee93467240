#include "search/index_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index_test_fixture.h"

namespace search {
namespace {

using testing::StoredKey;

std::vector<std::uint8_t> BlockWith(std::initializer_list<const char*> words,
                                    std::size_t size = 64) {
  std::vector<std::uint8_t> block(size);
  InitTermBlock(block, 3);
  for (const char* w : words) {
    EXPECT_TRUE(KeyFits(block, StoredKey(w).size()));
    InsertEntry(block, BlockEntryCount(block), StoredKey(w), 0x80000000u | BlockEntryCount(block));
  }
  return block;
}

TEST(IndexBlock, InsertRemoveAndRepack) {
  std::vector<std::uint8_t> block = BlockWith({"ant", "bee", "cat"});
  ASSERT_TRUE(ValidTermBlock(block));
  EXPECT_EQ(64 - 3 * 6, BlockKeyStart(block));
  RemoveEntry(block, 1);
  ASSERT_TRUE(ValidTermBlock(block));
  EXPECT_EQ(2, BlockEntryCount(block));
  EXPECT_EQ(StoredKey("cat"), EntryKey(block, 1));
  EXPECT_EQ(0x80000002u, EntryValue(block, 1));
  EXPECT_EQ(64 - 2 * 6, BlockKeyStart(block));  // the freed key space is given back
  EXPECT_EQ(3, BlockDepth(block));
  // A key fits when the gap holds its bytes and a 6-byte entry: 64 - 12 - 10 - 12 = 30.
  EXPECT_TRUE(KeyFits(block, 24));
  EXPECT_FALSE(KeyFits(block, 25));
}

TEST(IndexBlock, DamagedLayoutsAreRefused) {
  struct Case {
    const char* Name;
    std::size_t At;
    std::uint16_t Value;
  };
  // Block of ant, bee: entries at 10 and 16, keys at 58 and 52, key area from 52.
  const Case kCases[] = {
      {"depth above 15", 6, 16},
      {"key area past the end", 8, 65},
      {"entries run into the key area", 4, 8},
      {"key offset below the key area", 10, 40},
      {"key offset at the end", 10, 64},
      {"key runs past the end", 16, 63},
      {"two entries share one key past the room", 4, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::uint8_t> block = BlockWith({"ant", "bee"});
    ASSERT_TRUE(ValidTermBlock(block));
    block[c.At] = static_cast<std::uint8_t>(c.Value);
    block[c.At + 1] = static_cast<std::uint8_t>(c.Value >> 8);
    if (std::string(c.Name) == "two entries share one key past the room") {
      // A third entry naming the first key: 3 keys of 6 bytes claim more than the 12-byte area.
      block[22] = 58;
      block[23] = 0;
    }
    EXPECT_FALSE(ValidTermBlock(block));
  }
}

}  // namespace
}  // namespace search
