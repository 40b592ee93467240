// InsertKey and the three ways a full block is split:
//  - local split (local depth L < global depth G): the upper half of the directory run that names
//    the block is given to a new block, linked after it in key order; entries are re-filed by the
//    next bit of their prefix code;
//  - directory doubling (L = G < 15): the directory doubles, then a local split;
//  - overflow (L = G = 15): no prefix bit is left, so the block gets an overflow block holding its
//    upper entries. Entries of one word never straddle two blocks, so that a same-word seek finds
//    every code of a word in one block.
#include <vector>

#include "app/activity_log.h"
#include "search/index_cursor.h"
#include "search/index_damage.h"
#include "search/index_diagnostics.h"
#include "search/index_keys.h"
#include "search/index_walk.h"
#include "search/vocabulary.h"

namespace search {
namespace {

// A split never needs more rounds than the depths it can climb plus a few overflow splits; the
// bound only guards against a damaged structure.
constexpr int kMaxSplitRounds = 64;

void Refill(BlockBytes bytes, const std::vector<BlockEntry>& entries, std::size_t begin,
            std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) {
    InsertEntry(bytes, BlockEntryCount(bytes), entries[i].Key, entries[i].Value);
  }
}

void DoubleDirectory(Index* index, IndexTable* t) {
  std::vector<std::uint16_t> doubled(t->Directory.size() * 2);
  for (std::size_t i = 0; i < t->Directory.size(); ++i) {
    doubled[2 * i] = t->Directory[i];
    doubled[2 * i + 1] = t->Directory[i];
  }
  t->Directory = std::move(doubled);
  t->Depth = static_cast<std::uint16_t>(t->Depth + 1);
  index->DirectoryDirty = true;
  index->Stats.DirectoryDoublings += 1;
}

// Splits block `block` (in `slot`, local depth below the global depth) on the next prefix bit.
// *target receives the block that now takes `key`.
bool LocalSplit(Index* index, int table, std::string_view key, std::uint16_t block, int slot,
                std::uint16_t* target) {
  IndexTable& t = index->Tables[static_cast<std::size_t>(table)];
  BlockBytes old_bytes = SlotBytes(&index->Cache, slot);
  const int depth = BlockDepth(old_bytes);
  const std::uint32_t run = 1u << (t.Depth - depth);
  const std::uint32_t start =
      DirectoryIndex(PrefixCode(index->Values, table, key), t.Depth) & ~(run - 1);
  for (std::uint32_t i = start; i < start + run; ++i) {
    if (t.Directory[i] != block) {
      app::LogDiagnostic(kDiagDirectoryDamaged, block);
      NoteIndexDamage(index->Terms.File);
      return false;
    }
  }
  const auto new_depth = static_cast<std::uint16_t>(depth + 1);
  std::uint16_t new_block = 0;
  int new_slot = NewTermBlock(&index->Cache, &index->Terms, new_depth, slot, &new_block);
  if (new_slot < 0) return false;
  old_bytes = SlotBytes(&index->Cache, slot);
  BlockBytes new_bytes = SlotBytes(&index->Cache, new_slot);

  std::vector<std::uint8_t> storage;
  std::vector<BlockEntry> entries;
  CopyEntries(old_bytes, &storage, &entries);
  const std::uint16_t old_next = BlockNext(old_bytes);
  InitTermBlock(old_bytes, new_depth);
  SetBlockNext(old_bytes, new_block);
  SetBlockNext(new_bytes, old_next);
  for (const BlockEntry& entry : entries) {
    const std::uint32_t bit =
        DirectoryIndex(PrefixCode(index->Values, table, entry.Key), new_depth) & 1u;
    BlockBytes into = bit ? new_bytes : old_bytes;
    InsertEntry(into, BlockEntryCount(into), entry.Key, entry.Value);
  }
  for (std::uint32_t i = start + run / 2; i < start + run; ++i) t.Directory[i] = new_block;
  index->DirectoryDirty = true;
  MarkDirty(&index->Cache, slot);
  MarkDirty(&index->Cache, new_slot);
  index->Stats.LocalSplits += 1;
  *target = t.Directory[DirectoryIndex(PrefixCode(index->Values, table, key), t.Depth)];
  return true;
}

// The split point of a block at depth 15: the boundary between two different words nearest the
// middle, looking downwards first. When the block holds one word only, `key` (of another word)
// may still get a block of its own: an empty new block after it, or the old block emptied before
// it. -1 when no split keeps every word within one block.
int OverflowSplitPoint(const Index& index, int table, const std::vector<BlockEntry>& entries,
                       std::string_view key) {
  const int n = static_cast<int>(entries.size());
  auto boundary = [&](int at) {
    return CompareSameWord(index.Values, table, entries[static_cast<std::size_t>(at) - 1].Key,
                           entries[static_cast<std::size_t>(at)].Key) != 0;
  };
  for (int at = n / 2; at > 0; --at) {
    if (boundary(at)) return at;
  }
  for (int at = n / 2 + 1; at < n; ++at) {
    if (boundary(at)) return at;
  }
  if (n == 0) return -1;
  const int against_last = CompareSameWord(index.Values, table, key, entries.back().Key);
  if (against_last > 0) return n;
  const int against_first = CompareSameWord(index.Values, table, key, entries.front().Key);
  if (against_first < 0) return 0;
  return -1;
}

bool OverflowSplit(Index* index, int table, std::string_view key, int slot, std::uint16_t block,
                   std::uint16_t* target) {
  std::vector<std::uint8_t> storage;
  std::vector<BlockEntry> entries;
  CopyEntries(SlotBytes(&index->Cache, slot), &storage, &entries);
  const int split = OverflowSplitPoint(*index, table, entries, key);
  if (split < 0) {
    app::LogDiagnostic(kDiagWordFillsBlock, block);
    return false;
  }
  std::uint16_t new_block = 0;
  int new_slot = NewTermBlock(&index->Cache, &index->Terms, kMaxDepth, slot, &new_block);
  if (new_slot < 0) return false;
  BlockBytes old_bytes = SlotBytes(&index->Cache, slot);
  BlockBytes new_bytes = SlotBytes(&index->Cache, new_slot);
  SetBlockOverflow(new_bytes, BlockOverflow(old_bytes));
  SetBlockNext(new_bytes, BlockNext(old_bytes));
  InitTermBlock(old_bytes, kMaxDepth);
  SetBlockOverflow(old_bytes, new_block);
  Refill(old_bytes, entries, 0, static_cast<std::size_t>(split));
  Refill(new_bytes, entries, static_cast<std::size_t>(split), entries.size());
  MarkDirty(&index->Cache, slot);
  MarkDirty(&index->Cache, new_slot);
  index->Stats.OverflowSplits += 1;
  const bool to_new = BlockEntryCount(new_bytes) == 0 ||
                      CompareKeys(index->Values, table, key, EntryKey(new_bytes, 0)) > 0;
  *target = to_new ? new_block : block;
  return true;
}

}  // namespace

int InsertKey(Index* index, int table, std::string_view key, std::uint32_t value) {
  if (!ValidTable(*index, table) || index->Terms.ReadOnly || !IsStoredKey(key)) return kIndexError;
  // A key must fit an empty block, or no split could ever make room for it.
  if (kBlockHeadSize + kEntrySize + key.size() > index->Terms.BlockSize) return kIndexError;
  KeyPlace place;
  if (!LocateKey(index, table, key, SeekMode::kFullKey, &place)) return kIndexError;
  IndexTable& t = index->Tables[static_cast<std::size_t>(table)];
  std::uint16_t block = place.Block;
  int slot = place.Slot;
  for (int round = 0; round < kMaxSplitRounds; ++round) {
    BlockBytes bytes = SlotBytes(&index->Cache, slot);
    const std::size_t at = LowerBound(*index, table, SeekMode::kFullKey, bytes, key);
    if (at < BlockEntryCount(bytes) &&
        CompareKeys(index->Values, table, EntryKey(bytes, at), key) == 0) {
      return kIndexDuplicate;
    }
    if (KeyFits(bytes, key.size())) {
      InsertEntry(bytes, at, key, value);
      MarkDirty(&index->Cache, slot);
      NoteTermAdded(index);
      t.Cursor = IndexCursor{DirectoryIndex(PrefixCode(index->Values, table, key), t.Depth), block,
                             static_cast<std::uint16_t>(at)};
      return kIndexFound;
    }
    const int depth = BlockDepth(bytes);
    bool split = false;
    if (depth > t.Depth) {
      app::LogDiagnostic(kDiagDirectoryDamaged, block);
      NoteIndexDamage(index->Terms.File);
    } else if (depth == kMaxDepth) {
      split = OverflowSplit(index, table, key, slot, block, &block);
    } else {
      if (depth == t.Depth) DoubleDirectory(index, &t);
      split = LocalSplit(index, table, key, block, slot, &block);
    }
    if (!split) break;
    slot = LoadTermBlock(index, block, -1);
    if (slot < 0) break;
  }
  index->Stats.FailedInsertions += 1;
  app::LogDiagnostic(kDiagTermNotIndexed);
  return kIndexError;
}

}  // namespace search
