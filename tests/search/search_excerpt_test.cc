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

}  // namespace
}  // namespace search
