// Term blocks as read from a damaged file: whatever the bytes, ValidTermBlock decides, and an
// accepted block can be read, edited and repacked without touching a byte outside it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "search/index_block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < search::kBlockHeadSize || size > 0xFFFF) return 0;
  // The block lives in its own allocation of exactly its size, so that a read past it is caught.
  std::vector<std::uint8_t> block(data, data + size);
  if (!search::ValidTermBlock(block)) return 0;
  const std::size_t n = search::BlockEntryCount(block);
  std::size_t total = 0;
  for (std::size_t i = 0; i < n; ++i) {
    total += search::EntryKey(block, i).size() + search::EntryValue(block, i);
  }
  std::vector<std::uint8_t> storage;
  std::vector<search::BlockEntry> entries;
  search::CopyEntries(block, &storage, &entries);
  if (entries.size() != n) __builtin_trap();
  const std::string key =
      "\x04"
      "key\x01\x00";
  const std::string stored(key.data(), 6);
  if (search::KeyFits(block, stored.size())) {
    search::InsertEntry(block, n / 2, stored, 7);
    if (!search::ValidTermBlock(block)) __builtin_trap();
  }
  if (search::BlockEntryCount(block) > 0) {
    search::RemoveEntry(block, 0);
    if (!search::ValidTermBlock(block)) __builtin_trap();
  }
  return total == 0xFFFFFFFF ? 1 : 0;
}
