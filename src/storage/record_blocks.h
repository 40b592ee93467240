// Block operations on the records of the current database: placing a record (first fit in the
// free-space list, else at the end of the tex file), rewriting in place or moving, freeing and
// restoring blocks, and rebuilding the free-space list by a scan. In shared mode every write is
// flushed at once so that other users read it.
#pragma once

#include <cstdint>

#include "storage/limits.h"
#include "storage/record_codec.h"

namespace storage {

struct Database;

// Writes a new record and returns its offset (kNone on failure). It takes the first listed free
// block that holds it (keeping the whole block), else goes to the end of the file; a full disk
// there cuts the file back and asks message 329 (Retry, Cancel). No record number is given.
[[nodiscard]] std::uint32_t WriteNewRecord(Database* db, const StoredRecord& record);
// Rewrites record `number`: in place when its block holds the new bytes (the block length
// stays), otherwise at a new place, after which the old block is freed and listed (dropped when
// the list is full). Message 317 when the stored header is damaged; diagnostic 3 when the
// number is free, 4 when the offset table refuses the new offset.
[[nodiscard]] bool RewriteRecord(Database* db, std::uint32_t number, const StoredRecord& record);
// Frees record `number`: its entry is cleared, its block marked free and listed (a full list
// gives up its smallest block when this one is larger). Diagnostic 5 when the number is free;
// message 317 on a damaged header.
[[nodiscard]] bool DeleteRecord(Database* db, std::uint32_t number);
// Restores the block of free-space entry `index` under a new record number, which it returns
// (kNone on failure). The number is usually not the one the record had.
[[nodiscard]] std::uint32_t UndeleteRecord(Database* db, std::uint32_t index);
// Rebuilds the free-space list by walking the blocks from the first record offset, with
// progress "Scanning %u%%" from 0 to 50. Stops at the end, on cancel, with 512 blocks, or at a
// damaged header (message 317). Does nothing for read-only and shared databases.
[[nodiscard]] bool ScanFreeSpace(Database* db);

}  // namespace storage
