// The hit list of an open database: its record numbers, the current position, its flags, the
// marked records and the hit-word set. Outside of a sort by field contents the entries ascend
// without repeats, so that membership is a binary search; every search first puts a sorted list
// back into record-number order.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "search/query_clause.h"
#include "search/term_set.h"
#include "values/char_value_table.h"

namespace search {

// Flag bits. Bit 2 appears only in stored copies and hit-list files: keep both numbers.
inline constexpr std::uint16_t kHitsByContents = 0x0001;  // ordered by field contents (Sort)
inline constexpr std::uint16_t kHitsPacked = 0x0004;      // stored entries are packed
// Bit 31 of an entry: a mark while combining, a marked record in a hit-list file.
inline constexpr std::uint32_t kHitMarkBit = 0x80000000u;

struct HitList {
  std::vector<std::uint32_t> Entries;
  std::uint32_t Position = 0;  // index of the current entry; 0 when the list is empty
  std::uint16_t Flags = 0;
  std::vector<std::uint32_t> Marks;  // ascending
  TermSet HitWords;                  // typed keys with the searched field's code
};

// Makes the hit-word set when it has not been made yet, and has it hash and compare with
// `table` (the database's, which must outlive the list).
void EnsureHitWords(const values::CharValueTable& table, HitList* hits);

// Find: empties the entries, position, flags and hit-word set (marks stay).
void ResetHitList(HitList* hits);

// Puts a list ordered by field contents back into record-number order and clears the flag.
void RestoreRecordOrder(HitList* hits);

// Joins `other` (ascending, no repeats) into *list (the same): Find and Or make the union, And the
// intersection, Not the difference.
void CombineHits(Connective join, std::vector<std::uint32_t>* list,
                 std::span<const std::uint32_t> other);

// Sorts a working list gathered from many terms and drops repeats. A long one goes through a bitmap
// over the record numbers (records stay below 1,024,000: 128 KB) rather than a sort, which for the
// hundreds of thousands of numbers of a one-letter prefix or a common suffix costs many times
// more; a list already ascending without repeats is only checked.
void UniteGathered(std::vector<std::uint32_t>* records);

// Binary search of an ascending list.
[[nodiscard]] bool HoldsRecord(std::span<const std::uint32_t> list, std::uint32_t record);

// The highlighting test: is the word `body` of index type `index_type` a hit word, first under
// the field's own code, then under code 0.
[[nodiscard]] bool HitWordLookup(const HitList& hits, std::string_view body, int index_type,
                                 std::uint16_t code);

// Hit-list files (extension "hit"): the record file's path in 260 zero-padded bytes, the count
// (or packed length when flag bit 2 is set), the position, the flags, the entries (bit 31 marks a
// record) and the hit-word set (bucket count, used units, bucket heads, entry area). Numbers are
// little-endian. The layout is read by other programs: never change it.
inline constexpr std::size_t kHitFilePathBytes = 260;
inline constexpr std::size_t kHitFileHeaderBytes = 270;

// The bytes of a hit-list file for `hits`, entries written plain with marked records flagged.
[[nodiscard]] std::string EncodeHitFile(std::string_view tex_path, const HitList& hits);
// Reads a hit-list file's bytes. False, *hits unchanged, when the bytes are cut short or damaged
// (diagnostic code), the stored path is not `tex_path` (compared without case), or the file holds
// more entries than a database can have records.
[[nodiscard]] bool DecodeHitFile(std::string_view bytes, std::string_view tex_path,
                                 const values::CharValueTable& table, HitList* hits);

// Writes the file: message 328 when it cannot be created, 357 when a write fails (the partial
// file is deleted).
[[nodiscard]] bool SaveHitListFile(std::string_view path, std::string_view tex_path,
                                   const HitList& hits);
// Reads the file into *hits; false (hits unchanged) when it cannot be read or DecodeHitFile
// refuses it.
[[nodiscard]] bool LoadHitListFile(std::string_view path, std::string_view tex_path,
                                   const values::CharValueTable& table, HitList* hits);

// ViewFlags bits of the kept hit list; each option is on while its bit is clear.
inline constexpr std::uint32_t kViewNoKeptHitList = 0x8000;  // Load/Save When Opening/Closing
inline constexpr std::uint32_t kViewNoAllRecords = 0x10000;  // all records when opening empty

// The hit list of a database just opened: the kept list from `hit_path` when keeping is on and
// the file loads (the file is then deleted unless `read_only`), else, when the list is empty and
// the option asks for it, every live record. The list starts at its first entry (or the kept
// position).
void BuildInitialHitList(std::string_view hit_path, std::string_view tex_path,
                         const values::CharValueTable& table,
                         std::span<const std::uint32_t> live_records, std::uint32_t view_flags,
                         bool read_only, HitList* hits);

// At close: unless read-only or keeping is off, writes the list to `hit_path`, or deletes that
// file when the list is empty. False when the file could not be written.
[[nodiscard]] bool KeepHitList(std::string_view hit_path, std::string_view tex_path,
                               const HitList& hits, std::uint32_t view_flags, bool read_only);

}  // namespace search
