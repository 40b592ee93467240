// Records the offset table lost. Every stored record is a self-describing block, one after
// another in the record file, so a walk over the blocks finds each live record whether or not an
// offset-table entry names it. Reindexing uses this to bring back records whose entries a crash
// or a damaged rot file lost.
#pragma once

#include <cstdint>
#include <vector>

namespace storage {

struct Database;

// The offsets of the live (not free) blocks of the record file that no offset-table entry names,
// in file order. A header that fails its checks is passed over: the walk goes on at the next
// valid header (FindNextRecord).
[[nodiscard]] std::vector<std::uint32_t> FindLostRecords(const Database& db);

// Gives each lost record the first free record number (AllocateRecordNumber) and logs each as
// diagnostic code 50 with its new number. Returns the numbers given, in file order; nothing for a
// database that does not allow changes.
[[nodiscard]] std::vector<std::uint32_t> RecoverLostRecords(Database* db);

}  // namespace storage
