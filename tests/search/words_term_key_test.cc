#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "search/char_values.h"
#include "search/term_key.h"

namespace search {
namespace {

std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

struct MakeCase {
  std::string_view Word;
  int IndexType;     // as asked; -1 lets the text decide
  int ExpectedType;  // -1: no key
  std::string Body;
};

TEST(WordsTermKey, MakeTermKeyByIndexType) {
  const MakeCase cases[] = {
      {"Apple", 0, 0, "Apple"},  // case kept as typed
      {"O'Neill", 0, 0, "O"},    // up to the first separator
      {"a_b", 0, 0, "a_b"},      // the underscore is a word character
      {"'quoted", 0, -1, ""},    // no word before the separator
      {"", 0, -1, ""},
      {":Invoice", 5, 5, "Invoice"},  // the ":" of a record-type name is dropped
      {"Invoice", 5, 5, "Invoice"},
      {"!Smith one", 6, 6, "Smith"},  // first word only
      {"!", 6, -1, ""},
      {":x", 6, -1, ""},                              // ":" is not the name prefix of type 6
      {"5", 3, 3, Bytes({0x00, 0x01, 0xF4})},         // 500 hundredths
      {"-5", 3, 3, Bytes({0x80, 0x01, 0xF4})},        // the sign in bit 23
      {"  7", 7, 7, Bytes({0x00, 0x00, 0x07})},       // leading blanks skipped for values
      {"2/30/2001", 1, -1, ""},                       // an invalid date gives no key
      {"3/1/2000", 1, 1, Bytes({0x0F, 0xA0, 0x61})},  // 2000 * 512 + 3 * 32 + 1
      {"12:30", 2, 2, Bytes({12, 30, 0})},
      {"3.5", -1, 3, Bytes({0x00, 0x01, 0x5E})},  // classified as a number
      {"apple", -1, 0, "apple"},                  // classified as a word
      {":Invoice", -1, 5, "Invoice"},
      {"word", 8, -1, ""},  // no such index type
  };
  for (const MakeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Word << " as " << c.IndexType);
    std::string key = "unchanged";
    EXPECT_EQ(c.ExpectedType,
              MakeTermKey(WesternCharValueTable(), c.Word, 0x0102, c.IndexType, &key));
    if (c.ExpectedType < 0) {
      EXPECT_EQ("unchanged", key);
      continue;
    }
    TermKeyParts parts;
    ASSERT_TRUE(SplitTermKey(key, false, &parts));
    EXPECT_EQ(c.Body, parts.Body);
    EXPECT_EQ(0x0102, parts.Code);
    EXPECT_EQ(Bytes({0x02, 0x01}), key.substr(key.size() - 2)) << "code is little-endian";
  }
}

TEST(WordsTermKey, LongWordsKeepTheirFirst66Characters) {
  const std::string word(70, 'q');
  std::string key;
  ASSERT_EQ(0, MakeTermKey(WesternCharValueTable(), word, 0, 0, &key));
  EXPECT_EQ(1u + 66 + 2, key.size());
  EXPECT_EQ(66 + 2, static_cast<unsigned char>(key[0]));
}

TEST(WordsTermKey, TypedKeysCarryTheIndexTypeInTheirLength) {
  std::string key;
  ASSERT_EQ(5, MakeTypedTermKey(WesternCharValueTable(), ":Memo", 0, 5, &key));
  EXPECT_EQ(Bytes({7, 'M', 'e', 'm', 'o', 0, 0, 5}), key);
  TermKeyParts parts;
  ASSERT_TRUE(SplitTermKey(key, true, &parts));
  EXPECT_EQ("Memo", parts.Body);
  EXPECT_EQ(5, parts.IndexType);
  ASSERT_TRUE(RemoveIndexType(&key));
  EXPECT_EQ(Bytes({6, 'M', 'e', 'm', 'o', 0, 0}), key);
  ASSERT_TRUE(AddIndexType(6, &key));
  EXPECT_EQ(Bytes({7, 'M', 'e', 'm', 'o', 0, 0, 6}), key);

  const std::string bad[] = {"", Bytes({1, 0}), Bytes({4, 'a', 0, 0})};
  for (const std::string& b : bad) {
    SCOPED_TRACE(b.size());
    TermKeyParts untouched;
    untouched.Body = "same";
    EXPECT_FALSE(SplitTermKey(b, true, &untouched));
    EXPECT_EQ("same", untouched.Body);
  }
  std::string too_long;
  EXPECT_FALSE(JoinTermKey(std::string(254, 'a'), 0, -1, &too_long));
  EXPECT_TRUE(too_long.empty());
}

TEST(WordsTermKey, NumberKeysOfMinusFiveAndFiveDifferAndNegativesSortLast) {
  const values::CharValueTable& table = WesternCharValueTable();
  std::string minus_five, five, big, minus_small;
  ASSERT_EQ(3, MakeTermKey(table, "-5", 0, 3, &minus_five));
  ASSERT_EQ(3, MakeTermKey(table, "5", 0, 3, &five));
  ASSERT_EQ(3, MakeTermKey(table, "80000", 0, 3, &big));
  ASSERT_EQ(3, MakeTermKey(table, "-0.01", 0, 3, &minus_small));
  EXPECT_NE(five, minus_five);
  TermKeyParts a, b, c, d;
  ASSERT_TRUE(SplitTermKey(five, false, &a) && SplitTermKey(minus_five, false, &b) &&
              SplitTermKey(big, false, &c) && SplitTermKey(minus_small, false, &d));
  EXPECT_LT(CompareTermBodies(table, 3, a.Body, b.Body, 3), 0);
  EXPECT_LT(CompareTermBodies(table, 3, c.Body, d.Body, 3), 0);
}

struct CompareCase {
  int IndexType;
  std::string A;
  std::string B;
  int Sign;
};

TEST(WordsTermKey, CompareTermBodiesOrder) {
  const CompareCase cases[] = {
      {0, "apple", "APPLE", 0},
      {0, "resume", "R\xC9SUM\xC9", 0},  // RÉSUMÉ
      {0, "a_b", "aab", -1},             // "_" weighs least
      {0, "9", "a", -1},                 // digits before letters
      {0, "\xBD", "1", -1},              // ½ between 0 and 1
      {0, "\xC5", "b", -1},              // Å after A, before B
      {0, "\xDF", "t", -1},              // ß after S, before T
      {0, "z", "\xC0", 1},               // À is an A
      {5, "Memo", "memo", 0},            // record types compare as words
      {3, "a", "A", 1},                  // values compare as bytes
      {7, Bytes({0x80, 0, 1}), Bytes({0x7F, 0xFF, 0xFF}), 1},
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.IndexType << " " << c.A << " " << c.B);
    EXPECT_EQ(c.Sign,
              Sign(CompareTermBodies(WesternCharValueTable(), c.IndexType, c.A, c.B, c.A.size())));
  }
  // Only n bytes count, and never more than the shorter body holds.
  EXPECT_EQ(0, CompareTermBodies(WesternCharValueTable(), 0, "catalog", "CATS", 3));
  EXPECT_EQ(0, CompareTermBodies(WesternCharValueTable(), 0, "cat", "CATS", 10));
}

}  // namespace
}  // namespace search
