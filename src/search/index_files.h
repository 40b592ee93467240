// The word index of one database: the term file (header block, then data blocks of B bytes), the
// directory file (per table, 2^depth 16-bit block numbers) and the occurrence file, with the block
// cache, the per-table directories and cursors. A Database holds one Index while its index files
// are open.
//
// Term file header (block 0; numbers little-endian, on disk: never change):
//   0    2    block size B
//   2    16   eight 16-bit global depths, one per index table (0 to 15)
//   256  256  the character value table (format 9501 and later)
// A read-only index never writes any of its files.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "search/index_cache.h"
#include "search/occurrence_file.h"
#include "values/char_value_table.h"

namespace search {

struct Vocabulary;

inline constexpr int kMaxIndexTables = 8;
inline constexpr std::size_t kTermHeaderSize = 18;      // what FlushIndex rewrites
inline constexpr std::size_t kStoredTableOffset = 256;  // the character value table
// The header block must hold the character value table; B is never smaller.
inline constexpr std::uint16_t kMinBlockSize = 512;
inline constexpr std::uint16_t kMinSettingBlockSize = 4096;  // floor of the TermPageSize setting

enum class IndexMode {
  kNormal,    // reading and writing; other programs may only read
  kReadOnly,  // reading only; never writes
  kShared,    // reading and writing with other programs, under the index lock
};

// Where a cursor stands: the entry `Entry` of block `Block` (0: nowhere), found through directory
// entry `DirectoryIndex`.
struct IndexCursor {
  std::uint32_t DirectoryIndex = 0;
  std::uint16_t Block = 0;
  std::uint16_t Entry = 0;
};

struct IndexTable {
  std::uint16_t Depth = 0;               // global depth
  std::vector<std::uint16_t> Directory;  // 2^Depth block numbers
  IndexCursor Cursor;
};

// What happened to the structure since the index was opened, for tests and benchmarks.
struct IndexStats {
  std::uint64_t LocalSplits = 0;  // a block split without growing the directory
  std::uint64_t DirectoryDoublings = 0;
  std::uint64_t OverflowSplits = 0;  // a block at depth 15 given an overflow block
  std::uint64_t FailedInsertions = 0;
};

struct IndexPaths {
  std::string Term;
  std::string Directory;
  std::string Occurrence;
};

struct IndexOptions {
  IndexMode Mode = IndexMode::kNormal;
  std::uint16_t FormatVersion = 9501;  // decides the table count, list packing, stored table
  // The table that orders keys. From format 9501 on OpenIndex replaces it by the stored one.
  values::CharValueTable Values;
  // CreateIndex only: B; 0 takes the TermPageSize setting (never below 4096). An explicit size
  // must be at least kMinBlockSize.
  std::uint16_t BlockSize = 0;
};

struct Index {
  IndexPaths Paths;
  IndexMode Mode = IndexMode::kNormal;
  std::uint16_t FormatVersion = 9501;
  TermFile Terms;
  platform::File DirectoryFile;
  OccurrenceFile Occurrences;
  int TableCount = kMaxIndexTables;
  std::array<IndexTable, kMaxIndexTables> Tables;
  std::array<IndexCursor, kMaxIndexTables> SavedCursors;  // for an index browser's own moves
  bool DirectoryDirty = false;
  BlockCache Cache;
  values::CharValueTable Values;
  IndexStats Stats;
  // The vocabulary of suffix and infix searches (search/vocabulary.h): terms added since open,
  // whether its file may still stand beside the term file, and the one held in memory.
  std::uint64_t TermGeneration = 0;
  bool VocabularyFileMayExist = true;
  std::shared_ptr<const Vocabulary> Words;
};

// The three index file names of a database: its path with the extension replaced by those of
// messages 105 ("trm"), 115 ("dir") and 104 ("occ").
[[nodiscard]] IndexPaths IndexPathsFor(std::string_view database_path);

// Index tables of a database format: seven before 9308 (no integer table), else eight.
[[nodiscard]] int IndexTableCount(std::uint16_t format_version);

// Opens the three files, checks the header and the directory, and sets up kDefaultCacheSlots
// cache slots. On failure shows message 300 (a file that cannot be opened), 302 (a bad header, a
// directory of the wrong size or naming blocks outside the term file), and leaves *index
// closed.
[[nodiscard]] bool OpenIndex(const IndexPaths& paths, const IndexOptions& options, Index* index);

// Creates the three files: header with all depths 0 and the character value table, one empty
// block per table and a one-entry directory for each. The index is left open for reading and
// writing. On failure shows message 328 (cannot create) or 357 (cannot write) and leaves *index
// closed; files already created stay behind.
[[nodiscard]] bool CreateIndex(const IndexPaths& paths, const IndexOptions& options, Index* index);

// Unless read-only: writes the directory file when changed, every dirty cached block and the
// 18-byte header. False when a write failed (diagnostic code logged).
[[nodiscard]] bool FlushIndex(Index* index);

// FlushIndex (in shared mode also to the disk), then frees the cache and directories and closes
// the files. False when the flush failed; the index is closed either way.
bool CloseIndex(Index* index);

// Writes back dirty blocks and gives the cache `count` slots (at least kMinCacheSlots), and the
// occurrence file as many pages in proportion.
[[nodiscard]] bool SetCacheSlots(Index* index, int count);

[[nodiscard]] inline bool IsIndexOpen(const Index& index) {
  return platform::IsOpen(index.Terms.File);
}

}  // namespace search
