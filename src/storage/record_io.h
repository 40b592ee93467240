// Reading and writing one stored record at an offset of the tex file, and finding the next
// record header after damage.
#pragma once

#include <cstdint>
#include <span>

#include "platform/file.h"
#include "storage/record_buffer.h"
#include "storage/record_format.h"

namespace storage {

// Reads the whole block at `offset` into the buffer (Length = block length). Diagnostic codes:
// 59 short header, 57 invalid header, 58 short block. On failure the buffer's Length is 0.
[[nodiscard]] bool ReadRecordAt(const platform::File& tex, std::uint64_t offset,
                                RecordBuffer* buffer);
// Reads only the 8-byte header at `offset`; false on a short read.
[[nodiscard]] bool ReadRecordHeaderAt(const platform::File& tex, std::uint64_t offset,
                                      RecordHeader* header);
// Writes a record header alone (to mark a block free or live again).
[[nodiscard]] bool WriteRecordHeaderAt(const platform::File& tex, std::uint64_t offset,
                                       const RecordHeader& header);
// Sets the record's check word from `offset` and writes all of `record` there.
[[nodiscard]] bool WriteRecordAt(const platform::File& tex, std::span<std::uint8_t> record,
                                 std::uint64_t offset);
// The first offset at or after `offset` where a valid record header stands; kNone at the end of
// the file (or past the offsets a record number can reach).
[[nodiscard]] std::uint32_t FindNextRecord(const platform::File& tex, std::uint64_t offset);

}  // namespace storage
