// Seeks and walks over one index table.
#include "search/index_cursor.h"

#include "app/activity_log.h"
#include "search/index_diagnostics.h"
#include "search/index_keys.h"
#include "search/index_walk.h"

namespace search {

// The slot returned may be replaced by any later load that does not keep it, so callers reload a
// block rather than hold a slot across other loads.
int LoadTermBlock(Index* index, std::uint16_t block, int keep_slot) {
  return CachedBlock(&index->Cache, index->Terms, block, keep_slot);
}

// kFullKey compares whole keys with CompareKeys. Every other mode compares with CompareSameWord.
int CompareForSeek(const Index& index, int table, SeekMode mode, std::string_view a,
                   std::string_view b) {
  return mode == SeekMode::kFullKey ? CompareKeys(index.Values, table, a, b)
                                    : CompareSameWord(index.Values, table, a, b);
}

// Returns the first entry not sorting below `key`, or the entry count when all do. For keys a, c,
// e and seek d: middle 1 (c < d) sets low to 2, then middle 2 (e not below d) sets high to 2, so
// the result is 2.
std::size_t LowerBound(const Index& index, int table, SeekMode mode, ConstBlockBytes block,
                       std::string_view key) {
  std::size_t low = 0;
  std::size_t high = BlockEntryCount(block);
  while (low < high) {
    std::size_t middle = low + (high - low) / 2;
    if (CompareForSeek(index, table, mode, EntryKey(block, middle), key) < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

// The directory entry comes from the key's prefix code at the table's global depth. The chain is
// then followed to the first block whose last key sorts at or after `key`, or to its last block.
// The block found need not hold the key.
bool LocateKey(Index* index, int table, std::string_view key, SeekMode mode, KeyPlace* place) {
  const IndexTable& t = index->Tables[static_cast<std::size_t>(table)];
  KeyPlace found;
  found.DirectoryIndex = DirectoryIndex(PrefixCode(index->Values, table, key), t.Depth);
  found.Block = t.Directory[found.DirectoryIndex];
  found.Slot = LoadTermBlock(index, found.Block, -1);
  if (found.Slot < 0) return false;
  // A chain longer than the file has blocks runs in a circle.
  for (std::uint32_t steps = 0;; ++steps) {
    ConstBlockBytes bytes = SlotBytes(&index->Cache, found.Slot);
    const std::uint16_t overflow = BlockOverflow(bytes);
    const std::size_t n = BlockEntryCount(bytes);
    if (overflow == 0) break;
    // An empty block with an overflow link is passed over, since it has no last key to compare.
    if (n != 0 && CompareForSeek(*index, table, mode, EntryKey(bytes, n - 1), key) >= 0) break;
    // More steps than the file has blocks can only mean a cycle of overflow links.
    if (steps >= index->Terms.BlockCount) {
      app::LogDiagnostic(kDiagTermLinkDamaged, found.Block);
      return false;
    }
    found.Block = overflow;
    found.Slot = LoadTermBlock(index, found.Block, -1);
    if (found.Slot < 0) return false;
  }
  *place = found;
  return true;
}

namespace {

// Each table keeps its own cursor, so walks over different tables do not disturb each other.
IndexCursor& CursorOf(Index* index, int table) {
  return index->Tables[static_cast<std::size_t>(table)].Cursor;
}

// Callers that only move the cursor pass nullptr, as DeleteCurrent does.
void CopyOut(ConstBlockBytes bytes, std::size_t entry, IndexEntry* current) {
  if (current == nullptr) return;
  current->Key.assign(EntryKey(bytes, entry));
  current->Value = EntryValue(bytes, entry);
}

// Moves the cursor from `block` (entry 0) over empty blocks to the first entry there is, along
// overflow links first, else next links. `via_next` says how `block` was reached: a block reached
// through a next link begins a new directory run, whose index is taken from its first key.
int SettleFrom(Index* index, int table, std::uint16_t block, bool via_next, IndexEntry* current) {
  IndexCursor& cursor = CursorOf(index, table);
  for (std::uint32_t steps = 0; block != 0; ++steps) {
    // Reaching more blocks than the file holds means the links form a cycle.
    if (steps > index->Terms.BlockCount) {
      app::LogDiagnostic(kDiagTermLinkDamaged, block);
      return kIndexError;
    }
    int slot = LoadTermBlock(index, block, -1);
    if (slot < 0) return kIndexError;
    ConstBlockBytes bytes = SlotBytes(&index->Cache, slot);
    if (BlockEntryCount(bytes) > 0) {
      if (via_next) {
        const IndexTable& t = index->Tables[static_cast<std::size_t>(table)];
        // Overflow blocks stay in the current run. A block reached by a next link starts a new
        // run, whose directory index is taken from its first key's prefix code.
        cursor.DirectoryIndex =
            DirectoryIndex(PrefixCode(index->Values, table, EntryKey(bytes, 0)), t.Depth);
      }
      cursor.Block = block;
      cursor.Entry = 0;
      CopyOut(bytes, 0, current);
      return kIndexFound;
    }
    if (BlockOverflow(bytes) != 0) {
      block = BlockOverflow(bytes);
    } else {
      block = BlockNext(bytes);
      via_next = true;
    }
  }
  // The cursor is left as it was here; callers clear cursor.Block when they get kIndexEnd.
  return kIndexEnd;
}

// The block after `bytes` in key order: its overflow block, else its next block.
std::uint16_t Following(ConstBlockBytes bytes, bool* via_next) {
  *via_next = BlockOverflow(bytes) == 0;
  // The overflow link takes priority. via_next is true only when the block has no overflow block.
  return *via_next ? BlockNext(bytes) : BlockOverflow(bytes);
}

// The cursor's block, or -1 when the cursor stands nowhere or the block cannot be read.
int CursorSlot(Index* index, int table) {
  // Block 0 marks a cursor past the end or never placed. The block is loaded again because its
  // slot may have been replaced since the cursor was set.
  const IndexCursor& cursor = CursorOf(index, table);
  if (cursor.Block == 0) return -1;
  return LoadTermBlock(index, cursor.Block, -1);
}

}  // namespace

// kIndexFound leaves the cursor on the equal entry. kIndexNotFound leaves it on the first entry
// sorting after `key`. kIndexEnd clears it, since no entry sorts at or after the key.
int SeekKey(Index* index, int table, std::string_view key, SeekMode mode, IndexEntry* current) {
  if (!ValidTable(*index, table) || !IsStoredKey(key)) return kIndexError;
  KeyPlace place;
  if (!LocateKey(index, table, key, mode, &place)) return kIndexError;
  ConstBlockBytes bytes = SlotBytes(&index->Cache, place.Slot);
  const std::size_t at = LowerBound(*index, table, mode, bytes, key);
  IndexCursor& cursor = CursorOf(index, table);
  // This is set before any settling. SettleFrom overwrites it only when it crosses a next link
  // into another run.
  cursor.DirectoryIndex = place.DirectoryIndex;
  if (at < BlockEntryCount(bytes)) {
    cursor.Block = place.Block;
    cursor.Entry = static_cast<std::uint16_t>(at);
    CopyOut(bytes, at, current);
    return CompareForSeek(*index, table, mode, EntryKey(bytes, at), key) == 0 ? kIndexFound
                                                                              : kIndexNotFound;
  }
  // `key` sorts after every entry of the located block, so the nearest later entry lies in a
  // following block.
  bool via_next = false;
  std::uint16_t following = Following(bytes, &via_next);
  int result = SettleFrom(index, table, following, via_next, current);
  if (result == kIndexEnd) {
    cursor.Block = 0;
    return kIndexEnd;
  }
  // An entry found in a following block sorts after `key`, so the seek reports kIndexNotFound.
  // kIndexError passes through unchanged.
  return result == kIndexFound ? kIndexNotFound : result;
}

// The hint block is trusted only when it holds an equal key that is not its first entry. Any other
// outcome, such as a bad hint, a failed load or no match, falls back to a full SeekKey.
int SeekKeyNear(Index* index, int table, std::string_view key, SeekMode mode, std::uint16_t hint,
                IndexEntry* current) {
  if (hint != 0 && hint < index->Terms.BlockCount && ValidTable(*index, table) &&
      IsStoredKey(key)) {
    const int slot = LoadTermBlock(index, hint, -1);
    if (slot >= 0) {
      ConstBlockBytes bytes = SlotBytes(&index->Cache, slot);
      const std::size_t at = LowerBound(*index, table, mode, bytes, key);
      // The key before it in the same block sorts lower: no equal key lies in an earlier block.
      if (at > 0 && at < BlockEntryCount(bytes) &&
          CompareForSeek(*index, table, mode, EntryKey(bytes, at), key) == 0) {
        IndexCursor& cursor = CursorOf(index, table);
        const IndexTable& t = index->Tables[static_cast<std::size_t>(table)];
        // The run of the hint block is not known here, so the directory index comes from the key
        // itself.
        cursor.DirectoryIndex = DirectoryIndex(PrefixCode(index->Values, table, key), t.Depth);
        cursor.Block = hint;
        cursor.Entry = static_cast<std::uint16_t>(at);
        CopyOut(bytes, at, current);
        return kIndexFound;
      }
    }
  }
  return SeekKey(index, table, key, mode, current);
}

int SeekExact(Index* index, int table, std::string_view key, IndexEntry* current) {
  return SeekKey(index, table, key, SeekMode::kFullKey, current);
}

// The cursor is reset before settling. If the walk ends with no entry, the cursor is left at its
// default value.
int First(Index* index, int table, IndexEntry* current) {
  if (!ValidTable(*index, table)) return kIndexError;
  IndexTable& t = index->Tables[static_cast<std::size_t>(table)];
  t.Cursor = IndexCursor{};
  int result = SettleFrom(index, table, t.Directory[0], false, current);
  // An entry found in Directory[0]'s own block belongs to run 0. When it is found past a next
  // link, SettleFrom has already set the index.
  if (result == kIndexFound && t.Cursor.Block == t.Directory[0]) t.Cursor.DirectoryIndex = 0;
  return result;
}

// The directory is walked from its end. The chain of each run is followed along overflow links to
// its last non-empty block, and a chain with no entries moves the search to the run before it.
int Last(Index* index, int table, IndexEntry* current) {
  if (!ValidTable(*index, table)) return kIndexError;
  IndexTable& t = index->Tables[static_cast<std::size_t>(table)];
  t.Cursor = IndexCursor{};
  std::uint16_t previous_head = 0;
  for (std::size_t d = t.Directory.size(); d-- > 0;) {
    const std::uint16_t head = t.Directory[d];
    // Entries of one run are adjacent, so a repeated head is skipped. The index recorded is
    // therefore the highest directory entry of the run.
    if (head == previous_head) continue;
    previous_head = head;
    // The last non-empty block of the chain that begins here.
    std::uint16_t found = 0;
    std::uint16_t block = head;
    for (std::uint32_t steps = 0; block != 0; ++steps) {
      if (steps > index->Terms.BlockCount) {
        app::LogDiagnostic(kDiagTermLinkDamaged, block);
        return kIndexError;
      }
      int slot = LoadTermBlock(index, block, -1);
      if (slot < 0) return kIndexError;
      ConstBlockBytes bytes = SlotBytes(&index->Cache, slot);
      if (BlockEntryCount(bytes) > 0) found = block;
      block = BlockOverflow(bytes);
    }
    if (found == 0) continue;
    // The block is loaded again because the later loads of the chain walk may have replaced its
    // slot.
    int slot = LoadTermBlock(index, found, -1);
    if (slot < 0) return kIndexError;
    ConstBlockBytes bytes = SlotBytes(&index->Cache, slot);
    const std::size_t last = BlockEntryCount(bytes) - 1u;
    t.Cursor = IndexCursor{static_cast<std::uint32_t>(d), found, static_cast<std::uint16_t>(last)};
    CopyOut(bytes, last, current);
    return kIndexFound;
  }
  return kIndexEnd;
}

// After kIndexEnd the cursor's block is 0, so further calls keep returning kIndexEnd until a seek
// or First places the cursor again.
int Next(Index* index, int table, IndexEntry* current) {
  if (!ValidTable(*index, table)) return kIndexError;
  IndexCursor& cursor = CursorOf(index, table);
  if (cursor.Block == 0) return kIndexEnd;
  int slot = CursorSlot(index, table);
  if (slot < 0) return kIndexError;
  ConstBlockBytes bytes = SlotBytes(&index->Cache, slot);
  const std::size_t next = std::size_t{cursor.Entry} + 1;
  if (next < BlockEntryCount(bytes)) {
    cursor.Entry = static_cast<std::uint16_t>(next);
    CopyOut(bytes, next, current);
    return kIndexFound;
  }
  bool via_next = false;
  std::uint16_t following = Following(bytes, &via_next);
  int result = SettleFrom(index, table, following, via_next, current);
  if (result == kIndexEnd) cursor.Block = 0;
  return result;
}

int ReadCurrent(Index* index, int table, IndexEntry* current) {
  if (!ValidTable(*index, table)) return kIndexError;
  if (CursorOf(index, table).Block == 0) return kIndexEnd;
  int slot = CursorSlot(index, table);
  if (slot < 0) return kIndexError;
  ConstBlockBytes bytes = SlotBytes(&index->Cache, slot);
  const std::size_t entry = CursorOf(index, table).Entry;
  // An entry position past the count yields kIndexEnd, even though the cursor still names a block.
  if (entry >= BlockEntryCount(bytes)) return kIndexEnd;
  CopyOut(bytes, entry, current);
  return kIndexFound;
}

// Only the value changes, so key order and block layout are untouched. The block is marked dirty
// so the cache writes it back.
int SetCurrentValue(Index* index, int table, std::uint32_t value) {
  if (!ValidTable(*index, table) || index->Terms.ReadOnly) return kIndexError;
  if (CursorOf(index, table).Block == 0) return kIndexEnd;
  int slot = CursorSlot(index, table);
  if (slot < 0) return kIndexError;
  BlockBytes bytes = SlotBytes(&index->Cache, slot);
  const std::size_t entry = CursorOf(index, table).Entry;
  if (entry >= BlockEntryCount(bytes)) return kIndexEnd;
  SetEntryValue(bytes, entry, value);
  MarkDirty(&index->Cache, slot);
  return kIndexFound;
}

int DeleteCurrent(Index* index, int table) {
  if (!ValidTable(*index, table) || index->Terms.ReadOnly) return kIndexError;
  IndexCursor& cursor = CursorOf(index, table);
  if (cursor.Block == 0) return kIndexEnd;
  int slot = CursorSlot(index, table);
  if (slot < 0) return kIndexError;
  BlockBytes bytes = SlotBytes(&index->Cache, slot);
  if (cursor.Entry >= BlockEntryCount(bytes)) return kIndexEnd;
  // After removal, the same entry position names the entry that followed the deleted one, if the
  // block has one.
  RemoveEntry(bytes, cursor.Entry);
  MarkDirty(&index->Cache, slot);
  if (cursor.Entry < BlockEntryCount(bytes)) return kIndexFound;
  bool via_next = false;
  std::uint16_t following = Following(bytes, &via_next);
  int result = SettleFrom(index, table, following, via_next, nullptr);
  if (result == kIndexEnd) cursor.Block = 0;
  // The deletion itself succeeded whatever lies after it.
  return kIndexFound;
}

// A cursor holds a directory index, block number and entry position only. Restoring it returns to
// the same position, not to the same key.
void SaveCursors(Index* index) {
  for (int t = 0; t < kMaxIndexTables; ++t) {
    index->SavedCursors[static_cast<std::size_t>(t)] =
        index->Tables[static_cast<std::size_t>(t)].Cursor;
  }
}

// Every table slot is restored, not only the tables in use.
void RestoreCursors(Index* index) {
  for (int t = 0; t < kMaxIndexTables; ++t) {
    index->Tables[static_cast<std::size_t>(t)].Cursor =
        index->SavedCursors[static_cast<std::size_t>(t)];
  }
}

}  // namespace search
