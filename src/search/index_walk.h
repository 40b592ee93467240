// Helpers shared by the cursor operations, InsertKey and the checker: finding a key's block and
// position, and reaching blocks through the cache.
#pragma once

#include <cstdint>
#include <string_view>

#include "search/index_cursor.h"

namespace search {

// The block's slot in the cache, or -1 (diagnostic logged).
[[nodiscard]] int LoadTermBlock(Index* index, std::uint16_t block, int keep_slot);

// The comparison of a seek mode for a table: <0, 0 or >0 as `a` sorts before, with or after `b`.
[[nodiscard]] int CompareForSeek(const Index& index, int table, SeekMode mode, std::string_view a,
                                 std::string_view b);

// First entry of the block that does not sort before `key`: 0 to N.
[[nodiscard]] std::size_t LowerBound(const Index& index, int table, SeekMode mode,
                                     ConstBlockBytes block, std::string_view key);

struct KeyPlace {
  std::uint32_t DirectoryIndex = 0;
  std::uint16_t Block = 0;
  int Slot = -1;
};

// Steps 1 and 2 of a seek: the directory entry of the key's prefix code, then along the overflow
// chain while the block is empty or its last key sorts before `key`. False on a damaged chain or
// an unreadable block.
[[nodiscard]] bool LocateKey(Index* index, int table, std::string_view key, SeekMode mode,
                             KeyPlace* place);

[[nodiscard]] inline bool ValidTable(const Index& index, int table) {
  return IsIndexOpen(index) && table >= 0 && table < index.TableCount;
}

}  // namespace search
