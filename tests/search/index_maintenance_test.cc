// Records entering and leaving the index through their term sets.
#include "search/index_maintenance.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "index_test_fixture.h"
#include "search/index_check.h"
#include "search/index_cursor.h"
#include "search/record_terms.h"
#include "search/term_key.h"

namespace search {
namespace {

using testing::IndexFixture;
using testing::StoredKey;

// Each test starts from a freshly created index; a failed Create stops the test in SetUp.
struct MaintenanceTest : ::testing::Test {
  IndexFixture F;
  void SetUp() override { ASSERT_TRUE(F.Create()); }

  // Builds a term set from typed keys, with every word under the same field code (3 unless given).
  // A nonzero result from MakeTypedTermKey, or a refused insertion, fails the test but still
  // returns the set.
  TermSet Words(std::initializer_list<const char*> words, std::uint16_t code = 3) {
    TermSet set = CreateTermSet(F.Idx.Values, 0);
    for (const char* w : words) {
      std::string key;
      EXPECT_EQ(0, MakeTypedTermKey(F.Idx.Values, w, code, 0, &key));
      EXPECT_TRUE(InsertTerm(&set, key));
    }
    return set;
  }
  // The records of a word in field 3, empty when the term is absent.
  std::vector<std::uint32_t> Records(const char* word) {
    IndexEntry entry;
    // Looks the word up in its stored form with code 3, matching the default of Words.
    if (SeekExact(&F.Idx, 0, StoredKey(word, 3), &entry) != kIndexFound) return {};
    std::vector<std::uint32_t> numbers;
    EXPECT_TRUE(ReadOccurrences(F.Idx.Occurrences, entry.Value, &numbers));
    return numbers;
  }
};

using Numbers = std::vector<std::uint32_t>;

TEST_F(MaintenanceTest, NewChangedAndDeletedRecords) {
  TermSet one = Words({"apple", "pear"});
  TermSet two = Words({"Apple"});
  // Added counts the terms that gained this record. "Apple" in the second record adds 1 because
  // the term itself already exists.
  EXPECT_EQ(2u, IndexNewRecord(&F.Idx, one, 1).Added);
  EXPECT_EQ(1u, IndexNewRecord(&F.Idx, two, 2).Added);
  EXPECT_EQ((Numbers{1, 2}), Records("apple"));
  EXPECT_EQ((Numbers{1}), Records("pear"));

  // Record 1 loses "pear" and gains "plum"; "APPLE" is the same term as "apple".
  TermSet old_terms;
  // The old term set is captured before the record changes, so that the update can diff old
  // against new.
  CaptureRecordTerms(one, &old_terms);
  TermSet changed = Words({"APPLE", "plum"});
  // APPLE folds to apple, so the diff touches only pear (removed) and plum (added).
  IndexUpdateResult update = UpdateRecordIndex(&F.Idx, old_terms, changed, 1);
  EXPECT_EQ(1u, update.Added);
  EXPECT_EQ(1u, update.Removed);
  EXPECT_EQ(0u, update.Failed);
  EXPECT_EQ((Numbers{1, 2}), Records("apple"));
  EXPECT_EQ(Numbers{}, Records("pear"));
  EXPECT_EQ((Numbers{1}), Records("plum"));

  EXPECT_EQ(1u, UnindexRecord(&F.Idx, two, 2).Removed);
  EXPECT_EQ((Numbers{1}), Records("apple"));
  // Unindexing again finds nothing to remove, and says so.
  EXPECT_EQ(1u, UnindexRecord(&F.Idx, two, 2).Failed);
  EXPECT_EQ((Numbers{1}), Records("apple"));
  // After the add, update and remove sequence, the index structure must still pass its own
  // consistency check.
  EXPECT_TRUE(CheckIndex(&F.Idx).Problems.empty());
}

TEST_F(MaintenanceTest, CollectedRecordTermsGoToTheirTables) {
  // Code 0 marks these as stopwords; "the" from the text must then be left out of the index.
  const TermSet stopwords = Words({"the"}, 0);  // stopwords carry code 0
  const RecordField fields[] = {
      {3, 0x0000, false, false, "The quick fox"},
      {9, 0x0100, false, false, "3/4/2020"},  // a date field: kind 1
  };
  RecordTermsSource source{fields, "Letter", "smith"};
  TermSet terms = CollectRecordTerms(F.Idx.Values, stopwords, source, 0);
  IndexUpdateResult result = IndexNewRecord(&F.Idx, terms, 4);
  EXPECT_EQ(0u, result.Failed);
  // Every collected term, including the type and date terms, went into the index.
  EXPECT_EQ(CountTerms(terms), result.Added);
  EXPECT_EQ((Numbers{4}), Records("quick"));
  EXPECT_EQ(Numbers{}, Records("the"));
  IndexEntry entry;
  // "Letter" lands in table 5 with code 0, table 6 is not empty, and a term in table 1 holds
  // record 4 alone.
  EXPECT_EQ(kIndexFound, First(&F.Idx, 5, &entry));
  EXPECT_EQ(StoredKey("Letter", 0), entry.Key);
  EXPECT_EQ(kIndexFound, First(&F.Idx, 6, &entry));
  EXPECT_EQ(kIndexFound, First(&F.Idx, 1, &entry));
  EXPECT_EQ(SingleRecordValue(4), entry.Value);
}

}  // namespace
}  // namespace search
