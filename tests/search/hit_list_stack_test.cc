// The hit-list stack: plain and ring behaviour at its ends, and that a slot gives back the list
// exactly, packed or in field order, with its marks and hit words.
#include "search/hit_list_stack.h"

#include <gtest/gtest.h>

#include <vector>

#include "search/char_values.h"
#include "search/term_key.h"

namespace search {
namespace {

// Builds a list from the given entries and flags; Position, Marks and HitWords keep their
// defaults.
HitList ListOf(std::vector<std::uint32_t> entries, std::uint16_t flags = 0) {
  HitList hits;
  hits.Entries = std::move(entries);
  hits.Flags = flags;
  return hits;
}

TEST(HitListStack, PlainStackRefusesWhenFullAndPopsToEmpty) {
  HitListStack stack;
  for (std::uint32_t i = 0; i < kHitStackSlots; ++i) {
    ASSERT_TRUE(PushHitList(ListOf({i}), false, &stack));
  }
  // Without ring mode, a push onto a stack holding kHitStackSlots lists is refused.
  EXPECT_FALSE(PushHitList(ListOf({999}), false, &stack));
  HitList hits;
  // Pops come back last in, first out, so i counts down from kHitStackSlots - 1 to 0.
  for (std::uint32_t i = kHitStackSlots; i-- > 0;) {
    ASSERT_TRUE(PopHitList(&stack, &hits));
    EXPECT_EQ(std::vector<std::uint32_t>{i}, hits.Entries);
  }
  hits = ListOf({7});
  // Popping an empty stack returns false and leaves the output list untouched.
  EXPECT_FALSE(PopHitList(&stack, &hits));
  EXPECT_EQ(std::vector<std::uint32_t>{7}, hits.Entries);  // unchanged
}

TEST(HitListStack, RingDiscardsTheOldest) {
  HitListStack stack;
  // In ring mode, one push more than kHitStackSlots succeeds by overwriting the oldest slot, the
  // one holding {0}.
  for (std::uint32_t i = 0; i <= kHitStackSlots; ++i) {
    ASSERT_TRUE(PushHitList(ListOf({i}), true, &stack));
  }
  HitList hits;
  // PopToOldestHitList returns the oldest surviving list, {1}, and leaves no slot behind.
  ASSERT_TRUE(PopToOldestHitList(&stack, &hits));
  EXPECT_EQ(std::vector<std::uint32_t>{1}, hits.Entries);  // 0 was overwritten
  EXPECT_TRUE(stack.Slots.empty());
}

TEST(HitListStack, EmptyListsAreNotPushed) {
  HitListStack stack;
  // An empty list is refused even in ring mode, and the stack stays empty.
  EXPECT_FALSE(PushHitList(HitList{}, true, &stack));
  EXPECT_TRUE(stack.Slots.empty());
  DropTopHitList(&stack);  // nothing to drop: nothing happens
}

TEST(HitListStack, SlotsGiveBackTheListAsItWas) {
  const values::CharValueTable& table = WesternCharValueTable();
  struct Case {
    std::vector<std::uint32_t> Entries;
    std::uint16_t Flags;
  };
  const Case cases[] = {
      {{0, 1, 2, 3, 10, 500, 70000, 1023999}, 0},  // packed
      {{9, 2, 7, 0}, kHitsByContents},             // field order is kept as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Flags);
    HitList hits = ListOf(c.Entries, c.Flags);
    hits.Position = 2;
    hits.Marks = {2, 7};
    hits.HitWords = CreateTermSet(table, 0);
    std::string key;
    ASSERT_TRUE(JoinTermKey("cat", 0, 0, &key));
    ASSERT_TRUE(InsertTerm(&hits.HitWords, key));
    HitListStack stack;
    ASSERT_TRUE(PushHitList(hits, false, &stack));
    // A list with flags 0 is stored packed in its slot, while a list flagged kHitsByContents keeps
    // its field order unpacked. Either way the pop must return the entries, Position, flags, marks
    // and hit words as they were pushed.
    EXPECT_EQ(c.Flags == 0, (stack.Slots.back().Flags & kHitsPacked) != 0);
    HitList restored;
    ASSERT_TRUE(PopHitList(&stack, &restored));
    EXPECT_EQ(c.Entries, restored.Entries);
    EXPECT_EQ(2u, restored.Position);
    EXPECT_EQ(c.Flags, restored.Flags);
    EXPECT_EQ((std::vector<std::uint32_t>{2, 7}), restored.Marks);
    EXPECT_TRUE(ContainsTerm(restored.HitWords, key));
  }
}

}  // namespace
}  // namespace search
