// Sort keys and deduplication fingerprints: the text options of a key, value keys in value order,
// the fingerprint's checksum steps, and the grouping of equal fingerprints.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "search/char_values.h"
#include "search/hit_list_dedupe.h"
#include "search/hit_list_sort.h"
#include "values/char_value_table.h"
#include "values/value_key.h"

namespace search {
namespace {

// Each case runs TextSortKey with "a an the" as the words that kSortIgnoreFirstWords may drop from
// the front, so the flags can be checked alone and together against one word list.
TEST(TextSortKey, Options) {
  struct Case {
    std::string_view Text;
    std::uint32_t Flags;
    std::string_view Expected;
  };
  // "the - cat" gives "cat", so the dash after the dropped word goes with it; "Theatre" keeps
  // "The" because only a whole word is dropped; the last case drops "A", then the blanks and the
  // comma, leaving "taleoftwo".
  const Case cases[] = {
      {"The Cat", 0, "The Cat"},
      {"The Cat", kSortIgnoreFirstWords, "Cat"},
      {"the - cat", kSortIgnoreFirstWords, "cat"},
      {"Theatre", kSortIgnoreFirstWords, "Theatre"},  // a whole word only
      {"a b c", kSortNoBlanks, "abc"},
      {"o'brien, p.", kSortNoPunctuation, "obrien p"},
      {"  Jane  Smith \r\n", kSortLastWordOnly, "Smith"},
      {"The Cat", kSortLastWordOnly | kSortIgnoreFirstWords, "Cat"},
      {"A tale, of two", kSortIgnoreFirstWords | kSortNoBlanks | kSortNoPunctuation, "taleoftwo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(c.Expected, TextSortKey(c.Text, c.Flags, "a an the"));
  }
  // With no flags and no droppable words, a 400-byte text comes back exactly kMaxSortKey bytes
  // long, so every key has that upper bound on its length.
  EXPECT_EQ(kMaxSortKey, TextSortKey(std::string(400, 'x'), 0, "").size());
}

TEST(ValueSortKey, NumbersOrderByValue) {
  const values::CharValueTable& table = WesternCharValueTable();
  // The texts are in ascending numeric order, including negatives and a fraction, so each key must
  // compare greater than the one before; compared as plain text, "20" would sort before "3".
  const char* numbers[] = {"-83500", "-2.5", "-1", "0", "0.01", "3", "20", "83500"};
  // Starts empty, so the first key, for -83500, only has to be greater than the empty string.
  std::string previous;
  for (const char* text : numbers) {
    SCOPED_TRACE(text);
    std::string stored;
    ASSERT_EQ(values::kKindNumber,
              values::EncodeValueKey(table, text, 0x1234, values::kKindNumber, &stored));
    std::string key;
    ASSERT_TRUE(ValueSortKey(values::kKindNumber, stored, &key));
    EXPECT_LT(previous, key);
    previous = key;
  }
  // Both refused calls below must return false and leave the output as it was, which the marker
  // text detects.
  std::string key = "unchanged";
  EXPECT_FALSE(ValueSortKey(values::kKindNumber, "", &key));
  // The literal is split so the hex escape ends after 05; written as one piece, the a, b and c
  // would be read as further hex digits.
  EXPECT_FALSE(ValueSortKey(values::kKindText,
                            "\x05"
                            "abc\0\0",
                            &key));
  EXPECT_EQ("unchanged", key);
}

// Titles are indexed by record number: 1 "b", 2 "A", 3 "a", 4 "C". Sorting ignores case and is
// stable, so A and a stay in list order: 2, 3, then 1 and 4.
TEST(SortHitList, StableByKeyAndKeepsTheCurrentRecord) {
  HitList hits;
  hits.Entries = {1, 2, 3, 4};
  hits.Position = 2;  // record 3
  const std::vector<std::string> titles = {"", "b", "A", "a", "C"};
  SortReport report;
  const auto read = [&](std::uint32_t record, SortKey* key) {
    key->Text = titles[record];
    return true;
  };
  SortHitList(&hits, 0, 1252, read, nullptr, &report);
  EXPECT_EQ((std::vector<std::uint32_t>{2, 3, 1, 4}), hits.Entries);
  // Record 3 was at index 2 and now sits at index 1, so Position follows the record rather than
  // the index.
  EXPECT_EQ(1u, hits.Position);
  EXPECT_NE(0, hits.Flags & kHitsByContents);
  SortHitList(&hits, kSortDescending, 1252, read, nullptr, &report);
  // Descending puts C and b first; the equal pair A and a keeps its earlier order, 2 then 3,
  // because the sort is stable.
  EXPECT_EQ((std::vector<std::uint32_t>{4, 1, 2, 3}), hits.Entries);
  SortHitList(&hits, kSortPlainBytes, 1252, read, nullptr, &report);
  // kSortPlainBytes compares raw bytes, so upper case comes first: A (2), C (4), a (3), b (1).
  EXPECT_EQ((std::vector<std::uint32_t>{2, 4, 3, 1}), hits.Entries);
}

TEST(SortHitList, CancelPutsRecordOrderBack) {
  HitList hits;
  for (std::uint32_t i = 0; i < 1000; ++i) hits.Entries.push_back(i);
  hits.Flags = 0;
  SortReport report;
  SortHitList(
      &hits, kSortDescending, 1252,
      [](std::uint32_t record, SortKey* key) {
        key->Text = std::to_string(record);
        return true;
      },
      [](std::uint32_t percent) { return percent < 60; }, &report);
  EXPECT_TRUE(report.Cancelled);
  EXPECT_EQ(0, hits.Flags & kHitsByContents);
  // After a cancel, the list is back in ascending record order, with no entry lost and
  // kHitsByContents clear.
  EXPECT_TRUE(std::is_sorted(hits.Entries.begin(), hits.Entries.end()));
  EXPECT_EQ(1000u, hits.Entries.size());
}

TEST(Fingerprint, FoldsLowerCaseAndSkipsBlanks) {
  std::uint32_t a = FingerprintStart("Item", "", true, false);
  std::uint32_t b = a;
  // Upper case and the blank or line break between the words are ignored, so both texts fold to
  // one value.
  FoldFingerprint("Hello World", &a);
  FoldFingerprint("hello\r\nworld", &b);
  EXPECT_EQ(a, b);
  // One step by hand: 'a' (0x61) folded into 0.
  std::uint32_t f = 0;
  std::uint32_t expected = 0;
  unsigned byte = 0x61;
  // Seven steps take the low bit of byte XOR fingerprint; if it is set, the fingerprint shifts
  // right and is XORed with the constant, otherwise it only shifts. So only the seven low bits of
  // each byte are folded in.
  for (int i = 0; i < 7; ++i) {
    expected = ((byte ^ expected) & 1) ? (expected >> 1) ^ 0x84084804u : expected >> 1;
    byte >>= 1;
  }
  // 'A' is folded as 'a', so the result must equal the hand-made step for 0x61.
  FoldFingerprint("A", &f);
  EXPECT_EQ(expected, f);
  // A longer text against the steps done bit by bit, starting from a fingerprint with high bits.
  const std::string text = "Mixed, text; with \xC0\xE9 and ~digits 0123";
  // A start value with its high bits set shows that FoldFingerprint shifts the existing value down
  // rather than starting from zero.
  std::uint32_t reference = 0xDEADBEEF;
  for (const char c : text) {
    // Bytes up to 32 (the blank, tabs and line ends) are skipped.
    if (static_cast<unsigned char>(c) <= 32) continue;
    unsigned bits = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
    // From 0xC0 upwards, case is folded by setting bit 0x20 instead of by tolower. For example
    // 0xC0 becomes 0xE0, and its top bit is never folded in.
    if (static_cast<unsigned char>(c) >= 0xC0) bits = static_cast<unsigned char>(c) | 0x20;
    for (int i = 0; i < 7; ++i) {
      reference = ((bits ^ reference) & 1) ? (reference >> 1) ^ 0x84084804u : reference >> 1;
      bits >>= 1;
    }
  }
  std::uint32_t folded = 0xDEADBEEF;
  FoldFingerprint(text, &folded);
  EXPECT_EQ(reference, folded);
  EXPECT_EQ(0u, FingerprintStart("Item", "Name", false, false));
}

TEST(FindDuplicates, ThreeEqualAreOneGroupAndTheFirstStays) {
  const std::vector<std::uint32_t> entries = {10, 11, 12, 13, 14};
  // Fingerprint 7 appears at positions 0, 2 and 4, which makes one group; Marked lists all three
  // records, and Later gives only the positions of the later copies, 2 and 4.
  const std::vector<std::uint32_t> prints = {7, 9, 7, 8, 7};
  const Duplicates found = FindDuplicates(entries, prints);
  EXPECT_EQ(1u, found.Groups);
  EXPECT_EQ((std::vector<std::uint32_t>{10, 12, 14}), found.Marked);
  EXPECT_EQ((std::vector<std::uint32_t>{2, 4}), found.Later);
  // All fingerprints differ, so no group is found.
  EXPECT_EQ(0u, FindDuplicates(entries, std::vector<std::uint32_t>{1, 2, 3, 4, 5}).Groups);
}

}  // namespace
}  // namespace search
