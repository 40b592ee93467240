/*
 * Checks the key arithmetic the index relies on, using the Western character value table. One test
 * covers the 15-bit prefix code that places a key in the directory. Another covers the full
 * ordering of stored keys and its variant that ignores the field code. A third covers the weaker
 * matches that searches use.
 */
#include "search/index_keys.h"

#include <gtest/gtest.h>

#include "index_test_fixture.h"
#include "search/char_values.h"

namespace search {
namespace {

using testing::StoredKey;

// Each of the first three characters adds its table value at a different scale: times 512, times
// 8, then divided by 8. So "ab" gives 21*512 + 24*8 = 10944, while "ABCdef" equals "abc" because
// case is ignored and only three characters count.
TEST(IndexKeys, PrefixCodesRiseWithTheKeyOrder) {
  const values::CharValueTable& table = WesternCharValueTable();
  struct Case {
    int Table;
    std::string Body;
    std::uint16_t Code;
  };
  // a=21, b=24, c=25 in the Western table; '_' is 0.
  const Case kCases[] = {
      {0, "a", 21 * 512},
      {0, "ab", 21 * 512 + 24 * 8},
      {0, "abc", 21 * 512 + 24 * 8 + 25 / 8},
      {0, "ABCdef", 21 * 512 + 24 * 8 + 25 / 8},
      {5, "a_", 21 * 512},
      {1, std::string("\x12\x34\x56", 3), 0x1234 / 2},
      {7, std::string("\xFF\xFF\x00", 3), 0x7FFF},
  };
  // SCOPED_TRACE names the failing body, because the cases share one EXPECT.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Body);
    EXPECT_EQ(c.Code, PrefixCode(table, c.Table, StoredKey(c.Body)));
  }
  // A table value above 63 cannot push the code outside the directory.
  values::CharValueTable wide = table;
  // 200 is far past the 63 a single character's slot allows; the result must clamp to
  // kMaxPrefixCode rather than wrap.
  wide.Values['z'] = 200;
  EXPECT_EQ(kMaxPrefixCode, PrefixCode(wide, 0, StoredKey("zzz")));
}

TEST(IndexKeys, CompareKeysOrdersBodyThenLengthThenCode) {
  const values::CharValueTable& table = WesternCharValueTable();
  struct Case {
    std::string A;
    std::string B;
    int Sign;
  };
  // The first two rows expect letters the table weights alike to compare equal. In the 0x0100
  // against 0x00FF row, StoredKey writes the low byte first, so a byte-wise comparison would rank
  // 0x0100 lower; expecting +1 shows the code is compared as a number.
  const Case kCases[] = {
      {StoredKey("apple"), StoredKey("APPLE"), 0},
      {StoredKey("resume"), StoredKey("r\xE9sum\xE9"), 0},
      {StoredKey("app"), StoredKey("apple"), -1},
      {StoredKey("apple", 2), StoredKey("apple", 1), 1},
      {StoredKey("apple", 0x0100), StoredKey("apple", 0x00FF), 1},
      {StoredKey("b"), StoredKey("apple"), 1},
      {StoredKey("a_b"), StoredKey("a0"), -1},  // '_' has the lowest weight
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.A + " vs " + c.B);
    const int d = CompareKeys(table, 0, c.A, c.B);
    // CompareKeys may return any magnitude, so only its sign is checked.
    EXPECT_EQ(c.Sign, (d > 0) - (d < 0));
  }
  // CompareSameWord ignores both case and field code, so the codes 1 and 2 still give 0.
  EXPECT_EQ(0, CompareSameWord(table, 0, StoredKey("apple", 1), StoredKey("Apple", 2)));
}

TEST(IndexKeys, WeakerComparisons) {
  const values::CharValueTable& table = WesternCharValueTable();
  struct Case {
    KeyMatch Match;
    const char* Search;
    std::uint16_t SearchCode;
    const char* Term;
    std::uint16_t TermCode;
    bool SameField;
    bool Expected;
  };
  // With SameField set, kSameWord also needs equal codes, so 1 against 2 fails. kSameField looks
  // at the code only, so "x" matches "apple" under code 4.
  const Case kCases[] = {
      {KeyMatch::kSameWord, "apple", 1, "APPLE", 2, false, true},
      {KeyMatch::kSameWord, "apple", 1, "APPLE", 2, true, false},
      {KeyMatch::kSameWord, "app", 0, "apple", 0, false, false},
      {KeyMatch::kStartsWith, "app", 0, "Apple", 0, false, true},
      {KeyMatch::kStartsWith, "apples", 0, "apple", 0, false, false},
      {KeyMatch::kEndsWith, "PLE", 0, "apple", 0, false, true},
      {KeyMatch::kEndsWith, "app", 0, "apple", 0, false, false},
      {KeyMatch::kContains, "ppl", 3, "apple", 3, true, true},
      {KeyMatch::kContains, "pq", 0, "apple", 0, false, false},
      {KeyMatch::kSameField, "x", 4, "apple", 4, false, true},
      {KeyMatch::kSameField, "x", 4, "apple", 5, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.Search) + " / " + c.Term);
    EXPECT_EQ(c.Expected, KeyMatches(table, 0, c.Match, StoredKey(c.Search, c.SearchCode),
                                     StoredKey(c.Term, c.TermCode), c.SameField));
  }
}

}  // namespace
}  // namespace search
