#include "search/occurrence_tails.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

namespace search {
namespace {

// Random sets, replacements and erasures against a standard map. Offsets come from a small range
// so that runs collide and erasing from the middle of a run is exercised; the table grows through
// several sizes.
TEST(TailTable, AgreesWithAPlainMap) {
  TailTable table;
  std::unordered_map<std::uint32_t, std::uint32_t> model;  // offset -> Used
  std::mt19937 random(11);
  for (int step = 0; step < 200000; ++step) {
    const auto offset = static_cast<std::uint32_t>(random() % 6000 * 32);
    if (random() % 3 == 0) {
      EraseTail(&table, offset);
      model.erase(offset);
    } else {
      OccurrenceTail tail;
      tail.Used = static_cast<std::uint32_t>(step);
      SetTail(&table, offset, tail);
      model[offset] = tail.Used;
    }
    if (step % 1000 == 0) {
      SCOPED_TRACE(step);
      ASSERT_EQ(model.size(), table.Count);
      for (std::uint32_t probe = 0; probe < 6000 * 32; probe += 32) {
        const OccurrenceTail* found = FindTail(&table, probe);
        const auto known = model.find(probe);
        ASSERT_EQ(known != model.end(), found != nullptr) << probe;
        if (found != nullptr) {
          ASSERT_EQ(known->second, found->Used) << probe;
        }
      }
    }
  }
  ClearTails(&table);
  EXPECT_EQ(nullptr, FindTail(&table, 0));
}

}  // namespace
}  // namespace search
