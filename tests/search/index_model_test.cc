// The index against a plain model: term -> set of records, after thousands of random additions and
// removals, with a block size small enough that every kind of split happens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "index_test_fixture.h"
#include "search/background_merge.h"
#include "search/index_batch.h"
#include "search/index_check.h"
#include "search/index_cursor.h"
#include "search/index_keys.h"
#include "search/index_maintenance.h"
#include "search/term_key.h"
#include "search/term_set.h"

namespace search {
namespace {

using testing::IndexFixture;
using testing::StoredKey;

struct Term {
  int Table = 0;
  std::string Key;  // stored form
  bool operator<(const Term& other) const {
    return Table != other.Table ? Table < other.Table : Key < other.Key;
  }
};

using Model = std::map<Term, std::set<std::uint32_t>>;

std::uint32_t Draw(std::mt19937* random, std::uint32_t below) {
  return static_cast<std::uint32_t>((*random)() % below);
}

// Words spread over the alphabet, a cluster sharing one prefix code (it must drive its table to
// depth 15 and into overflow chains), one word under many field codes, and three-byte value keys
// for the date table.
std::vector<Term> Vocabulary(std::mt19937* random) {
  std::vector<Term> terms;
  std::uniform_int_distribution<int> letter('a', 'z');
  std::uniform_int_distribution<int> length(1, 12);
  std::set<std::string> seen;
  auto word = [&](std::string prefix, int extra) {
    for (int i = 0; i < extra; ++i) prefix.push_back(static_cast<char>(letter(*random)));
    return prefix;
  };
  while (seen.size() < 1500) seen.insert(word("", length(*random)));
  while (seen.size() < 1800) seen.insert(word("qqq", length(*random)));
  for (const std::string& w : seen) {
    std::uint16_t code = static_cast<std::uint16_t>(Draw(random, 4));
    terms.push_back({0, StoredKey(w, code)});
  }
  for (std::uint16_t code = 1; code <= 6; ++code) terms.push_back({0, StoredKey("common", code)});
  std::set<std::string> values;
  while (values.size() < 400) {
    std::string body = {static_cast<char>(0x0F), static_cast<char>(Draw(random, 4)),
                        static_cast<char>(Draw(random, 256))};
    values.insert(body);
  }
  for (const std::string& v : values) terms.push_back({1, StoredKey(v, 7)});
  return terms;
}

std::uint32_t RandomRecord(std::mt19937* random) {
  const std::uint32_t kind = Draw(random, 10);
  if (kind < 8) return Draw(random, 300);          // dense: runs and short steps
  if (kind < 9) return 300 + Draw(random, 30000);  // two-byte steps
  return 100000 + Draw(random, 900000);            // absolute numbers
}

void ExpectIndexMatches(Index* index, const Model& model) {
  // Every term of the model, live or not, by SeekExact.
  for (const auto& [term, records] : model) {
    IndexEntry entry;
    const int found = SeekExact(index, term.Table, term.Key, &entry);
    if (records.empty()) {
      ASSERT_NE(kIndexFound, found) << "removed term still present";
      continue;
    }
    ASSERT_EQ(kIndexFound, found);
    std::vector<std::uint32_t> numbers;
    ASSERT_TRUE(ReadOccurrences(index->Occurrences, entry.Value, &numbers));
    ASSERT_EQ(std::vector<std::uint32_t>(records.begin(), records.end()), numbers);
  }
  // A full walk of each table in key order meets exactly the live terms.
  for (int table = 0; table < index->TableCount; ++table) {
    std::vector<std::string> expected;
    for (const auto& [term, records] : model) {
      if (term.Table == table && !records.empty()) expected.push_back(term.Key);
    }
    std::sort(expected.begin(), expected.end(), [&](const std::string& a, const std::string& b) {
      return CompareKeys(index->Values, table, a, b) < 0;
    });
    std::vector<std::string> walked;
    IndexEntry entry;
    for (int r = First(index, table, &entry); r == kIndexFound; r = Next(index, table, &entry)) {
      walked.push_back(entry.Key);
    }
    ASSERT_EQ(expected, walked) << "table " << table;
    IndexEntry last;
    if (expected.empty()) {
      EXPECT_EQ(kIndexEnd, Last(index, table, &last));
    } else {
      ASSERT_EQ(kIndexFound, Last(index, table, &last));
      EXPECT_EQ(expected.back(), last.Key);
    }
  }
  IndexCheckReport report = CheckIndex(index);
  ASSERT_TRUE(report.Problems.empty()) << report.Problems.front();
}

// Adds the pairs the way an import does: each record's terms as one term set, gathered into a
// batch too small for the round, so that it merges several times and again at the end. Records
// come in the drawn order, not ascending, and often again for terms that already have them.
void AddThroughBatch(Index* index, const std::vector<std::pair<Term, std::uint32_t>>& pairs) {
  std::vector<std::uint32_t> order;
  std::map<std::uint32_t, TermSet> sets;
  for (const auto& [term, record] : pairs) {
    auto [at, added] = sets.try_emplace(record);
    if (added) {
      at->second = CreateTermSet(index->Values, kDefaultHashPrime);
      order.push_back(record);
    }
    std::string typed = term.Key;
    ASSERT_TRUE(AddIndexType(term.Table, &typed));
    ASSERT_TRUE(InsertTerm(&at->second, typed));
  }
  // As an import does: full batches merge on the second thread while the next is gathered.
  IndexBatch batch;
  batch.MaxBytes = 8192;
  BackgroundMerge merge;
  for (const std::uint32_t record : order) {
    GatherRecordTerms(&batch, sets[record], record);
    if (BatchFull(batch)) {
      ASSERT_EQ(0u, StartBackgroundMerge(&merge, index, &batch).Failed);
    }
  }
  ASSERT_EQ(0u, WaitForMerge(&merge).Failed);
  ASSERT_EQ(0u, MergeBatch(index, &batch).Failed);
}

// One record at a time (AddTerm), or through a batch as imports and reindexing add records.
void RunModel(bool batched) {
  IndexFixture f;
  ASSERT_TRUE(f.Create());
  ASSERT_TRUE(SetCacheSlots(&f.Idx, 3));
  // Two occurrence pages: lists leave memory and come back from the file all the time.
  ASSERT_TRUE(SetPageCount(&f.Idx.Occurrences.Pages, f.Idx.Occurrences.File, 2));
  std::mt19937 random(20261212);
  const std::vector<Term> vocabulary = Vocabulary(&random);
  Model model;
  std::vector<std::pair<Term, std::uint32_t>> present;  // (term, record) pairs, for removals
  for (int batch = 0; batch < 24; ++batch) {
    SCOPED_TRACE(batch);
    // Early batches mostly add; later ones remove as much as they add.
    const std::uint32_t remove_share = batch < 12 ? 20 : 50;
    std::vector<std::pair<Term, std::uint32_t>> additions;
    for (int op = 0; op < 600; ++op) {
      const bool remove =
          !present.empty() && Draw(&random, static_cast<std::uint32_t>(100)) < remove_share;
      if (remove) {
        const std::size_t at = Draw(&random, static_cast<std::uint32_t>(present.size()));
        auto [term, record] = present[at];
        present[at] = present.back();
        present.pop_back();
        const auto pending = [&](const std::pair<Term, std::uint32_t>& added) {
          return added.first.Table == term.Table && added.first.Key == term.Key &&
                 added.second == record;
        };
        if (std::any_of(additions.begin(), additions.end(), pending)) {
          // Not merged yet: it never reaches the index.
          std::erase_if(additions, pending);
        } else {
          ASSERT_TRUE(RemoveTerm(&f.Idx, term.Table, term.Key, record));
        }
        model[term].erase(record);
        continue;
      }
      const Term& term = vocabulary[Draw(&random, static_cast<std::uint32_t>(vocabulary.size()))];
      const std::uint32_t record = RandomRecord(&random);
      const bool added = model[term].insert(record).second;
      if (added) present.emplace_back(term, record);
      if (!batched) {
        ASSERT_TRUE(AddTerm(&f.Idx, term.Table, term.Key, record));
      } else if (added) {
        // Merged at the end of the round; a removal of a pair still waiting only drops it.
        additions.emplace_back(term, record);
      }
    }
    if (batched) {
      AddThroughBatch(&f.Idx, additions);
      if (::testing::Test::HasFatalFailure()) return;
    }
    // A removal of a pair that is not there fails and changes nothing.
    const Term& absent = vocabulary[Draw(&random, static_cast<std::uint32_t>(vocabulary.size()))];
    if (!model[absent].count(2000000)) {
      EXPECT_FALSE(RemoveTerm(&f.Idx, absent.Table, absent.Key, 2000000));
    }
    ExpectIndexMatches(&f.Idx, model);
    if (::testing::Test::HasFatalFailure()) return;
  }

  // Every kind of split happened, and the cluster drove table 0 to depth 15 and into chains.
  EXPECT_GT(f.Idx.Stats.LocalSplits, 0u);
  EXPECT_GT(f.Idx.Stats.DirectoryDoublings, 0u);
  EXPECT_GT(f.Idx.Stats.OverflowSplits, 0u);
  EXPECT_EQ(0u, f.Idx.Stats.FailedInsertions);
  EXPECT_EQ(15, f.Idx.Tables[0].Depth);
  IndexCheckReport report = CheckIndex(&f.Idx);
  EXPECT_GE(report.Stats.LongestChain, 3u);
  EXPECT_GT(report.Stats.OverflowBlocks, 0u);

  // Closing and opening again gives the same index.
  ASSERT_TRUE(f.Reopen());
  ExpectIndexMatches(&f.Idx, model);
  if (::testing::Test::HasFatalFailure()) return;

  // A read-only open reads everything and writes nothing.
  ASSERT_TRUE(CloseIndex(&f.Idx));
  const std::string before = f.FileBytes();
  ASSERT_TRUE(f.Reopen(IndexMode::kReadOnly));
  ExpectIndexMatches(&f.Idx, model);
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_FALSE(AddTerm(&f.Idx, 0, StoredKey("new"), 1));
  const Term& some = vocabulary.front();
  EXPECT_FALSE(RemoveTerm(&f.Idx, some.Table, some.Key, 1));
  CloseIndex(&f.Idx);
  EXPECT_TRUE(before == f.FileBytes());
}

TEST(IndexModel, RandomAdditionsAndRemovalsMatchTheModel) { RunModel(false); }

TEST(IndexModel, BatchedAdditionsAndRemovalsMatchTheModel) { RunModel(true); }

}  // namespace
}  // namespace search
