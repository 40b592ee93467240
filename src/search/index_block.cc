// Term block layout: entries, keys and the checks made on every block read from disk.
#include "search/index_block.h"

#include <algorithm>
#include <cstring>

namespace search {
namespace {

// Entry i begins right after the 10-byte head, 6 bytes per entry, and its first two bytes are the
// key offset; entry 2, for example, starts at byte 10 + 12 = 22.
std::uint16_t KeyOffset(ConstBlockBytes b, std::size_t i) {
  return Load16(b.data() + kBlockHeadSize + kEntrySize * i);
}
// The count sits at head byte 4 and is cut to 16 bits, which never loses bits because entries and
// keys must both fit inside one block.
void SetEntryCount(BlockBytes b, std::size_t n) {
  Store16(b.data() + 4, static_cast<std::uint16_t>(n));
}
// Key-area start sits at head byte 8. ValidTermBlock accepts only blocks up to 0xFFFF bytes, so a
// block's end fits this field.
void SetKeyStart(BlockBytes b, std::size_t s) {
  Store16(b.data() + 8, static_cast<std::uint16_t>(s));
}

}  // namespace

// The view begins at the length byte and covers that byte plus the number of bytes it gives: a
// length byte of 3 yields a 4-byte view.
std::string_view EntryKey(ConstBlockBytes b, std::size_t i) {
  const std::uint8_t* key = b.data() + KeyOffset(b, i);
  return std::string_view(reinterpret_cast<const char*>(key), std::size_t{key[0]} + 1);
}

// Zeroing clears next, overflow and the entry count. With the key area starting at the end,
// BlockFreeBytes gives the block size minus 10.
void InitTermBlock(BlockBytes b, std::uint16_t depth) {
  std::fill(b.begin(), b.end(), std::uint8_t{0});
  SetBlockDepth(b, depth);
  SetKeyStart(b, b.size());
}

// The head is checked first because every later test reads head fields. Each key offset is then
// checked before its length byte is read.
bool ValidTermBlock(ConstBlockBytes b) {
  const std::size_t size = b.size();
  if (size < kBlockHeadSize || size > 0xFFFF) return false;
  const std::size_t n = BlockEntryCount(b);
  const std::size_t key_start = BlockKeyStart(b);
  if (BlockDepth(b) > 15) return false;
  if (key_start > size || kBlockHeadSize + kEntrySize * n > key_start) return false;
  // Keys of a damaged block may overlap; their sizes must still add up to no more than the key
  // area, or repacking them (a deletion, a split) would run over the entries.
  std::size_t key_bytes = 0;
  // Each key's length byte is read only after its offset has been shown to lie inside the block.
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t at = KeyOffset(b, i);
    if (at < key_start || at >= size) return false;
    std::size_t length = b[at];
    if (length < 2 || at + 1 + length > size) return false;
    key_bytes += 1 + length;
  }
  // Overlapping keys can pass every check above, and only this sum bounds them.
  return key_bytes <= size - key_start;
}

// The gap between the end of the entry array and the key area. For a 512-byte block with 3 entries
// and keys starting at 480, this is 480 - 10 - 18 = 452.
std::size_t BlockFreeBytes(ConstBlockBytes b) {
  return BlockKeyStart(b) - kBlockHeadSize - kEntrySize * BlockEntryCount(b);
}

// A new entry costs its key bytes plus one 6-byte entry.
bool KeyFits(ConstBlockBytes b, std::size_t key_size) {
  return BlockFreeBytes(b) >= key_size + kEntrySize;
}

// Nothing here checks room or order. The key goes just below the current key area, and the entries
// from `at` on move up one place; memmove is used because the source and destination overlap.
void InsertEntry(BlockBytes b, std::size_t at, std::string_view key, std::uint32_t value) {
  const std::size_t n = BlockEntryCount(b);
  const std::size_t key_start = BlockKeyStart(b) - key.size();
  std::memcpy(b.data() + key_start, key.data(), key.size());
  std::uint8_t* entries = b.data() + kBlockHeadSize;
  std::memmove(entries + kEntrySize * (at + 1), entries + kEntrySize * at, kEntrySize * (n - at));
  Store16(entries + kEntrySize * at, static_cast<std::uint16_t>(key_start));
  Store32(entries + kEntrySize * at + 2, value);
  SetEntryCount(b, n + 1);
  SetKeyStart(b, key_start);
}

// Removal rebuilds the block instead of closing the gap in place. The entries are copied out, the
// block is cleared while its depth, next and overflow links are kept, and the rest are reinserted
// in order, so the removed key's bytes are reclaimed.
void RemoveEntry(BlockBytes b, std::size_t at) {
  std::vector<std::uint8_t> storage;
  std::vector<BlockEntry> entries;
  // The copies must borrow `storage`, not the block, because InitTermBlock zeroes the block before
  // the keys are inserted again.
  CopyEntries(b, &storage, &entries);
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
  const std::uint16_t next = BlockNext(b);
  const std::uint16_t overflow = BlockOverflow(b);
  InitTermBlock(b, BlockDepth(b));
  SetBlockNext(b, next);
  SetBlockOverflow(b, overflow);
  for (std::size_t i = 0; i < entries.size(); ++i)
    InsertEntry(b, i, entries[i].Key, entries[i].Value);
}

void CopyEntries(ConstBlockBytes b, std::vector<std::uint8_t>* storage,
                 std::vector<BlockEntry>* entries) {
  const std::size_t n = BlockEntryCount(b);
  // The key area is copied whole so that the views stay valid however *storage is used later.
  const std::size_t key_start = BlockKeyStart(b);
  storage->assign(b.begin() + static_cast<std::ptrdiff_t>(key_start), b.end());
  entries->clear();
  entries->reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Offsets are rebased onto the copy. This relies on every key offset being at or past
    // key_start, which ValidTermBlock checked.
    std::size_t at = KeyOffset(b, i) - key_start;
    const char* key = reinterpret_cast<const char*>(storage->data() + at);
    entries->push_back(
        {std::string_view(key, std::size_t{storage->data()[at]} + 1), EntryValue(b, i)});
  }
}

}  // namespace search
