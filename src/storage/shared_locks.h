// The locks of shared mode. Several programs open one database; the only coordination between
// them is the lock file beside it ("net"), whose bytes are locked and never read or written:
// byte 0 is the index lock, which admits one writer of the word index (and of the record file's
// free end and the offset table) at a time; byte n + 1 is the record lock of record n, held by
// the program that shows record n so that the others show it read-only.
//
// In shared mode the index files are open only while the index lock is held: taking it opens
// them, so that what another program wrote is read afresh, and giving it up writes back the
// cached blocks, flushes every file of the database to the disk and closes the index files, so
// that the next holder finds all of it.
#pragma once

#include <cstdint>
#include <string_view>

#include "storage/record_seams.h"

namespace storage {

struct Database;

inline constexpr std::uint64_t kIndexLockByte = 0;
// The lock file's length when made: the index byte and the bytes of records 0 to 63.
inline constexpr std::uint64_t kLockFileInitialSize = 65;
// The lock file grows in steps of this many record bytes.
inline constexpr std::uint32_t kLockFileStep = 64;
// A writer holds the index lock only for one save; a busy lock is tried again quietly for this
// long before the user is asked (message 413).
inline constexpr unsigned kIndexLockQuietWaitMs = 2000;

// Writing: takes byte 0 (asking 413 "The index is busy. Retry?" with Yes, No and Cancel while
// another program holds it after the quiet wait) and opens the index files for reading and
// writing. Reading: locks nothing and opens the index files for reading only. Yes when the index
// is open; No or Cancel as the user answered, with nothing locked or opened; kUnavailable when
// the index files could not be opened (their open has shown its message; the lock is given up).
// Nested calls count: only the outermost opens and locks. Outside shared mode: Yes at once.
[[nodiscard]] IndexLockAnswer LockIndex(Database* db, bool reading);
// Undoes one LockIndex. The outermost writes back the cached index blocks (writing) or drops
// them (reading), flushes the record file, the offset table and the index files to the disk,
// closes the index files and, for writing, unlocks byte 0 (diagnostic 6 when that fails).
void UnlockIndex(Database* db, bool reading);
// True while this program holds the index lock for writing: the writes on the way are flushed
// when it is given up.
[[nodiscard]] bool HoldsIndexLockForWriting(const Database& db);

// Takes the lock of record `number` and sets or clears bit kRecordLockedByOther of the shown
// record's state with the outcome; false when another program holds it. Outside shared mode: true.
[[nodiscard]] bool LockRecord(Database* db, std::uint32_t number);
// Gives up the lock of record `number`; false when the system refused.
bool UnlockRecord(Database* db, std::uint32_t number);
// Bit kRecordLockedByOther of the shown record.
[[nodiscard]] bool RecordLockedByOther(const Database& db);
// What the status bar says of the shown record: " Locked" (message 571) while another program
// has it, " ReadOnly" (message 573) when it cannot be changed otherwise, else nothing.
[[nodiscard]] std::string_view RecordAccessText(const Database& db);

// Makes the lock file hold a byte for every record number below `capacity`, raised to the next
// multiple of 64 (at most kMaxRecords): at least capacity + 1 bytes. Message 304 and false when
// it cannot be lengthened. Outside shared mode: true.
[[nodiscard]] bool CoverRecordNumbers(Database* db, std::uint32_t capacity);

}  // namespace storage
