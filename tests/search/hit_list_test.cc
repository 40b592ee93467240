// Hit lists: combining by connective, the hit-list file (its bytes, refusals and damage), the
// list a database opens with, and the search command around a search.
#include "search/hit_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/show_message.h"
#include "evaluate_fixture.h"
#include "search/char_values.h"
#include "search/packed_list.h"
#include "search/term_key.h"
#include "support/temp_dir.h"

namespace search {
namespace {

using Hits = std::vector<std::uint32_t>;

// Each case combines Other into List: kFind replaces it, kOr unites the two, kAnd keeps the common
// numbers and kNot removes Other's numbers. A number present in both lists appears only once in
// the result.
TEST(CombineHits, Connectives) {
  struct Case {
    Connective Join;
    Hits List, Other, Expected;
  };
  using enum Connective;
  const Case cases[] = {
      {kFind, {}, {3, 5}, {3, 5}}, {kOr, {1, 5, 9}, {2, 5, 10}, {1, 2, 5, 9, 10}},
      {kOr, {1, 2}, {}, {1, 2}},   {kAnd, {1, 5, 9}, {2, 5, 9}, {5, 9}},
      {kAnd, {1, 5}, {}, {}},      {kNot, {1, 5, 9}, {5, 6}, {1, 9}},
      {kNot, {}, {1}, {}},         {kOr, {0}, {0}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Join));
    Hits list = c.List;
    CombineHits(c.Join, &list, c.Other);
    EXPECT_EQ(c.Expected, list);
  }
}

// Lists gathered from many terms, long ones through the bitmap, short or sparse ones sorted: the
// answer is the sorted list without repeats either way, up to the highest record number.
TEST(UniteGathered, SortsAndDropsRepeats) {
  constexpr std::uint32_t kHighest = 1023999;
  // Many lists' numbers one after another, as a walk over terms appends them.
  Hits many;
  for (std::uint32_t list = 0; list < 40; ++list) {
    // List k starts at k and steps by 997 + k up to kHighest, so the 40 lists overlap and the
    // appended whole is not in order.
    for (std::uint32_t n = list; n <= kHighest; n += 997 + list) many.push_back(n);
  }
  // The highest number and 0 are added again, as repeats at both ends of the range.
  many.push_back(kHighest);
  many.push_back(0);
  Hits dense;
  // Because 7919 is odd, the first 4096 values cover every number below 4096 once, and the
  // remaining 904 are repeats.
  for (std::uint32_t n = 0; n < 5000; ++n) dense.push_back((n * 7919) % 4096);
  struct Case {
    const char* Name;
    Hits Numbers;
  };
  const Case cases[] = {
      {"empty", {}},
      {"one", {kHighest}},
      {"ascending", {0, 1, 63, 64, kHighest}},
      {"repeats", {5, 5, 5}},
      {"descending", {kHighest, 64, 63, 0}},
      {"sparse, far apart", {16777215, 3, 16777215, 70000}},
      {"many lists up to the highest", many},
      {"dense with repeats", dense},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The expected answer is the plain sort and unique of the input, which UniteGathered must
    // match whichever way it unites.
    Hits expected = c.Numbers;
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    Hits list = c.Numbers;
    UniteGathered(&list);
    EXPECT_EQ(expected, list);
  }
}

// Five entries with Position 2 (record 4), marks on records 4 and 700, and two hit words, one of
// them stored under code 0x1101.
HitList SampleList(const values::CharValueTable& table) {
  HitList hits;
  hits.Entries = {0, 3, 4, 5, 700};
  hits.Position = 2;
  hits.Marks = {4, 700};
  EnsureHitWords(table, &hits);
  std::string key;
  EXPECT_TRUE(JoinTermKey("Apple", 0x1101, 0, &key));
  EXPECT_TRUE(InsertTerm(&hits.HitWords, key));
  EXPECT_TRUE(JoinTermKey("pear", 0, 0, &key));
  EXPECT_TRUE(InsertTerm(&hits.HitWords, key));
  return hits;
}

TEST(HitListFile, LayoutAndRoundTrip) {
  const values::CharValueTable& table = WesternCharValueTable();
  const HitList hits = SampleList(table);
  const std::string bytes = EncodeHitFile("/data/Books.tex", hits);
  ASSERT_GE(bytes.size(), kHitFileHeaderBytes + 20);
  // The database path is stored first as a NUL-terminated string, and byte 259 is NUL here.
  EXPECT_EQ("/data/Books.tex", std::string(bytes.c_str()));
  EXPECT_EQ('\0', bytes[259]);
  // At 260 come the entry count 5 and the Position 2 as little-endian 32-bit values, then the
  // flags, with byte 268 its low byte.
  EXPECT_EQ(std::string("\x05\0\0\0\x02\0\0\0\0\0", 10), bytes.substr(260, 10));
  // Entries plain, marked records with bit 31.
  EXPECT_EQ(std::string("\x04\0\0\x80", 4), bytes.substr(270 + 8, 4));
  // Entry index 4 is record 700 (0x2BC), marked, so bit 31 is set in its top byte.
  EXPECT_EQ(std::string("\xBC\x02\0\x80", 4), bytes.substr(270 + 16, 4));
  // The hit-word set starts right after the five 4-byte entries, at 290, and begins with its
  // bucket count.
  EXPECT_EQ(std::string("\x7F\0", 2), bytes.substr(290, 2));  // the bucket count

  HitList loaded;
  // The path given to DecodeHitFile differs from the stored one only in case, and the load still
  // succeeds.
  ASSERT_TRUE(DecodeHitFile(bytes, "/DATA/books.TEX", table, &loaded));
  EXPECT_EQ(hits.Entries, loaded.Entries);
  EXPECT_EQ(2u, loaded.Position);
  EXPECT_EQ(hits.Marks, loaded.Marks);
  // Words are found regardless of case. The word stored with code 0 is found under 0x1101, while
  // "apple", stored under 0x1101, is not found under 0x1102.
  EXPECT_TRUE(HitWordLookup(loaded, "apple", 0, 0x1101));
  EXPECT_TRUE(HitWordLookup(loaded, "PEAR", 0, 0x1101));
  EXPECT_FALSE(HitWordLookup(loaded, "apple", 0, 0x1102));
}

TEST(HitListFile, PackedEntriesAreRead) {
  const values::CharValueTable& table = WesternCharValueTable();
  std::string bytes = EncodeHitFile("db.tex", HitList{});
  std::vector<std::uint8_t> packed;
  ASSERT_TRUE(PackRecordNumbers(Hits{5, 6, 7, 8, 200}, &packed));
  // The count at 260 holds the packed byte length, the flags byte at 268 gets kHitsPacked, and the
  // packed bytes go in at 270, ahead of the empty hit-word set.
  bytes[260] = static_cast<char>(packed.size());
  bytes[268] = static_cast<char>(kHitsPacked);
  bytes.insert(270, std::string(packed.begin(), packed.end()));
  HitList loaded;
  ASSERT_TRUE(DecodeHitFile(bytes, "db.tex", table, &loaded));
  EXPECT_EQ((Hits{5, 6, 7, 8, 200}), loaded.Entries);
  // kHitsPacked is not kept in the loaded list: the entries come back unpacked and the flags are
  // 0.
  EXPECT_EQ(0, loaded.Flags);
}

TEST(HitListFile, RefusedFilesLoadNothing) {
  const values::CharValueTable& table = WesternCharValueTable();
  const std::string good = EncodeHitFile("db.tex", SampleList(table));
  // Returns a copy of the good file with patch written over the same number of bytes at the given
  // offset.
  auto with = [&](std::size_t at, std::string_view patch) {
    std::string bytes = good;
    bytes.replace(at, patch.size(), patch);
    return bytes;
  };
  // The hit-word set follows the 20 bytes of the five entries: count, units, heads, entries.
  const std::size_t words = kHitFileHeaderBytes + 20;
  const std::size_t buckets = static_cast<unsigned char>(good[words]);
  std::size_t used_head = 0;
  std::size_t empty_head = 0;
  // Bucket heads are 2-byte values after the set's first 4 bytes; the last head with a non-zero
  // low byte and the last one whose low byte is zero are remembered.
  for (std::size_t b = 0; b < buckets; ++b) {
    const std::size_t at = words + 4 + 2 * b;
    (good[at] != 0 ? used_head : empty_head) = at;
  }
  ASSERT_NE(0u, used_head);
  const std::string_view head_bytes = std::string_view(good).substr(used_head, 2);
  // Entries follow the heads, 4 bytes each, and a head counts them from 1. Writing the used head's
  // own value at the start of the entry it names makes that chain point back into itself.
  const std::size_t looping_link =
      words + 4 + 2 * buckets + 4 * (static_cast<unsigned char>(good[used_head]) - 1u);
  struct Case {
    const char* Name;
    std::string Bytes;
  };
  const Case cases[] = {
      {"another database", with(0, "other.tex")},
      {"cut inside the header", good.substr(0, 200)},
      {"cut inside the entries", good.substr(0, 280)},
      {"cut inside the hit words", good.substr(0, good.size() - 3)},
      {"count beyond the file", with(260, std::string("\xFF\x00\x00\x00", 4))},
      {"more entries than records", with(260, std::string("\x00\x00\x10\x00", 4))},
      {"packed list past the end", with(260, std::string("\xE8\x03\x00\x00\x04", 5))},
      {"entry beyond the records", with(270, std::string("\x00\x00\x7F\x00", 4))},
      {"a chain that loops", with(looping_link, std::string(head_bytes))},
      {"a link past the area", with(empty_head, std::string("\x40\x00", 2))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    HitList loaded;
    loaded.Entries = {42};
    // Every refused file must return false and leave the list as it was, {42}, rather than loading
    // it in part.
    EXPECT_FALSE(DecodeHitFile(c.Bytes, "db.tex", table, &loaded));
    EXPECT_EQ(Hits{42}, loaded.Entries);
  }
}

TEST(HitListFile, SaveLoadAndWriteFailure) {
  testing_support::TempDir dir;
  const values::CharValueTable& table = WesternCharValueTable();
  const std::string path = dir.File("db.hit");
  ASSERT_TRUE(SaveHitListFile(path, "db.tex", SampleList(table)));
  HitList loaded;
  ASSERT_TRUE(LoadHitListFile(path, "db.tex", table, &loaded));
  EXPECT_EQ((Hits{0, 3, 4, 5, 700}), loaded.Entries);
  EXPECT_FALSE(LoadHitListFile(dir.File("none.hit"), "db.tex", table, &loaded));

  testing::Shown().clear();
  // The hook records each message instead of showing it, so the failed save can be checked for
  // exactly one message.
  app::SetMessageBoxHook(testing::Record);
  EXPECT_FALSE(SaveHitListFile(dir.File("missing/db.hit"), "db.tex", loaded));
  app::SetMessageBoxHook(nullptr);
  ASSERT_EQ(1u, testing::Shown().size());
  EXPECT_EQ("Cannot create '" + dir.File("missing/db.hit") + "'.", testing::Shown()[0]);
}

TEST(InitialHitList, KeptListOrEveryRecord) {
  testing_support::TempDir dir;
  const values::CharValueTable& table = WesternCharValueTable();
  const std::string hit = dir.File("db.hit");
  const Hits live = {0, 1, 2, 5};
  HitList hits;

  // With no hit file, the list starts as every live record.
  BuildInitialHitList(hit, "db.tex", table, live, 0, false, &hits);
  EXPECT_EQ(live, hits.Entries);

  HitList kept = SampleList(table);
  ASSERT_TRUE(KeepHitList(hit, "db.tex", kept, 0, false));
  // When read-only (the last argument true), the kept list is loaded with its Position, and the
  // file is left on disk.
  BuildInitialHitList(hit, "db.tex", table, live, 0, true, &hits);
  EXPECT_EQ(kept.Entries, hits.Entries);
  EXPECT_EQ(2u, hits.Position);
  EXPECT_TRUE(std::filesystem::exists(hit));  // read-only: the file stays
  // kViewNoKeptHitList skips the file and uses every live record, even though the file exists.
  BuildInitialHitList(hit, "db.tex", table, live, kViewNoKeptHitList, false, &hits);
  EXPECT_EQ(live, hits.Entries);
  BuildInitialHitList(hit, "db.tex", table, live, 0, false, &hits);
  EXPECT_EQ(kept.Entries, hits.Entries);
  EXPECT_FALSE(std::filesystem::exists(hit));  // loaded, then deleted

  // Once the file is gone, kViewNoAllRecords gives an empty list instead of every record.
  BuildInitialHitList(hit, "db.tex", table, live, kViewNoAllRecords, false, &hits);
  EXPECT_EQ(Hits{}, hits.Entries);

  // An empty list at close leaves no file behind; a read-only database writes none.
  ASSERT_TRUE(KeepHitList(hit, "db.tex", kept, 0, true));
  EXPECT_FALSE(std::filesystem::exists(hit));
  ASSERT_TRUE(KeepHitList(hit, "db.tex", kept, 0, false));
  // Keeping an empty list over an existing file removes the file.
  ASSERT_TRUE(KeepHitList(hit, "db.tex", HitList{}, 0, false));
  EXPECT_FALSE(std::filesystem::exists(hit));
}

TEST(SearchCommand, NoHitsOffersThePreviousList) {
  testing::SearchDb db;
  // Records 0, 1 and 2 hold "cat", "cat dog" and "dog".
  db.Add({{testing::kBody, "cat"}});
  db.Add({{testing::kBody, "cat dog"}});
  db.Add({{testing::kBody, "dog"}});
  SearchContext context = db.Context();
  EXPECT_EQ(SearchOutcome::kCancelled, RunSearchCommand(context, Connective::kAnd, "cat"));
  // A search for blank text is cancelled, as is the first kAnd search.
  EXPECT_EQ(SearchOutcome::kCancelled, RunSearchCommand(context, Connective::kFind, "  "));
  EXPECT_EQ(SearchOutcome::kHits, RunSearchCommand(context, Connective::kFind, "dog"));
  db.Hits.Position = 1;  // record 2
  // kOr adds record 0 to {1, 2}. Record 2 was at index 1 and is now at index 2, so Position
  // follows the record.
  EXPECT_EQ(SearchOutcome::kHits, RunSearchCommand(context, Connective::kOr, "cat"));
  EXPECT_EQ((Hits{0, 1, 2}), db.Hits.Entries);
  EXPECT_EQ(2u, db.Hits.Position);  // the same record stays current

  testing::Shown().clear();
  bool retry = true;
  // No record holds "zebra"; one message is shown, retry is set false, and the previous list
  // stays.
  EXPECT_EQ(SearchOutcome::kNoHits, RunSearchCommand(context, Connective::kAnd, "zebra", &retry));
  EXPECT_FALSE(retry);
  ASSERT_EQ(1u, testing::Shown().size());
  EXPECT_EQ((Hits{0, 1, 2}), db.Hits.Entries);  // Yes gives the list back

  app::Quiet().Count = 1;
  // Quiet mode answers the next message with No, so the empty result replaces the list; resetting
  // Quiet afterwards keeps the answer from reaching later tests.
  app::Quiet().Reply = app::kButtonNo;
  EXPECT_EQ(SearchOutcome::kNoHits, RunSearchCommand(context, Connective::kFind, "zebra"));
  app::Quiet() = {};
  EXPECT_EQ(Hits{}, db.Hits.Entries);
}

}  // namespace
}  // namespace search
