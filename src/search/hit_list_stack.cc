#include "search/hit_list_stack.h"

#include "search/packed_list.h"

namespace search {
namespace {

// Marks and record-ordered lists ascend without repeats, so they always pack; a list that does
// not (damaged by a caller) is kept as it is rather than lost.
StackedHitList Stored(const HitList& hits) {
  StackedHitList slot;
  slot.Position = hits.Position;
  slot.Flags = hits.Flags;
  if ((hits.Flags & kHitsByContents) == 0 && PackRecordNumbers(hits.Entries, &slot.Packed)) {
    slot.Flags = static_cast<std::uint16_t>(slot.Flags | kHitsPacked);
  } else {
    slot.Packed.clear();
    slot.Entries = hits.Entries;
  }
  slot.HitWords = hits.HitWords;
  if (!hits.Marks.empty() && !PackRecordNumbers(hits.Marks, &slot.Marks)) slot.Marks.clear();
  return slot;
}

bool Restore(StackedHitList* slot, HitList* hits) {
  std::vector<std::uint32_t> entries;
  if ((slot->Flags & kHitsPacked) != 0) {
    if (!UnpackRecordNumbers(slot->Packed, &entries)) return false;
  } else {
    entries = std::move(slot->Entries);
  }
  std::vector<std::uint32_t> marks;
  if (!slot->Marks.empty() && !UnpackRecordNumbers(slot->Marks, &marks)) marks.clear();
  hits->Entries = std::move(entries);
  hits->Position = slot->Position < hits->Entries.size() ? slot->Position : 0;
  hits->Flags = static_cast<std::uint16_t>(slot->Flags & ~kHitsPacked);
  hits->Marks = std::move(marks);
  // The set keeps hashing through the table of the list it returns to.
  const values::CharValueTable* table = hits->HitWords.Values;
  hits->HitWords = std::move(slot->HitWords);
  if (table != nullptr) hits->HitWords.Values = table;
  return true;
}

}  // namespace

bool PushHitList(const HitList& hits, bool ring, HitListStack* stack) {
  if (hits.Entries.empty()) return false;
  if (stack->Slots.size() >= kHitStackSlots) {
    if (!ring) return false;
    stack->Slots.pop_front();
  }
  stack->Slots.push_back(Stored(hits));
  return true;
}

bool PopHitList(HitListStack* stack, HitList* hits) {
  if (stack->Slots.empty()) return false;
  StackedHitList slot = std::move(stack->Slots.back());
  stack->Slots.pop_back();
  return Restore(&slot, hits);
}

void DropTopHitList(HitListStack* stack) {
  if (!stack->Slots.empty()) stack->Slots.pop_back();
}

bool PopToOldestHitList(HitListStack* stack, HitList* hits) {
  if (stack->Slots.empty()) return false;
  while (stack->Slots.size() > 1) stack->Slots.pop_back();
  return PopHitList(stack, hits);
}

}  // namespace search
