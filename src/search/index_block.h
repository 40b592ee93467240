// Data blocks of the term file. A block of B bytes holds a 10-byte head (next block in key order,
// overflow block, entry count N, local depth, key-area start), then N 6-byte entries in ascending
// key order (16-bit key offset, 32-bit value), and the keys packed downwards from the end of the
// block as length byte and bytes. All numbers little-endian; the layout reaches the disk.
//
// Functions here take the block's bytes. Accessors other than ValidTermBlock assume a block that
// ValidTermBlock accepted: every block read from the file is checked once, as it enters the cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "search/index_bytes.h"

namespace search {

inline constexpr std::size_t kBlockHeadSize = 10;
inline constexpr std::size_t kEntrySize = 6;

struct BlockEntry {
  std::string_view Key;  // borrowed from the block (or another owner), length byte included
  std::uint32_t Value = 0;
};

using BlockBytes = std::span<std::uint8_t>;
using ConstBlockBytes = std::span<const std::uint8_t>;

[[nodiscard]] inline std::uint16_t BlockNext(ConstBlockBytes b) { return Load16(b.data()); }
[[nodiscard]] inline std::uint16_t BlockOverflow(ConstBlockBytes b) { return Load16(b.data() + 2); }
[[nodiscard]] inline std::uint16_t BlockEntryCount(ConstBlockBytes b) {
  return Load16(b.data() + 4);
}
[[nodiscard]] inline std::uint16_t BlockDepth(ConstBlockBytes b) { return Load16(b.data() + 6); }
[[nodiscard]] inline std::uint16_t BlockKeyStart(ConstBlockBytes b) { return Load16(b.data() + 8); }
inline void SetBlockNext(BlockBytes b, std::uint16_t n) { Store16(b.data(), n); }
inline void SetBlockOverflow(BlockBytes b, std::uint16_t n) { Store16(b.data() + 2, n); }
inline void SetBlockDepth(BlockBytes b, std::uint16_t d) { Store16(b.data() + 6, d); }

// The stored key of entry i, length byte included.
[[nodiscard]] std::string_view EntryKey(ConstBlockBytes b, std::size_t i);
[[nodiscard]] inline std::uint32_t EntryValue(ConstBlockBytes b, std::size_t i) {
  return Load32(b.data() + kBlockHeadSize + kEntrySize * i + 2);
}
inline void SetEntryValue(BlockBytes b, std::size_t i, std::uint32_t value) {
  Store32(b.data() + kBlockHeadSize + kEntrySize * i + 2, value);
}

// An empty block: all zero, key-area start at the block's end.
void InitTermBlock(BlockBytes b, std::uint16_t depth);

// True when the head and every entry lie inside the block: the entries end at or before the key
// area, the key area starts inside the block, every key offset is inside the key area, and every
// key (length byte and bytes, at least the two code bytes after the length) ends inside the
// block, and the keys together need no more room than the key area has. Key order is not checked
// here (that is CheckIndex's work).
[[nodiscard]] bool ValidTermBlock(ConstBlockBytes b);

// True when a key of `key_size` bytes (length byte included) fits as one more entry.
[[nodiscard]] bool KeyFits(ConstBlockBytes b, std::size_t key_size);
// Room left for entries and keys.
[[nodiscard]] std::size_t BlockFreeBytes(ConstBlockBytes b);

// Inserts an entry at position `at` (0 to N); the caller has checked KeyFits and the order.
void InsertEntry(BlockBytes b, std::size_t at, std::string_view key, std::uint32_t value);

// Removes entry `at` and packs the remaining keys against the end of the block again.
void RemoveEntry(BlockBytes b, std::size_t at);

// Copies every entry (keys into *storage, which the returned views borrow).
void CopyEntries(ConstBlockBytes b, std::vector<std::uint8_t>* storage,
                 std::vector<BlockEntry>* entries);

}  // namespace search
