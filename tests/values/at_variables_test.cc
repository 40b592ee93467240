/*
 * Checks the table of @ variables and three helpers beside it, with no fixture or shared state.
 * The table must be sorted without regard to case, reference text is cut down to the name it
 * starts with, all-capital names ask for capitals, and positions get English ordinal suffixes.
 */
#include "values/at_variables.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "values/case_table.h"

namespace values {
namespace {

TEST(AtVariables, TableIsSortedAndEveryNameIsFound) {
  const auto table = AtVariableTable();
  ASSERT_EQ(26u, table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(table[i].Name);
    EXPECT_LE(table[i].Name.size(), 13u);
    if (i > 0) {
      // Strictly less, so no two names differ only in case.
      EXPECT_LT(CompareNoCase(table[i - 1].Name, table[i].Name), 0);
    }
    // Getting back the very same row from the lowercase name shows that lookup ignores case.
    EXPECT_EQ(&table[i], LookupAtVariable(LowerCase(table[i].Name)));
  }
  EXPECT_EQ(nullptr, LookupAtVariable("@Nothing"));
  EXPECT_EQ(AtCode::kCount, LookupAtVariable("#")->Code);
  EXPECT_EQ(AtCode::kPage, LookupAtVariable("~")->Code);
  EXPECT_EQ(AtCode::kName, LookupAtVariable("@NAME")->Code);
}

TEST(AtVariables, ReferenceNames) {
  struct Case {
    std::string_view Reference, Name;
  };
  // Only the first reference counts, the closing brace may be missing, an over-long name is cut
  // short and empty braces give no name.
  constexpr Case kCases[] = {
      {"{@Recno}", "@Recno"},
      {"@Recno", "@Recno"},
      {"{@Recno} of {@Hits}", "@Recno"},
      {"{@Recno", "@Recno"},
      {"{@aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa}", "@aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
      {"{}", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Reference);
    EXPECT_EQ(c.Name, AtReferenceName(c.Reference));
  }
}

TEST(AtVariables, CapitalsWhenTheNameHasNoLowerCase) {
  struct Case {
    std::string_view Name;
    bool Capitals;
  };
  // Capitals need at least one letter and no lowercase one, so "@", "#" and "@1" get none.
  constexpr Case kCases[] = {{"@NAME", true}, {"@Name", false}, {"@NAMe", false}, {"@", false},
                             {"#", false},    {"@1", false},    {"@RECNO", true}, {"@N", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Capitals, WantsCapitals(c.Name));
  }
}

TEST(AtVariables, PositionsHaveEnglishOrdinals) {
  struct Case {
    std::int64_t Position;
    std::string_view Text;
  };
  // The suffix follows the last two digits: 11, 12, 13 and 111 take th, while 21 and 101 take st.
  constexpr Case kCases[] = {{1, "1st of 200"},     {2, "2nd of 200"},    {3, "3rd of 200"},
                             {4, "4th of 200"},     {11, "11th of 200"},  {12, "12th of 200"},
                             {13, "13th of 200"},   {21, "21st of 200"},  {22, "22nd of 200"},
                             {111, "111th of 200"}, {101, "101st of 200"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Position);
    EXPECT_EQ(c.Text, PositionText(c.Position, 200));
  }
}

}  // namespace
}  // namespace values
