// The term file's block cache: a few slots, each holding one block's bytes, its number (0: the
// slot is empty; block 0 is the header and never cached) and a dirty flag. A block enters a slot
// only after ValidTermBlock accepted it, so the cursor code may trust every cached block's
// layout. Replacement is random: no usage order is kept.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/file.h"
#include "search/index_block.h"

namespace search {

inline constexpr int kDefaultCacheSlots = 5;
// A split holds the old and the new block at once.
inline constexpr int kMinCacheSlots = 2;
// Block numbers are 16-bit; a new block is refused once the file holds this many.
inline constexpr std::uint32_t kMaxTermBlocks = 65535;

struct TermFile {
  platform::File File;
  std::uint16_t BlockSize = 0;
  std::uint32_t BlockCount = 0;  // whole blocks in the file, the header block included
  bool ReadOnly = false;
};

struct CacheSlot {
  std::uint16_t Block = 0;
  bool Dirty = false;
  std::vector<std::uint8_t> Bytes;
};

struct BlockCache {
  // A slot's bytes are allocated when it is first used: an import asks for a thousand slots
  // however small its file.
  std::vector<CacheSlot> Slots;
  std::uint16_t BlockSize = 0;
  // Slots fill in order after a reset; those from here on have never held a block. A slot that
  // empties later (a failed read) is only taken again by replacement.
  std::size_t NeverUsed = 0;
  // The slot of each cached block by block number, -1 when not cached: an import runs with a
  // thousand slots, and searching them one by one for every lookup cost a fifth of its time.
  std::vector<std::int32_t> SlotOf;
  std::uint64_t Reads = 0;  // blocks read from the file, for the benchmarks
};

// Empties the cache (dropping whatever it held) and gives it `count` slots (at least
// kMinCacheSlots) of `block_size` bytes.
void ResetCache(BlockCache* cache, int count, std::uint16_t block_size);

// The slot holding block `number`, reading it when it is not cached. `keep_slot` (or -1) is
// never chosen for replacement. -1 when the number is outside the file, the read fails, a dirty
// block could not be written back first, or the block is damaged (diagnostic codes logged).
[[nodiscard]] int CachedBlock(BlockCache* cache, const TermFile& file, std::uint16_t number,
                              int keep_slot);

// Appends an empty block of local depth `depth` to the file and gives it a slot other than
// `keep_slot`; *number receives its number. -1 when the file already holds kMaxTermBlocks blocks,
// the disk is full and the user cancels, or a write fails.
[[nodiscard]] int NewTermBlock(BlockCache* cache, TermFile* file, std::uint16_t depth,
                               int keep_slot, std::uint16_t* number);

inline void MarkDirty(BlockCache* cache, int slot) {
  cache->Slots[static_cast<std::size_t>(slot)].Dirty = true;
}
[[nodiscard]] inline BlockBytes SlotBytes(BlockCache* cache, int slot) {
  return cache->Slots[static_cast<std::size_t>(slot)].Bytes;
}

// Writes every dirty block; false when one could not be written (it stays dirty).
[[nodiscard]] bool WriteBackCache(BlockCache* cache, const TermFile& file);

}  // namespace search
