// Remembered list tails: open addressing with linear probing, and deletion by shifting the later
// entries of a run back, so that no tombstones slow the lookups.
#include "search/occurrence_tails.h"

namespace search {
namespace {

constexpr std::size_t kFirstSize = 1024;

std::size_t Home(const TailTable& table, std::uint32_t offset) {
  // Offsets are multiples of small powers of two; multiplying spreads them over the table.
  return static_cast<std::size_t>((std::uint64_t{offset} * 0x9E3779B97F4A7C15u) >> 32) &
         (table.Slots.size() - 1);
}

// The slot of `offset`, or of the empty slot where it would go.
std::size_t Probe(const TailTable& table, std::uint32_t offset) {
  const std::size_t mask = table.Slots.size() - 1;
  std::size_t at = Home(table, offset);
  while (table.Slots[at].Offset != offset && table.Slots[at].Offset != kNoTail) {
    at = (at + 1) & mask;
  }
  return at;
}

void Resize(TailTable* table, std::size_t size) {
  std::vector<TailSlot> old = std::move(table->Slots);
  table->Slots.assign(size, TailSlot{kNoTail, {}});
  for (const TailSlot& slot : old) {
    if (slot.Offset != kNoTail) table->Slots[Probe(*table, slot.Offset)] = slot;
  }
}

}  // namespace

OccurrenceTail* FindTail(TailTable* table, std::uint32_t offset) {
  if (table->Count == 0) return nullptr;
  TailSlot& slot = table->Slots[Probe(*table, offset)];
  return slot.Offset == offset ? &slot.Tail : nullptr;
}

void SetTail(TailTable* table, std::uint32_t offset, const OccurrenceTail& tail) {
  // At most three quarters full, so that runs stay short.
  if ((table->Count + 1) * 4 > table->Slots.size() * 3) {
    Resize(table, table->Slots.empty() ? kFirstSize : table->Slots.size() * 2);
  }
  TailSlot& slot = table->Slots[Probe(*table, offset)];
  if (slot.Offset == kNoTail) ++table->Count;
  slot = TailSlot{offset, tail};
}

void EraseTail(TailTable* table, std::uint32_t offset) {
  if (table->Count == 0) return;
  const std::size_t mask = table->Slots.size() - 1;
  std::size_t hole = Probe(*table, offset);
  if (table->Slots[hole].Offset != offset) return;
  // Each later entry of the run moves into the hole unless its home lies cyclically after the
  // hole, where a lookup starting at its home would then miss it.
  for (std::size_t at = (hole + 1) & mask; table->Slots[at].Offset != kNoTail;
       at = (at + 1) & mask) {
    const std::size_t home = Home(*table, table->Slots[at].Offset);
    const bool stays = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
    if (stays) continue;
    table->Slots[hole] = table->Slots[at];
    hole = at;
  }
  table->Slots[hole].Offset = kNoTail;
  --table->Count;
}

void ClearTails(TailTable* table) {
  table->Slots.clear();
  table->Count = 0;
}

}  // namespace search
