// Batched indexing against indexing one record at a time, and the occurrence file's size when
// records come and go in batches.
#include "search/index_batch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "index_test_fixture.h"
#include "search/background_merge.h"
#include "search/index_check.h"
#include "search/index_cursor.h"
#include "search/index_maintenance.h"
#include "search/occurrence_block.h"
#include "search/packed_list.h"
#include "search/term_key.h"
#include "search/term_set.h"

namespace search {
namespace {

using testing::IndexFixture;

// A record's terms as an import collects them: words of two fields (some capitalised, so that
// spellings of one key meet), a record-type word and now and then a value of the date table.
TermSet RecordTerms(const values::CharValueTable& table, std::mt19937* random,
                    std::uint32_t words) {
  TermSet set = CreateTermSet(table, kDefaultHashPrime);
  // Few words are common and most are rare, as in text.
  std::geometric_distribution<std::uint32_t> rank(0.002);
  for (std::uint32_t i = 0; i < words; ++i) {
    const std::uint32_t n = std::min<std::uint32_t>(rank(*random), 9999);
    std::string word = "w" + std::to_string(n);
    // Some words share their first eight characters, and meet in spellings that differ only
    // after them.
    if (n % 5 == 1) word = "longcommonprefix" + std::to_string(n);
    if ((*random)() % 7 == 0) word[0] = 'W';
    if (word.size() > 9 && (*random)() % 4 == 0) word[9] = 'N';
    std::string key;
    const auto code = static_cast<std::uint16_t>(100 + (*random)() % 2);
    EXPECT_TRUE(JoinTermKey(word, code, 0, &key));
    EXPECT_TRUE(InsertTerm(&set, key));
  }
  std::string type;
  EXPECT_TRUE(JoinTermKey("Entry", 0, 5, &type));
  EXPECT_TRUE(InsertTerm(&set, type));
  if ((*random)() % 3 == 0) {
    const std::string body = {static_cast<char>(0x0F), static_cast<char>((*random)() % 4),
                              static_cast<char>((*random)() % 256)};
    std::string value;
    EXPECT_TRUE(JoinTermKey(body, 7, 1, &value));
    EXPECT_TRUE(InsertTerm(&set, value));
  }
  return set;
}

struct Entry {
  std::string Key;
  std::vector<std::uint32_t> Records;
  bool operator==(const Entry&) const = default;
};

// Every table's terms in key order, with their records.
std::vector<std::vector<Entry>> Contents(Index* index) {
  std::vector<std::vector<Entry>> tables(static_cast<std::size_t>(index->TableCount));
  for (int table = 0; table < index->TableCount; ++table) {
    IndexEntry entry;
    for (int r = First(index, table, &entry); r == kIndexFound; r = Next(index, table, &entry)) {
      Entry e{entry.Key, {}};
      EXPECT_TRUE(ReadOccurrences(index->Occurrences, entry.Value, &e.Records));
      tables[static_cast<std::size_t>(table)].push_back(std::move(e));
    }
  }
  return tables;
}

void MergeAll(Index* index, IndexBatch* batch) {
  const IndexUpdateResult result = MergeBatch(index, batch);
  EXPECT_EQ(0u, result.Failed);
}

TEST(IndexBatch, GivesTheIndexOfOneRecordAtATime) {
  // Both sides get the same records: ascending numbers, then a few lower ones (as a reindex
  // numbers the records it recovers), and records that bring a term's list back to an earlier
  // number.
  std::mt19937 random(20261213);
  std::vector<std::pair<std::uint32_t, TermSet>> records;
  IndexFixture one(4096);
  ASSERT_TRUE(one.Create());
  for (std::uint32_t n = 10; n < 3010; ++n) {
    records.emplace_back(n, RecordTerms(one.Idx.Values, &random, 20 + n % 40));
  }
  for (const std::uint32_t n : {3u, 7u, 5000u, 4u}) {
    records.emplace_back(n, RecordTerms(one.Idx.Values, &random, 30));
  }

  for (const auto& [number, terms] : records) {
    ASSERT_EQ(0u, IndexNewRecord(&one.Idx, terms, number).Failed);
  }

  const auto expected = Contents(&one.Idx);
  // The first spelling of a key is the one kept on both sides.
  EXPECT_FALSE(expected[0].empty());
  // Merged in place, as reindexing does, and beside the gathering of the next batch, as imports
  // do.
  for (const bool beside : {false, true}) {
    SCOPED_TRACE(beside ? "merged beside" : "merged in place");
    IndexFixture batched(4096);
    ASSERT_TRUE(batched.Create());
    IndexBatch batch;
    batch.MaxBytes = 64 * 1024;  // many merges, some records' terms on both sides of one
    BackgroundMerge merge;
    int merges = 0;
    for (const auto& [number, terms] : records) {
      GatherRecordTerms(&batch, terms, number);
      if (!BatchFull(batch)) continue;
      if (beside) {
        EXPECT_EQ(0u, StartBackgroundMerge(&merge, &batched.Idx, &batch).Failed);
      } else {
        MergeAll(&batched.Idx, &batch);
      }
      ++merges;
    }
    EXPECT_EQ(0u, WaitForMerge(&merge).Failed);
    MergeAll(&batched.Idx, &batch);
    EXPECT_GT(merges, 5);

    const auto got = Contents(&batched.Idx);
    ASSERT_EQ(expected.size(), got.size());
    for (std::size_t table = 0; table < expected.size(); ++table) {
      SCOPED_TRACE(table);
      EXPECT_EQ(expected[table].size(), got[table].size());
      EXPECT_TRUE(expected[table] == got[table]);
    }
    EXPECT_TRUE(CheckIndex(&batched.Idx).Problems.empty());
  }
}

// Bytes the live lists take: header and packed list of every term found in several records.
std::uint64_t LiveListBytes(Index* index) {
  std::uint64_t bytes = 0;
  for (int table = 0; table < index->TableCount; ++table) {
    IndexEntry entry;
    for (int r = First(index, table, &entry); r == kIndexFound; r = Next(index, table, &entry)) {
      if (IsSingleRecord(entry.Value)) continue;
      std::vector<std::uint32_t> numbers;
      EXPECT_TRUE(ReadOccurrences(index->Occurrences, entry.Value, &numbers));
      bytes += kOccurrenceHeaderSize + PackedListSize(numbers);
    }
  }
  return bytes;
}

TEST(IndexBatch, OccurrenceFileStaysNearItsLiveListsAsRecordsComeAndGo) {
  IndexFixture f(4096);
  ASSERT_TRUE(f.Create());
  std::mt19937 random(7);
  std::vector<TermSet> terms;
  IndexBatch batch;
  batch.MaxBytes = 256 * 1024;
  auto import = [&](std::uint32_t from, std::uint32_t to) {
    for (std::uint32_t n = from; n < to; ++n) {
      terms.push_back(RecordTerms(f.Idx.Values, &random, 40));
      GatherRecordTerms(&batch, terms.back(), n);
      if (BatchFull(batch)) MergeAll(&f.Idx, &batch);
    }
    MergeAll(&f.Idx, &batch);
    ASSERT_TRUE(FlushIndex(&f.Idx));
  };
  const auto occurrence_bytes = [&] { return std::filesystem::file_size(f.Paths.Occurrence); };

  import(0, 6000);
  const std::uint64_t first = occurrence_bytes();
  // Every other record leaves.
  for (std::uint32_t n = 0; n < 6000; n += 2) {
    ASSERT_EQ(0u, UnindexRecord(&f.Idx, terms[n], n).Failed);
  }
  import(6000, 9000);
  const std::uint64_t second = occurrence_bytes();
  const std::uint64_t live = LiveListBytes(&f.Idx);

  // As many records as before: the space the deleted ones gave up takes most of the new ones.
  EXPECT_LE(second, first + first / 4) << first << " then " << second;
  // Room to grow: a list's block is up to twice its list, and freed blocks wait for reuse.
  EXPECT_LE(second, 3 * live + 64 * 1024) << "live lists " << live << ", file " << second;
  EXPECT_TRUE(CheckIndex(&f.Idx).Problems.empty());
}

}  // namespace
}  // namespace search
