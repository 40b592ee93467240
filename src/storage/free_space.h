// The free-space list: blocks of the tex file given up by deleted or moved records, reused first
// fit. It lives only in memory (never stored) and holds at most 512 blocks; it does not exist
// for a read-only database.
#pragma once

#include <cstdint>
#include <vector>

#include "storage/limits.h"

namespace storage {

struct FreeSpaceEntry {
  std::uint32_t Offset = 0;  // 0: the entry is empty (offset 0 is the header, never a block)
  std::uint32_t Length = 0;  // block length, free bit cleared
};

struct FreeSpaceList {
  std::vector<FreeSpaceEntry> Entries;  // kFreeSpaceEntries when allocated, else empty
};

[[nodiscard]] inline bool IsFreeSpaceAllocated(const FreeSpaceList& list) {
  return !list.Entries.empty();
}
// Makes the list exist and empties it.
void AllocateFreeSpace(FreeSpaceList* list);
void ReleaseFreeSpace(FreeSpaceList* list);

// The first entry, in index order, whose block holds `size` bytes; kNone when none does.
[[nodiscard]] std::uint32_t FindFreeBlock(const FreeSpaceList& list, std::uint32_t size);
// Empties entry `index` and gives its block; false (entry unchanged) when it is empty or out of
// range.
[[nodiscard]] bool TakeFreeBlock(FreeSpaceList* list, std::uint32_t index, FreeSpaceEntry* entry);
// Lists a block in the first empty entry; false when the list is full or absent (the block is
// then lost until the next scan).
[[nodiscard]] bool AddFreeBlock(FreeSpaceList* list, std::uint32_t offset, std::uint32_t length);
// As AddFreeBlock, but a full list gives up its smallest block (the first such) when the new one
// is larger, so that the list keeps the largest blocks. False when the new block is not listed.
[[nodiscard]] bool AddFreeBlockKeepingLargest(FreeSpaceList* list, std::uint32_t offset,
                                              std::uint32_t length);
[[nodiscard]] std::uint32_t CountFreeBlocks(const FreeSpaceList& list);

}  // namespace storage
