// The "open for writing" mark: the header's `Normal Close` word, which the format keeps and
// writes back unchanged, holds a mark while a database is open in normal mode and gets its former
// value back at a clean close. A database found with the mark was not closed properly (a crash,
// a kill, a power cut): its offset table and index may disagree with its records, so it opens
// read-only until reindexed. A second mark says the index was found damaged.
#pragma once

#include <cstdint>

namespace storage {

struct Database;

inline constexpr std::uint16_t kMarkOpenForWriting = 0x574F;  // "OW"
inline constexpr std::uint16_t kMarkIndexDamaged = 0x4944;    // "DI"

// At open, after the header is read and before the mode chooses how the other files open: a
// mark left behind shows message 337 (not closed properly) or 339 (index damaged) and makes the
// database read-only. Message 337 offers the reindex (Yes and No, No the default): Yes hands the
// database to the reindex hook, which runs it once the open is done.
void CheckOpenMark(Database* db);
using ReindexRequestHook = void (*)(Database* db);
void SetReindexRequestHook(ReindexRequestHook hook);
// After a create in normal mode succeeded: stores the mark and flushes the header to the disk. A
// header that cannot be written leaves the database unmarked (diagnostic code logged).
void SetOpenMark(Database* db);
// After an open in normal mode succeeded: SetOpenMark runs before the first write or cut of the
// tex, rot or index files, so that a database only read is never marked nor flushed. A crash
// before anything was written leaves the files as they were: there is nothing to repair.
void ArmOpenMark(Database* db);
// Before a clean close writes the header: the word as it was found at open. Nothing written from
// here on marks the database.
void ClearOpenMark(Database* db);
// Writes the index-damaged mark at once, so that the damage is still known after a crash.
void SetIndexDamagedMark(Database* db);

}  // namespace storage
