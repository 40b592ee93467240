// The record offset table (rot file): entry n, at byte 4n, holds the tex-file offset of record
// n, little-endian; 0 means the number is free. In normal mode the table is held in memory in
// blocks of 1024 entries, each read from the file the first time one of its entries is needed (a
// search that shows a few records reads their blocks, not a table that grows with the database);
// each change is also written to the file at once (a crash must lose no saved record) and, when
// any changed, the blocks read or made are written back whole at close. Read-only and
// shared databases go to the file for every lookup and change (shared mode flushes each change so
// other users see it).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/file.h"
#include "storage/limits.h"

namespace storage {

struct Database;

struct OffsetTable {
  bool Direct = false;  // every access goes to the rot file
  // Held in memory: block k = entries 1024k...; an empty block is not read from the file yet.
  mutable std::vector<std::vector<std::uint32_t>> Blocks;
  std::uint32_t FreeHint = 0;  // held in memory: every entry below this number is not 0
  // Held in memory: the blocks are the file's bytes exactly (whole blocks, nothing changed since
  // they were read or written back), so the write-back at close has nothing to write.
  bool SameAsFile = false;
  mutable bool ReadFailed = false;  // a block could not be read: told once
};

// The offset of record `number`; kNone for a free number, a number beyond the table, a short
// read, or a closed database.
[[nodiscard]] std::uint32_t LookupRecordOffset(const Database& db, std::uint32_t number);
// Held in memory, fails when the number's block is not allocated.
[[nodiscard]] bool SetRecordOffset(Database* db, std::uint32_t number, std::uint32_t offset);
[[nodiscard]] bool ClearRecordNumber(Database* db, std::uint32_t number);
// Stores `offset` (not 0) in the first free entry and returns its number; kNone when the table
// is full (1000 blocks in memory; a direct table longer than 4,096,000 bytes) or a write fails.
[[nodiscard]] std::uint32_t AllocateRecordNumber(Database* db, std::uint32_t offset);
// Entries that are not 0.
[[nodiscard]] std::uint32_t CountRecords(const Database& db);
// Every number whose entry is not 0, ascending: the "all records" hit list.
[[nodiscard]] std::vector<std::uint32_t> ListRecordNumbers(const Database& db);
// From the rot file itself: the first number after `number` whose entry is neither 0 nor all
// ones, with its offset; kNone as `number` starts before record 0. Returns kNone at the end.
[[nodiscard]] std::uint32_t NextRecordNumber(const platform::File& rot, std::uint32_t number,
                                             std::uint32_t* offset);
// Zeroes the first `byte_count` bytes of the rot file and reloads the blocks held in memory.
[[nodiscard]] bool ResetOffsetTable(Database* db, std::uint64_t byte_count);

// The rot file of the database's set, opened in its mode. Create: message 328; open: message
// 300. Close writes the blocks held in memory back first (disk full: message 329, Retry writes
// the block again, Cancel abandons the rest); false when not every block was written.
[[nodiscard]] bool CreateOffsetTable(Database* db);
[[nodiscard]] bool OpenOffsetTable(Database* db);
bool CloseOffsetTable(Database* db);
// Writes the blocks held in memory back to the rot file from offset 0, as CloseOffsetTable does,
// and keeps the file open.
[[nodiscard]] bool WriteBackOffsetTable(Database* db);

}  // namespace storage
