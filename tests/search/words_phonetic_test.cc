#include <gtest/gtest.h>

#include <string_view>

#include "search/char_values.h"
#include "search/phonetic.h"

namespace search {
namespace {

struct PhoneticCase {
  std::string_view Body;
  std::uint32_t Code;
};

TEST(WordsPhonetic, Codes) {
  const FoldTable fold = BuildFoldTable(WesternCharValueTable());
  const PhoneticCase cases[] = {
      {"Robert", 60106},  // r o b e r: the sixth letter is never read
      {"Rupert", 60106},
      {"ROBERTSON", 60106},
      {"Lloyd", 40030},    // the second l repeats the first; one 0 pads to five digits
      {"LLoyd", 40030},    // case folds before the repeat test
      {"Whitney", 3500},   // w and h give nothing: i t n -> 035, padded to 03500
      {"ahead", 30},       // a h e a d -> 0003 (a vowel after h is no repeat), padded to 00030
      {"\xC9mile", 5040},  // É folds onto e: e m i l e -> 0 5 0 4 0
      {"b1b", 11000},      // a digit gives no code but breaks a repeat
      {"", 0},
      {"rmrmr", 65656},  // above 65,535: kept whole, not cut to 16 bits
  };
  for (const PhoneticCase& c : cases) {
    SCOPED_TRACE(c.Body);
    EXPECT_EQ(c.Code, PhoneticCode(fold, c.Body));
  }
}

}  // namespace
}  // namespace search
