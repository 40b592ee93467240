/*
 * Keeps a fixed-size vector of free blocks in which an entry with Offset 0 is an empty slot.
 * Lookups and additions scan it in index order. Allocation empties every slot, and release leaves
 * no entries, which marks the list absent.
 */
#include "storage/free_space.h"

namespace storage {

void AllocateFreeSpace(FreeSpaceList* list) {
  list->Entries.assign(kFreeSpaceEntries, FreeSpaceEntry{});
}

void ReleaseFreeSpace(FreeSpaceList* list) {
  list->Entries.clear();
  // Frees the storage too, and leaves the vector empty so IsFreeSpaceAllocated answers false.
  list->Entries.shrink_to_fit();
}

// First fit, not best fit. Example: lengths 100, 50, 200 and a size of 60 give index 0. A released
// list gives kNone.
std::uint32_t FindFreeBlock(const FreeSpaceList& list, std::uint32_t size) {
  for (std::uint32_t i = 0; i < list.Entries.size(); ++i) {
    const FreeSpaceEntry& e = list.Entries[i];
    if (e.Offset != 0 && e.Length >= size) return i;
  }
  return kNone;
}

bool TakeFreeBlock(FreeSpaceList* list, std::uint32_t index, FreeSpaceEntry* entry) {
  if (index >= list->Entries.size() || list->Entries[index].Offset == 0) return false;
  *entry = list->Entries[index];
  // Resetting to Offset 0 makes the slot empty and reusable by AddFreeBlock.
  list->Entries[index] = FreeSpaceEntry{};
  return true;
}

bool AddFreeBlock(FreeSpaceList* list, std::uint32_t offset, std::uint32_t length) {
  // Offset 0 marks an empty entry, so such a block cannot be listed.
  if (offset == 0) return false;
  for (FreeSpaceEntry& e : list->Entries) {
    if (e.Offset == 0) {
      e = {offset, length};
      return true;
    }
  }
  return false;
}

bool AddFreeBlockKeepingLargest(FreeSpaceList* list, std::uint32_t offset, std::uint32_t length) {
  if (AddFreeBlock(list, offset, length)) return true;
  if (offset == 0 || list->Entries.empty()) return false;
  std::size_t smallest = 0;
  for (std::size_t i = 1; i < list->Entries.size(); ++i) {
    if (list->Entries[i].Length < list->Entries[smallest].Length) smallest = i;
  }
  // Strict comparisons keep the first of equal smallest entries and refuse a tie. Example: with a
  // smallest length of 40, a new 40-byte block is refused and a 41-byte block replaces it.
  if (list->Entries[smallest].Length >= length) return false;
  list->Entries[smallest] = {offset, length};
  return true;
}

std::uint32_t CountFreeBlocks(const FreeSpaceList& list) {
  std::uint32_t n = 0;
  for (const FreeSpaceEntry& e : list.Entries) n += e.Offset != 0 ? 1 : 0;
  return n;
}

}  // namespace storage
