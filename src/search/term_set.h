// TermSet: an in-memory hash set of typed term keys (term_key.h), all in one block of bytes:
//   0   16-bit bucket count P
//   2   16-bit next free unit (units of 4 bytes, counted from 1 at the start of the entry area)
//   4   16-bit capacity of the entry area in units (256 at creation)
//   6   16-bit iteration bucket
//   8   16-bit iteration entry (a unit, 0 = none)
//   10  P 16-bit bucket heads (a unit, 0 = empty bucket)
//   10 + 2P  the entry area; unit u starts at byte 4 * (u - 1) of it
// An entry is a 16-bit link to the next entry of its bucket (0 = none) followed by the key, its
// length byte L included, and takes (L + 7) / 4 units. Numbers are in host order: the block never
// leaves memory. A full block grows by 1024 bytes; it never grows past 256,000 bytes.
//
// Keys are equal when their index type bytes, lengths and field codes are equal and their bodies
// compare equal by CompareTermBodies, so "Apple" and "apple" are one term and the first form
// inserted is the one kept. Within a bucket, entries follow in insertion order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "values/char_value_table.h"

namespace search {

inline constexpr std::size_t kTermSetMaxBytes = 256000;
inline constexpr std::size_t kTermSetGrowBytes = 1024;
inline constexpr std::uint16_t kTermSetInitialUnits = 256;
inline constexpr std::uint16_t kDefaultHashPrime = 127;

struct TermSet {
  std::vector<std::uint8_t> Block;  // the layout above; empty until CreateTermSet
  // The database's table, which hashes and compares keys; it must outlive the set.
  const values::CharValueTable* Values = nullptr;
};

// A fresh, empty set with `buckets` buckets (0 is taken as kDefaultHashPrime).
[[nodiscard]] TermSet CreateTermSet(const values::CharValueTable& table, std::uint16_t buckets);
// The bucket count new sets take: the HashPrime setting, kDefaultHashPrime when it is 0.
[[nodiscard]] std::uint16_t TermSetBucketsFromSettings();

// Adds a typed key. True when the set holds an equal key afterwards (an equal key already present
// is kept as it is). False, set unchanged, when the key is malformed (fewer than three bytes after
// the length byte, or a length byte that disagrees with its size), the set was never created, or
// growing would take the block past kTermSetMaxBytes.
[[nodiscard]] bool InsertTerm(TermSet* set, std::string_view key);
[[nodiscard]] bool ContainsTerm(const TermSet& set, std::string_view key);

// Marks the entry equal to `key` by writing kMarkedIndexType over its index type byte; a marked
// entry no longer equals any key. True when an entry was found and marked. Marking moves no bytes:
// key views handed out by iteration stay valid.
[[nodiscard]] bool MarkTerm(TermSet* set, std::string_view key);
// True when the set holds an entry that was equal to `key` before it was marked.
[[nodiscard]] bool IsTermMarked(const TermSet& set, std::string_view key);
// True when a key handed out by iteration belongs to a marked entry.
[[nodiscard]] bool IsMarkedEntry(std::string_view entry_key);

// Empties the set and gives it back its size at creation; its bucket count stays.
void ClearTermSet(TermSet* set);

[[nodiscard]] std::size_t TermSetBytes(const TermSet& set);  // size of the block
[[nodiscard]] std::size_t CountTerms(const TermSet& set);
[[nodiscard]] bool TermSetEmpty(const TermSet& set);  // no entry (or never created)
[[nodiscard]] std::uint16_t TermSetBuckets(const TermSet& set);

// Iteration: from the first non-empty bucket in bucket order and, within a bucket, in link order.
// The position is kept in the block's iteration fields. A key view points into the block: it
// stays valid until the next insertion or clear, which may move the block.
[[nodiscard]] bool FirstTerm(TermSet* set, std::string_view* key);
[[nodiscard]] bool NextTerm(TermSet* set, std::string_view* key);

// The same order for a set that may not be changed: the cursor is the caller's.
struct TermCursor {
  std::uint16_t Bucket = 0;
  std::uint16_t Entry = 0;  // 0: before the first entry
};
[[nodiscard]] bool NextTermAt(const TermSet& set, TermCursor* cursor, std::string_view* key);

// Calls fn(key) for every entry in iteration order.
template <typename Fn>
void ForEachTerm(const TermSet& set, Fn&& fn) {
  TermCursor cursor;
  std::string_view key;
  while (NextTermAt(set, &cursor, &key)) fn(key);
}

}  // namespace search
