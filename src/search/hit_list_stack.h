// The stack of earlier hit lists of one open database: at most kHitStackSlots slots, used as a
// ring when Stack Automatically is on (a push onto a full ring discards the oldest slot) and as
// a plain stack otherwise (a push onto a full stack does nothing). A slot keeps the list packed
// unless it is ordered by field contents, whose order packing would lose.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "search/hit_list.h"

namespace search {

inline constexpr std::size_t kHitStackSlots = 100;

// ViewFlags bits of the stack and of Next and Prev.
inline constexpr std::uint32_t kViewStackAutomatically = 0x2;
inline constexpr std::uint32_t kViewWrapAtEitherEnd = 0x100;
inline constexpr std::uint32_t kViewMergeByNarrowing = 0x400;  // And; clear: Or

struct StackedHitList {
  std::vector<std::uint8_t> Packed;    // packed entries when Flags has kHitsPacked
  std::vector<std::uint32_t> Entries;  // the entries as they were otherwise
  std::uint32_t Position = 0;
  std::uint16_t Flags = 0;
  TermSet HitWords;
  std::vector<std::uint8_t> Marks;  // packed; empty when there were none
};

struct HitListStack {
  std::deque<StackedHitList> Slots;  // oldest first; the top is the back
};

// Stores a copy of `hits` on top. False (nothing stored) for an empty list, or a full stack when
// `ring` is off; with `ring` on, a full stack first discards its oldest slot.
[[nodiscard]] bool PushHitList(const HitList& hits, bool ring, HitListStack* stack);

// Restores the top slot into *hits (list, position, flags, hit words and marks) and frees the
// slot. False, *hits unchanged, when the stack is empty.
[[nodiscard]] bool PopHitList(HitListStack* stack, HitList* hits);

// Frees the top slot without restoring it; nothing happens on an empty stack.
void DropTopHitList(HitListStack* stack);

// Drops every slot but the oldest, then pops that one: back to the oldest list. False when the
// stack is empty.
[[nodiscard]] bool PopToOldestHitList(HitListStack* stack, HitList* hits);

}  // namespace search
