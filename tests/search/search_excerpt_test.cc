// The Search dialog's index list over a real database: the terms from the value typed, each word
// once, or only those of the chosen field type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/search_phrases.h"
#include "storage/record_test_fixture.h"

namespace search {
namespace {

class SearchExcerptTest : public storage_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    for (const auto& [title, notes, score] :
         {std::tuple{"apricot jam", "apple", "12"}, std::tuple{"apple pie", "plum", "5"}}) {
      ASSERT_NE(storage::kNone, Create("Paper"));
      Edit("Title", title);
      Edit("Notes", notes);
      Edit("Score", score);
      ASSERT_TRUE(storage::SaveRecord(&db_, false));
    }
  }

  std::vector<std::string> Excerpt(int table, std::uint16_t code, std::string_view value,
                                   std::size_t count = 10) {
    std::vector<std::string> terms;
    EXPECT_TRUE(IndexExcerpt(&db_.Index, db_.CharValues, table, code, value, count, &terms));
    return terms;
  }
};

TEST_F(SearchExcerptTest, TermsFromTheValueTyped) {
  using Terms = std::vector<std::string>;
  // "apple" is in two fields: listed once without a field type.
  EXPECT_EQ((Terms{"apple", "apricot", "jam"}), Excerpt(0, 0, "ap", 3));
  EXPECT_EQ((Terms{"pie", "plum"}), Excerpt(0, 0, "pie"));
  EXPECT_EQ((Terms{"apple", "plum"}), Excerpt(0, definitions::FieldTypeCode("Notes"), ""));
  EXPECT_EQ((Terms{"pie"}), Excerpt(0, definitions::FieldTypeCode("Title"), "p"));
  EXPECT_EQ(2u, Excerpt(3, 0, "").size());  // the number table: 5 and 12
  EXPECT_EQ(1u, Excerpt(3, 0, "6").size());
  EXPECT_TRUE(Excerpt(0, 0, "zz").empty());
  std::vector<std::string> kept{"kept"};
  EXPECT_FALSE(IndexExcerpt(&db_.Index, db_.CharValues, 99, 0, "", 5, &kept));
  EXPECT_EQ(std::vector<std::string>{"kept"}, kept);
}

TEST_F(SearchExcerptTest, TypedValuesCompleteFromTheIndex) {
  struct Case {
    unsigned Phrase;
    std::string_view Previous;
    std::string_view Typed;
    std::string_view Completed;  // "" when nothing completes
  };
  const Case cases[] = {
      {810, "A", "Ap", "Apple"},  // the user's letters stay, the term's rest is added
      {810, "ap", "apr", "apricot"},
      {810, "apr", "ap", ""},  // the text shrank: a deletion is not undone
      {811, "a", "ap", ""},    // starting-with phrases do not complete
      {810, "", "apple", ""},  // nothing to add
      {810, "", "az", ""},     // the next term does not start with it
      {816, "d", "pl", "plum"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Typed));
    std::string completed = "unchanged";
    const bool done = CompleteSearchValue(&db_.Index, db_.CharValues, 0, 0, c.Phrase, c.Previous,
                                          c.Typed, &completed);
    EXPECT_EQ(!c.Completed.empty(), done);
    EXPECT_EQ(c.Completed.empty() ? std::string("unchanged") : std::string(c.Completed), completed);
  }
  std::string completed;
  EXPECT_TRUE(CompleteSearchValue(&db_.Index, db_.CharValues, 5, 0, 800, ":", ":P", &completed));
  EXPECT_EQ(":Paper", completed);
  EXPECT_FALSE(CompleteSearchValue(&db_.Index, db_.CharValues, 5, 0, 800, "", "P", &completed));
}

}  // namespace
}  // namespace search
