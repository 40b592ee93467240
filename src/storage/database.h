// One open database: its files, header image, flags, offset table, free space, stopwords and
// character values. A Database is closed (flag kDbFailed) until CreateDatabase or OpenDatabase
// succeeds, and again after CloseDatabase or a failed step; while closed, every storage
// operation on it does nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file.h"
#include "storage/free_space.h"
#include "storage/header.h"
#include "storage/offset_table.h"
#include "search/char_values.h"
#include "search/hit_list.h"
#include "search/hit_list_stack.h"
#include "search/index_files.h"
#include "search/term_set.h"
#include "storage/record_model.h"
#include "values/char_value_table.h"

namespace search {
struct HitList;
}

namespace storage {

enum class OpenMode {
  kNormal,    // read and write; other programs may only read
  kReadOnly,  // read; other programs may read and write
  kShared,    // read and write; others may too (shared mode with its lock file)
};

// Bits of Database::Flags (held in memory, never stored).
inline constexpr std::uint16_t kDbReadOnly = 0x0001;  // opened so, or stopword mismatch
inline constexpr std::uint16_t kDbShared = 0x0002;
inline constexpr std::uint16_t kDbBatch = 0x0008;              // running over many records unseen
inline constexpr std::uint16_t kDbLocalDefsReadOnly = 0x0010;  // skip the definitions' change test
inline constexpr std::uint16_t kDbFailed = 0x8000;             // no file open any longer

struct Database {
  std::string Path;                   // of the tex file
  OpenMode Mode = OpenMode::kNormal;  // as asked at open, to reopen in the same mode
  std::uint16_t Flags = kDbFailed;
  TexHeader Header;  // read once at open, written back only at close in normal mode

  platform::File Tex;
  platform::File Rot;
  search::Index Index;  // the word index files (occ, trm, dir)
  platform::File Lock;  // the lock file of shared mode
  // Shared mode: how deeply the index lock is held (the index files are open while above 0), and
  // whether for writing (byte 0 of the lock file is locked).
  int IndexLockDepth = 0;
  bool IndexLockWriting = false;

  OffsetTable Offsets;
  FreeSpaceList FreeSpace;
  std::string StopwordText;  // verbatim stopword list; the stopword set is built from it
  search::TermSet Stopwords;  // hashes through CharValues: a Database never moves while open
  values::CharValueTable CharValues;
  search::FoldTable Fold;  // derived from CharValues; the phonetic code reads words through it
  search::HitList Hits;  // the current hit list; its hit words hash through CharValues
  search::HitListStack HitStack;  // earlier hit lists; emptied when the database closes
  std::uint32_t LocalDefinitionsChecksum = 0;  // taken at open, for the change test at close
  // The header's Normal Close word as found at open; a clean close writes it back over the
  // "open for writing" mark (OpenMarkSet while the mark stands in the file).
  std::uint16_t NormalCloseAtOpen = 0;
  bool OpenMarkSet = false;
  // Held by the tex, rot and index files of a database opened for writing: the mark is written
  // before the first change to any of them, so that an open that only reads (a search) writes
  // and flushes nothing.
  platform::WriteGate MarkGate;
  bool IndexDamageShown = false;  // the damaged index was reported; read-only since
  CurrentRecord Record;                        // the record shown; empty when none
  // The hit list the record operations step through and change; owned by the database window.
  search::HitList* HitList = nullptr;
};

[[nodiscard]] inline bool IsClosed(const Database& db) { return (db.Flags & kDbFailed) != 0; }
[[nodiscard]] inline bool IsReadOnly(const Database& db) { return (db.Flags & kDbReadOnly) != 0; }
[[nodiscard]] inline bool IsShared(const Database& db) { return (db.Flags & kDbShared) != 0; }
// How the files of a database are opened in each mode: a normal open keeps other programs to
// reading; read-only and shared opens let others read and write.
[[nodiscard]] inline platform::Access AccessFor(OpenMode mode) {
  return mode == OpenMode::kReadOnly ? platform::Access::kRead : platform::Access::kReadWrite;
}
[[nodiscard]] inline platform::Share ShareFor(OpenMode mode) {
  return mode == OpenMode::kNormal ? platform::Share::kRead : platform::Share::kAll;
}

// False when read-only, or when the database has a password and its header lacks kAllowChanges.
[[nodiscard]] bool ChangesAllowed(const Database& db);

}  // namespace storage
