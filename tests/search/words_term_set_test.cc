/*
 * Checks the term set, one byte block that holds a hash table of term keys: a 10-byte header, a
 * 16-bit head for each bucket, then an entry area counted in 4-byte units that grows 1,024 bytes
 * at a time. Field16 reads the header directly so the tests can check the layout; the other tests
 * go through InsertTerm, ContainsTerm, MarkTerm, the iteration calls and ClearTermSet. Word bodies
 * match by character values, value bodies by raw bytes, and an insert is refused once growth would
 * pass kTermSetMaxBytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "search/char_values.h"
#include "search/term_key.h"
#include "search/term_set.h"

namespace search {
namespace {

// Defaults give field code 0 and index type 0, the plain word form.
std::string Key(std::string_view body, std::uint16_t code = 0, int type = 0) {
  std::string key;
  EXPECT_TRUE(JoinTermKey(body, code, type, &key));
  return key;
}

// memcpy avoids an unaligned 16-bit read at an arbitrary byte offset.
std::uint16_t Field16(const TermSet& set, std::size_t at) {
  std::uint16_t v;
  std::memcpy(&v, set.Block.data() + at, 2);
  return v;
}

// Keeps the set's own iteration order, which the order tests below depend on.
std::vector<std::string> Keys(const TermSet& set) {
  std::vector<std::string> out;
  ForEachTerm(set, [&out](std::string_view key) { out.emplace_back(key); });
  return out;
}

TEST(WordsTermSet, FreshSetHasTheCreationLayout) {
  const TermSet set = CreateTermSet(WesternCharValueTable(), 127);
  // 10 header bytes, 2 bytes for each of 127 bucket heads, and 1,024 bytes of entry area, which is
  // the 256 units of 4 bytes recorded at offset 4.
  EXPECT_EQ(10u + 2 * 127 + 1024, TermSetBytes(set));
  EXPECT_EQ(127, Field16(set, 0));  // bucket count
  EXPECT_EQ(1, Field16(set, 2));    // next free unit counts from 1
  EXPECT_EQ(256, Field16(set, 4));  // capacity in units
  EXPECT_EQ(0u, CountTerms(set));
  // A bucket count of 0 falls back to 127.
  EXPECT_EQ(127, TermSetBuckets(CreateTermSet(WesternCharValueTable(), 0)));
}

TEST(WordsTermSet, FirstEntrySitsAtUnitOneWithItsLinkAndKey) {
  TermSet set = CreateTermSet(WesternCharValueTable(), 1);
  const std::string key = Key("cat", 0x1234, 0);  // L = 6: takes (6 + 7) / 4 = 3 units
  ASSERT_TRUE(InsertTerm(&set, key));
  // The entry area starts after the header and the single bucket head, at byte 12.
  const std::size_t area = 10 + 2;
  EXPECT_EQ(1, Field16(set, 10));    // the bucket head names unit 1
  // Each entry is a 2-byte link followed by the whole key, 7 bytes here, so the 9 bytes round up
  // to 3 units.
  EXPECT_EQ(0, Field16(set, area));  // no next entry
  EXPECT_EQ(key, std::string(reinterpret_cast<const char*>(set.Block.data() + area + 2), 7));
  // Units 1 to 3 are now taken, so the next free unit is 4.
  EXPECT_EQ(4, Field16(set, 2));
  ASSERT_TRUE(InsertTerm(&set, Key("dog", 0x1234, 0)));
  EXPECT_EQ(4, Field16(set, area));  // chained after the first, at byte 4 * (4 - 1)
  // The second key is the same size and takes units 4 to 6.
  EXPECT_EQ(7, Field16(set, 2));
}

TEST(WordsTermSet, EqualityFollowsCharacterValuesCodeAndType) {
  TermSet set = CreateTermSet(WesternCharValueTable(), 127);
  ASSERT_TRUE(InsertTerm(&set, Key("Apple", 7)));
  ASSERT_TRUE(InsertTerm(&set, Key("APPLE", 7)));
  ASSERT_TRUE(InsertTerm(&set, Key("r\xE9sum\xE9", 7)));  // résumé
  ASSERT_TRUE(InsertTerm(&set, Key("resume", 7)));
  // Repeats are accepted but add nothing: the apple case forms share values, and so do résumé and
  // resume.
  EXPECT_EQ(2u, CountTerms(set));
  EXPECT_TRUE(ContainsTerm(set, Key("apple", 7)));
  const std::vector<std::string> kept = Keys(set);
  EXPECT_NE(kept.end(), std::find(kept.begin(), kept.end(), Key("Apple", 7)))
      << "the first form inserted is kept";

  struct Case {
    std::string Probe;
    bool Found;
  };
  // A probe matches only when body, field code and index type all agree and the bodies have the
  // same length.
  const Case cases[] = {
      {Key("apple", 8), false},     // another field
      {Key("apple", 7, 5), false},  // another index type
      {Key("apples", 7), false},    // longer
      {Key("appl", 7), false},      // shorter
      {Key("RESUME", 7), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Probe);
    EXPECT_EQ(c.Found, ContainsTerm(set, c.Probe));
  }
}

TEST(WordsTermSet, ValueBodiesCompareAsBytes) {
  // A custom table that gives two bytes one value must not merge two numbers.
  values::CharValueTable table = WesternCharValueTable();
  // Bytes 1 and 2 now weigh the same as word characters, yet index type 3 bodies must still be
  // told apart.
  table.Values[0x01] = table.Values[0x02] = 9;
  TermSet set = CreateTermSet(table, 127);
  ASSERT_TRUE(InsertTerm(&set, Key(std::string("\x00\x00\x01", 3), 0, 3)));
  ASSERT_TRUE(InsertTerm(&set, Key(std::string("\x00\x00\x02", 3), 0, 3)));
  EXPECT_EQ(2u, CountTerms(set));
}

TEST(WordsTermSet, MalformedKeysAndUncreatedSetsAreRefused) {
  TermSet set = CreateTermSet(WesternCharValueTable(), 127);
  // An empty key, a length byte of 2 that leaves no body after the code, and a length byte of 5
  // with only 2 bytes after it.
  const std::string bad[] = {"", std::string("\x02\x00\x00", 3),
                             std::string("\x05"
                                         "ab",
                                         3)};
  for (const std::string& key : bad) {
    SCOPED_TRACE(key.size());
    EXPECT_FALSE(InsertTerm(&set, key));
    EXPECT_FALSE(ContainsTerm(set, key));
  }
  // A default-constructed set has no block, so inserts fail and the count is zero.
  TermSet never_created;
  EXPECT_FALSE(InsertTerm(&never_created, Key("cat")));
  EXPECT_EQ(0u, CountTerms(never_created));
}

TEST(WordsTermSet, GrowsBy1024BytesAndKeepsEveryKey) {
  TermSet set = CreateTermSet(WesternCharValueTable(), 127);
  const std::size_t initial = TermSetBytes(set);
  // Keys of body 5: L = 8, three units each; 256 units hold 85 of them.
  std::vector<std::string> keys;
  for (int i = 0; i < 200; ++i) {
    std::string body = "w";
    // Four base-26 letters after "w" give 200 distinct bodies of length 5.
    for (int n = i, d = 0; d < 4; ++d, n /= 26) body.push_back(static_cast<char>('a' + n % 26));
    keys.push_back(Key(body));
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    ASSERT_TRUE(InsertTerm(&set, keys[i]));
    // Key 84 is the 85th, ending at unit 255 with no growth; key 85 needs units 256 to 258, one
    // past the 256-unit capacity, so the block grows.
    if (i == 84) {
      EXPECT_EQ(initial, TermSetBytes(set));
    }
    if (i == 85) {
      EXPECT_EQ(initial + 1024, TermSetBytes(set));
    }
  }
  // 200 keys use 600 units, more than 512, so the block has grown twice.
  EXPECT_EQ(initial + 2 * 1024, TermSetBytes(set));
  EXPECT_EQ(256 + 2 * 256, Field16(set, 4));
  EXPECT_EQ(200u, CountTerms(set));
  for (const std::string& key : keys) EXPECT_TRUE(ContainsTerm(set, key));
}

TEST(WordsTermSet, RefusesPast256000BytesAndKeepsWhatFits) {
  TermSet set = CreateTermSet(WesternCharValueTable(), 127);
  std::size_t inserted = 0;
  std::string last_refused;
  // Inserts continue until the first refusal; growth stops before the limit, so the final size is
  // within one 1,024-byte step of it.
  for (int i = 0; i < 40000; ++i) {
    std::string body = "x";
    for (int n = i, d = 0; d < 4; ++d, n /= 26) body.push_back(static_cast<char>('a' + n % 26));
    const std::string key = Key(body);
    if (!InsertTerm(&set, key)) {
      last_refused = key;
      break;
    }
    ++inserted;
  }
  ASSERT_FALSE(last_refused.empty());
  EXPECT_LE(TermSetBytes(set), kTermSetMaxBytes);
  EXPECT_GT(TermSetBytes(set) + 1024, kTermSetMaxBytes);
  EXPECT_EQ(inserted, CountTerms(set));
  // The refused key is left out entirely, and the count equals the accepted inserts.
  EXPECT_FALSE(ContainsTerm(set, last_refused));
  // A key already held is still accepted: nothing needs to be stored.
  EXPECT_TRUE(InsertTerm(&set, Key("xaaaa")));
  EXPECT_EQ(inserted, CountTerms(set));
}

TEST(WordsTermSet, MarkingHidesTheEntryFromLookupButIterationSeesIt) {
  TermSet set = CreateTermSet(WesternCharValueTable(), 127);
  ASSERT_TRUE(InsertTerm(&set, Key("cat", 3)));
  ASSERT_TRUE(InsertTerm(&set, Key("dog", 3)));
  EXPECT_FALSE(IsTermMarked(set, Key("CAT", 3)));
  // Marking uses the same case-blind match as lookup; afterwards ContainsTerm and a second
  // MarkTerm no longer see the entry, but IsTermMarked does.
  EXPECT_TRUE(MarkTerm(&set, Key("CAT", 3)));
  EXPECT_TRUE(IsTermMarked(set, Key("cat", 3)));
  EXPECT_FALSE(ContainsTerm(set, Key("cat", 3)));
  EXPECT_FALSE(MarkTerm(&set, Key("cat", 3))) << "a marked entry is not found again";
  // A key that is not in the set cannot be marked.
  EXPECT_FALSE(MarkTerm(&set, Key("cow", 3)));
  EXPECT_FALSE(IsTermMarked(set, Key("dog", 3)));

  std::vector<std::string> marked;
  std::vector<std::string> unmarked;
  ForEachTerm(set, [&](std::string_view key) {
    (IsMarkedEntry(key) ? marked : unmarked).emplace_back(key);
  });
  ASSERT_EQ(1u, marked.size());
  // Iteration returns the marked entry with its index type byte replaced by 0x63, while the length
  // byte and code are unchanged.
  EXPECT_EQ(std::string("\x06"
                        "cat\x03\x00\x63",
                        7),
            marked[0]);
  EXPECT_EQ(std::vector<std::string>{Key("dog", 3)}, unmarked);
}

TEST(WordsTermSet, IteratesBucketsInOrderAndEachBucketInInsertionOrder) {
  // One bucket: link order is insertion order.
  TermSet one = CreateTermSet(WesternCharValueTable(), 1);
  // With one bucket all keys share one chain, and each new entry goes to its end.
  const std::vector<std::string> inserted = {Key("b"), Key("c"), Key("a")};
  for (const std::string& key : inserted) ASSERT_TRUE(InsertTerm(&one, key));
  EXPECT_EQ(inserted, Keys(one));

  // Bucket = hash mod P; a one-character body hashes to its value. With 64 buckets the Western
  // values 21 (a), 24 (b), 25 (c) are their own buckets.
  TermSet many = CreateTermSet(WesternCharValueTable(), 64);
  // Key("A", 1) shares a's bucket because both letters have the same value, and it follows a
  // because it was inserted later.
  for (const std::string& key : {Key("c"), Key("a"), Key("b"), Key("A", 1)}) {
    ASSERT_TRUE(InsertTerm(&many, key));
  }
  const std::vector<std::string> expected = {Key("a"), Key("A", 1), Key("b"), Key("c")};
  EXPECT_EQ(expected, Keys(many));

  // The stored iteration gives the same order and keeps its place in the block.
  std::vector<std::string> stored;
  std::string_view key;
  for (bool more = FirstTerm(&many, &key); more; more = NextTerm(&many, &key)) {
    stored.emplace_back(key);
  }
  EXPECT_EQ(expected, stored);
  // Once the end is reached, NextTerm keeps returning false.
  EXPECT_FALSE(NextTerm(&many, &key));
}

TEST(WordsTermSet, ClearEmptiesAndShrinksToTheCreationSize) {
  TermSet set = CreateTermSet(WesternCharValueTable(), 31);
  const std::size_t initial = TermSetBytes(set);
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(InsertTerm(&set, Key("w" + std::to_string(i))));
  ASSERT_GT(TermSetBytes(set), initial);
  // After growth, ClearTermSet drops every entry and returns the block to its creation size with
  // the same bucket count; the set then accepts inserts again.
  ClearTermSet(&set);
  EXPECT_EQ(initial, TermSetBytes(set));
  EXPECT_EQ(31, TermSetBuckets(set));
  EXPECT_EQ(0u, CountTerms(set));
  EXPECT_FALSE(ContainsTerm(set, Key("w1")));
  EXPECT_TRUE(InsertTerm(&set, Key("w1")));
}

}  // namespace
}  // namespace search
