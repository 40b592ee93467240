// Cursor operations on one index table. Each table of an Index has one cursor; these functions
// move it and hand back the key and value it stands on. Results: kIndexFound (1) on success,
// kIndexEnd at the end of the table, kIndexNotFound when a seek found no equal key (the cursor
// then stands at the next greater key), kIndexError on a damaged or unreadable block, a read-only
// index asked to write, or a malformed key or table number.
//
// Keys are in the stored form of the term file (index_keys.h): length byte, body, code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "search/index_files.h"

namespace search {

inline constexpr int kIndexFound = 1;
inline constexpr int kIndexError = -1;
inline constexpr int kIndexDuplicate = -2;  // InsertKey: an equal key is already there
inline constexpr int kIndexEnd = -3;
inline constexpr int kIndexNotFound = -4;

// The comparison of a seek: the same-word test (code ignored), or the full key order.
enum class SeekMode { kSameWord, kFullKey };

// What the cursor stands on; the key is copied out of the block.
struct IndexEntry {
  std::string Key;
  std::uint32_t Value = 0;
};

// Each `current` may be nullptr; it is written only when the result is kIndexFound, or
// kIndexNotFound with a greater key to stand on.
[[nodiscard]] int SeekKey(Index* index, int table, std::string_view key, SeekMode mode,
                          IndexEntry* current);
// SeekKey that looks first in block `hint` (one where the key was seen before; 0 for none): when
// that block holds a key equal to `key` after its first entry, the cursor stands on the first of
// them with no walk from the directory and no read of other blocks. Many words sought in key
// order then read each block once. A hint that does not hold costs the ordinary seek as well.
[[nodiscard]] int SeekKeyNear(Index* index, int table, std::string_view key, SeekMode mode,
                              std::uint16_t hint, IndexEntry* current);
[[nodiscard]] int SeekExact(Index* index, int table, std::string_view key, IndexEntry* current);
[[nodiscard]] int First(Index* index, int table, IndexEntry* current);
[[nodiscard]] int Last(Index* index, int table, IndexEntry* current);
[[nodiscard]] int Next(Index* index, int table, IndexEntry* current);
[[nodiscard]] int ReadCurrent(Index* index, int table, IndexEntry* current);
[[nodiscard]] int SetCurrentValue(Index* index, int table, std::uint32_t value);
// Removes the entry under the cursor; the cursor then stands on the entry that followed it.
// Blocks are never merged or freed and the directory never shrinks.
[[nodiscard]] int DeleteCurrent(Index* index, int table);

// Inserts a key that is not yet in the table, splitting blocks as needed (a local split, a
// doubling of the directory, or an overflow block at depth 15). kIndexDuplicate when an equal key
// is present; kIndexError when the term file holds 65,535 blocks, a block at depth 15 holds one
// word only under different codes, or the key is too long for a block. On success the cursor
// stands on the new key.
[[nodiscard]] int InsertKey(Index* index, int table, std::string_view key, std::uint32_t value);

// Stores and restores every table's cursor around an index browser's own moves.
void SaveCursors(Index* index);
void RestoreCursors(Index* index);

}  // namespace search
