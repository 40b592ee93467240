// Term block cache with random replacement.
#include "search/index_cache.h"

#include <algorithm>

#include "app/activity_log.h"
#include "platform/system.h"
#include "search/index_damage.h"
#include "search/index_diagnostics.h"
#include "search/index_disk_full.h"

namespace search {
namespace {

std::uint64_t BlockOffset(const TermFile& file, std::uint16_t number) {
  return std::uint64_t{number} * file.BlockSize;
}

bool WriteSlot(CacheSlot* slot, const TermFile& file) {
  if (!slot->Dirty) return true;
  if (file.ReadOnly || !platform::WriteAt(file.File, BlockOffset(file, slot->Block), slot->Bytes)) {
    app::LogDiagnostic(kDiagTermBlockWrite, slot->Block);
    return false;
  }
  slot->Dirty = false;
  return true;
}

// A slot never used since the reset, else a random one other than keep_slot, written back when
// dirty; -1 when that write fails.
int FreeSlot(BlockCache* cache, const TermFile& file, int keep_slot) {
  const int count = static_cast<int>(cache->Slots.size());
  if (cache->NeverUsed < cache->Slots.size()) {
    CacheSlot& slot = cache->Slots[cache->NeverUsed];
    slot.Bytes.assign(cache->BlockSize, 0);
    return static_cast<int>(cache->NeverUsed++);
  }
  int chosen =
      static_cast<int>((platform::TickCount() & 0xFFFF) % static_cast<std::uint32_t>(count));
  if (chosen == keep_slot) chosen = (chosen + 1) % count;
  CacheSlot& slot = cache->Slots[static_cast<std::size_t>(chosen)];
  if (!WriteSlot(&slot, file)) return -1;
  if (slot.Block < cache->SlotOf.size()) cache->SlotOf[slot.Block] = -1;
  slot.Block = 0;
  return chosen;
}

void NoteSlot(BlockCache* cache, std::uint16_t number, int index) {
  if (cache->SlotOf.size() <= number) {
    cache->SlotOf.resize(std::min<std::size_t>(std::size_t{number} * 2 + 64, kMaxTermBlocks + 1),
                         -1);
  }
  cache->SlotOf[number] = index;
}

}  // namespace

void ResetCache(BlockCache* cache, int count, std::uint16_t block_size) {
  cache->Slots.assign(static_cast<std::size_t>(std::max(count, kMinCacheSlots)), CacheSlot{});
  cache->BlockSize = block_size;
  cache->NeverUsed = 0;
  // Grown as blocks are cached: a search opens, reads a few blocks and ends, and a table for
  // every possible block number cleared at each open was a noticeable part of its time.
  cache->SlotOf.clear();
}

int CachedBlock(BlockCache* cache, const TermFile& file, std::uint16_t number, int keep_slot) {
  if (number != 0 && number < cache->SlotOf.size() && cache->SlotOf[number] >= 0) {
    return cache->SlotOf[number];
  }
  if (number == 0 || number >= file.BlockCount) {
    app::LogDiagnostic(kDiagTermLinkDamaged, number);
    NoteIndexDamage(file.File);
    return -1;
  }
  int index = FreeSlot(cache, file, keep_slot);
  if (index < 0) return -1;
  CacheSlot& slot = cache->Slots[static_cast<std::size_t>(index)];
  if (!platform::ReadExactAt(file.File, BlockOffset(file, number), slot.Bytes)) {
    app::LogDiagnostic(kDiagTermBlockRead, number);
    return -1;
  }
  ++cache->Reads;
  if (!ValidTermBlock(slot.Bytes)) {
    app::LogDiagnostic(kDiagTermBlockDamaged, number);
    NoteIndexDamage(file.File);
    return -1;
  }
  slot.Block = number;
  slot.Dirty = false;
  NoteSlot(cache, number, index);
  return index;
}

int NewTermBlock(BlockCache* cache, TermFile* file, std::uint16_t depth, int keep_slot,
                 std::uint16_t* number) {
  if (file->ReadOnly) return -1;
  if (file->BlockCount >= kMaxTermBlocks) {
    app::LogDiagnostic(kDiagTermFileFull);
    return -1;
  }
  const auto block = static_cast<std::uint16_t>(file->BlockCount);
  int index = FreeSlot(cache, *file, keep_slot);
  if (index < 0) return -1;
  CacheSlot& slot = cache->Slots[static_cast<std::size_t>(index)];
  InitTermBlock(slot.Bytes, depth);
  // The block is written at once, not only extended, so that a full disk shows here, where the
  // user can still be asked, rather than at a later write-back.
  while (!platform::WriteAt(file->File, BlockOffset(*file, block), slot.Bytes)) {
    (void)platform::SetFileSize(file->File, BlockOffset(*file, block));
    if (!AskRetryDiskFull()) {
      app::LogDiagnostic(kDiagTermBlockWrite, block);
      return -1;
    }
  }
  file->BlockCount += 1;
  slot.Block = block;
  slot.Dirty = true;
  NoteSlot(cache, block, index);
  *number = block;
  return index;
}

bool WriteBackCache(BlockCache* cache, const TermFile& file) {
  bool ok = true;
  for (CacheSlot& slot : cache->Slots) {
    if (slot.Block != 0 && !WriteSlot(&slot, file)) ok = false;
  }
  return ok;
}

}  // namespace search
