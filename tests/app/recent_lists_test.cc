/*
 * Tests AddRecentEntry, which puts an entry first in a fixed array of slots: an equal entry
 * already present moves up instead of appearing twice, and when every slot is full the oldest
 * falls off the end.
 */
#include "app/recent_lists.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using Slots = std::array<std::string, 4>;

// The slots before, the entry added, and the slots expected after.
struct AddCase {
  const char* Name;
  Slots Before;
  std::string Entry;
  Slots After;
};

// Entries are compared case-sensitively, so paths differing only by case both stay, and an empty
// entry is ignored.
const AddCase kAddCases[] = {
    {"into an empty list", {"", "", "", ""}, "a", {"a", "", "", ""}},
    {"fifth pushes the oldest out", {"d", "c", "b", "a"}, "e", {"e", "d", "c", "b"}},
    {"re-adding the last moves it up", {"d", "c", "b", "a"}, "a", {"a", "d", "c", "b"}},
    {"re-adding a middle one keeps the rest", {"d", "c", "b", "a"}, "c", {"c", "d", "b", "a"}},
    {"re-adding the first changes nothing", {"d", "c", "b", "a"}, "d", {"d", "c", "b", "a"}},
    {"entries differing by case are different",
     {"/x/A.tex", "", "", ""},
     "/x/a.tex",
     {"/x/a.tex", "/x/A.tex", "", ""}},
    {"an empty entry changes nothing", {"d", "c", "", ""}, "", {"d", "c", "", ""}},
};

TEST(RecentLists, AddEntry) {
  for (const AddCase& c : kAddCases) {
    SCOPED_TRACE(c.Name);
    Slots slots = c.Before;
    app::AddRecentEntry(c.Entry, slots);
    EXPECT_EQ(c.After, slots);
  }
}

// Twenty-five additions to twenty slots keep searches 25 down to 6, newest first.
TEST(RecentLists, TwentySearchesKeepTheNewest) {
  std::array<std::string, 20> slots;
  for (int i = 1; i <= 25; ++i) app::AddRecentEntry("search " + std::to_string(i), slots);
  EXPECT_EQ("search 25", slots.front());
  EXPECT_EQ("search 6", slots.back());
}

}  // namespace
