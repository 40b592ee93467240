/*
 * Finds live record blocks that no offset-table entry points to and gives them record numbers.
 * FindLostRecords sorts the offsets of every listed record number, then walks the record file
 * block by block from the first record offset, searching ahead past damaged headers;
 * RecoverLostRecords numbers each block it returns.
 */
#include "storage/record_recovery.h"

#include <algorithm>

#include "app/activity_log.h"
#include "storage/database.h"
#include "storage/limits.h"
#include "storage/offset_table.h"
#include "storage/record_format.h"
#include "storage/record_io.h"

namespace storage {
namespace {

constexpr unsigned kDiagRecordRecovered = 50;  // a block no offset named was given a number

}  // namespace

std::vector<std::uint32_t> FindLostRecords(const Database& db) {
  std::vector<std::uint32_t> lost;
  if (IsClosed(db)) return lost;
  std::vector<std::uint32_t> named;
  for (const std::uint32_t number : ListRecordNumbers(db)) {
    named.push_back(LookupRecordOffset(db, number));
  }
  // Sorted so that each block's offset can be looked up by binary search in the walk.
  std::sort(named.begin(), named.end());
  std::uint64_t size = 0;
  if (!platform::FileSize(db.Tex, &size)) return lost;
  std::uint64_t offset = FirstRecordOffset(db.Header);
  if (offset == kNoOffset) return lost;
  // kNone is compared with 32-bit numbers, so an offset under it keeps its value through the
  // 32-bit cast in the loop.
  while (offset < size && offset < kNone) {
    RecordHeader header;
    if (!ReadRecordHeaderAt(db.Tex, offset, &header)) break;  // a partial header ends the file
    if (!IsValidRecordHeader(header, offset)) {
      const std::uint32_t next = FindNextRecord(db.Tex, offset + 1);
      if (next == kNone) break;
      offset = next;
      continue;
    }
    const auto at = static_cast<std::uint32_t>(offset);
    if (!IsFreeBlock(header) && !std::binary_search(named.begin(), named.end(), at)) {
      lost.push_back(at);
    }
    // Each valid block's length leads to the next header, free blocks included.
    offset += BlockLength(header);
  }
  return lost;
}

std::vector<std::uint32_t> RecoverLostRecords(Database* db) {
  std::vector<std::uint32_t> numbers;
  if (!ChangesAllowed(*db)) return numbers;
  for (const std::uint32_t offset : FindLostRecords(*db)) {
    const std::uint32_t number = AllocateRecordNumber(db, offset);
    // Lost records after a failed allocation stay unnumbered; the numbers already given are still
    // returned.
    if (number == kNone) break;  // the table is full
    app::LogDiagnostic(kDiagRecordRecovered, number);
    numbers.push_back(number);
  }
  return numbers;
}

}  // namespace storage
