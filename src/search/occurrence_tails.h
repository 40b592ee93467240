// The tails this program last wrote at the end of packed occurrence lists, by block offset. An
// append to a remembered list needs neither reading nor decoding it. An import looks one up for
// every term of every record, so the table is one flat array probed in place: the nodes of a
// standard hash map cost a second cache miss on each lookup, a sixth of an import's time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/packed_list.h"

namespace search {

// Valid only while no other program writes the file, which holds for one open (other programs
// only read in normal mode; shared mode reopens under the lock).
struct OccurrenceTail {
  std::uint32_t Capacity = 0;
  std::uint32_t Used = 0;
  PackedTail Tail;
};

struct TailSlot {
  std::uint32_t Offset = 0;  // kNoTail: the slot is empty
  OccurrenceTail Tail;
};

struct TailTable {
  std::vector<TailSlot> Slots;  // a power of two in size, or empty
  std::size_t Count = 0;
};

// Block offsets are below 2^31: this one names no block.
inline constexpr std::uint32_t kNoTail = 0xFFFFFFFFu;

// The tail remembered for `offset`, or nullptr. The pointer lasts until the table next changes.
[[nodiscard]] OccurrenceTail* FindTail(TailTable* table, std::uint32_t offset);
// Remembers `tail` for `offset`, replacing what was there.
void SetTail(TailTable* table, std::uint32_t offset, const OccurrenceTail& tail);
void EraseTail(TailTable* table, std::uint32_t offset);
void ClearTails(TailTable* table);

}  // namespace search
