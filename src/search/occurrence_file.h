// The occurrence file: a heap of occurrence blocks addressed by byte offset, and the in-memory list
// of free blocks that can be reused. A term's 32-bit value in the term file either names its one
// record (bit 31 set) or is the offset of its occurrence block here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "search/occurrence_pages.h"
#include "search/occurrence_tails.h"
#include "search/packed_list.h"

namespace search {

inline constexpr std::uint32_t kSingleRecordBit = 0x80000000u;
inline constexpr std::uint32_t kRecordMask = 0x7FFFFFFFu;
// RemoveOccurrence's answer when the term is left in no record at all.
inline constexpr std::uint32_t kNoRecords = 0xFFFFFFFFu;

[[nodiscard]] inline bool IsSingleRecord(std::uint32_t value) {
  return (value & kSingleRecordBit) != 0;
}
[[nodiscard]] inline std::uint32_t SingleRecordValue(std::uint32_t record) {
  return record | kSingleRecordBit;
}

struct FreeOccurrence {
  std::uint32_t Offset = 0;
  std::uint32_t Capacity = 0;
  friend bool operator==(const FreeOccurrence&, const FreeOccurrence&) = default;
};

// Free blocks known for reuse, by offset (to join neighbours) and by capacity (to take the
// smallest that fits). Without a bound: space given up by a moved list is never lost for the
// session, which is what keeps the file proportional to its live lists.
struct FreeOccurrences {
  std::map<std::uint32_t, std::uint32_t> ByOffset;             // offset -> capacity
  std::set<std::pair<std::uint32_t, std::uint32_t>> BySize;  // (capacity, offset)
};

// The free blocks in offset order.
[[nodiscard]] std::vector<FreeOccurrence> FreeBlocks(const FreeOccurrences& free);
void ClearFreeBlocks(FreeOccurrences* free);

struct OccurrenceFile {
  platform::File File;
  bool ReadOnly = false;
  bool Packed = true;  // lists are written packed (format 9306 and later), else as plain numbers
  // Free blocks known for reuse; empty at open, filled by frees and by ScanOccurrenceFreeSpace.
  // A read-only file keeps none.
  FreeOccurrences FreeList;
  // Whether the first block that would grow the file first runs ScanOccurrenceFreeSpace, so that
  // space freed in earlier sessions is found again. Off where the files are opened per operation
  // (shared mode), since the scan reads the whole file.
  bool ScanBeforeGrowing = false;
  bool Scanned = false;
  TailTable Tails;  // what this program last wrote at the end of packed lists
  // Every read and write of File goes through these; reading fills them, hence mutable.
  mutable OccurrencePages Pages;
  // While set, a block that a growing list moves out of stays in use and is noted here instead of
  // freed: until its term points at the new block, the old one is what the term file names. The
  // caller frees it (FreeMovedBlock) once the term's new value is written, and keeps it when that
  // write fails, so that the term still finds its old list.
  std::vector<FreeOccurrence>* Moved = nullptr;
};

// Frees a block noted in OccurrenceFile::Moved.
void FreeMovedBlock(OccurrenceFile* occ, const FreeOccurrence& block);

// The record numbers of a term's value: the one number of a single-record value, or the list of
// its occurrence block. False (numbers unchanged) when the block is free, damaged or past the end
// of the file; a diagnostic code is logged.
[[nodiscard]] bool ReadOccurrences(const OccurrenceFile& occ, std::uint32_t value,
                                   std::vector<std::uint32_t>* numbers);

// ReadOccurrences for searches that gather many terms: the numbers are appended to *numbers (which
// keeps what it held, and gets it back alone on failure), the block is read with one read when
// its list is short, and `buffer` is the caller's, kept from one term to the next. `view`, when
// not empty, is the caller's map of the file from its start: a block that lies inside it on no
// page held in memory is decoded where it lies, with no read at all. Failures and diagnostics as
// for ReadOccurrences.
[[nodiscard]] bool AppendOccurrences(const OccurrenceFile& occ, std::uint32_t value,
                                     std::vector<std::uint8_t>* buffer,
                                     std::vector<std::uint32_t>* numbers,
                                     std::span<const std::uint8_t> view = {});

// The file mapped for reading, for AppendOccurrences' `view`: mapped at the first call and kept
// until the index is closed, mapped again when the file has grown past it. Empty when the file
// cannot be mapped. Only for a program that alone writes the file (normal mode), since no other
// program may shorten it under the view.
[[nodiscard]] std::span<const std::uint8_t> MappedOccurrences(const OccurrenceFile& occ);

// Adds `record` (below 2^24) to the term whose value is `value`; *new_value receives the value to
// store (unchanged when the record was already there). False (new_value unchanged) on a write or
// read failure, a read-only file or a cancelled disk-full question; the old block then still holds
// the old list.
[[nodiscard]] bool AddOccurrence(OccurrenceFile* occ, std::uint32_t value, std::uint32_t record,
                                 std::uint32_t* new_value);

// Adds `records` (ascending, no repeats, each below 2^24) to the term whose value is `value`,
// with one read and one write of its list at most: what a batch of records costs one term
// instead of one update per record. The list holds what adding the records one at a time would
// leave, and numbers appended after the last get the same bytes too (only the block may differ).
// Outputs and failures as for AddOccurrence; an empty `records` leaves the value as it is.
[[nodiscard]] bool AddOccurrences(OccurrenceFile* occ, std::uint32_t value,
                                  std::span<const std::uint32_t> records, std::uint32_t* new_value);

// Removes `record` from the term's list; *new_value receives the value to store: unchanged when
// the record was not there, a single-record value when one record is left, kNoRecords when none
// is. The emptied block joins the free list. *removed (when given) says whether the record was
// there. False (outputs unchanged) as for AddOccurrence.
[[nodiscard]] bool RemoveOccurrence(OccurrenceFile* occ, std::uint32_t value, std::uint32_t record,
                                    std::uint32_t* new_value, bool* removed = nullptr);

// Writes `numbers` (ascending, at least one) as a new occurrence block; *offset receives its
// offset.
[[nodiscard]] bool CreateOccurrences(OccurrenceFile* occ, std::span<const std::uint32_t> numbers,
                                     std::uint32_t* offset);

// Rebuilds the free list by walking the file block by block. `progress` receives percentages
// from 50 to 100 and returns false to stop. Returns false when the walk met a damaged header (the
// blocks found before it stay in the list). Does nothing for a read-only file.
[[nodiscard]] bool ScanOccurrenceFreeSpace(OccurrenceFile* occ,
                                           const std::function<bool(unsigned)>& progress);

}  // namespace search
