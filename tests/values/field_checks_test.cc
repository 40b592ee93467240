/*
 * Exercises three text checks against the fixture's character table: walking a text through a
 * format template, finding the first word missing from a vocabulary, and matching a whole
 * pick-list entry. Vocabularies and pick lists are passed as NUL-separated entries that end with
 * an empty entry.
 */
#include "values/field_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "values_fixture.h"

namespace values {
namespace {

using FieldChecksTest = values_testing::ValuesTest;

TEST_F(FieldChecksTest, FormatTemplates) {
  struct Case {
    std::string_view Template, Text;
    bool Matches;
    std::string_view After;  // the text after the walk
  };
  // "!" upper-cases the letter it meets as the walk goes. In "!!9" on "abc" the two letters stay
  // upper-cased even though the last character then fails. Empty text matches any template, while
  // text running past the template's end fails.
  constexpr Case kCases[] = {
      {"999-AA", "123-ab", true, "123-ab"},
      {"999-AA", "12-ab", false, "12-ab"},
      {"999-AA", "123-ab7", false, "123-ab7"},
      {"999-AA", "", true, ""},
      {"!!9", "ab1", true, "AB1"},
      {"!!9", "abc", false, "ABc"},
      {"#####", "+1 -2", true, "+1 -2"},
      {"#", "a", false, "a"},
      {"LLLL", "YnTf", true, "YnTf"},
      {"L", "x", false, "x"},
      {"YY", "yN", true, "yN"},
      {"Y", "t", false, "t"},
      {"NNN", "a1B", true, "a1B"},
      {"N", "-", false, "-"},
      {"TT", "a_", true, "a_"},
      {"T", ".", false, "."},
      {"XX", "?!", true, "?!"},
      {"(999)", "(123)", true, "(123)"},
      {"(999)", "[123]", false, "[123]"},
      {"A", "\xE9", true, "\xE9"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.Template) + " " + std::string(c.Text));
    std::string text(c.Text);
    EXPECT_EQ(c.Matches, MatchesTemplate(table_, c.Template, &text));
    EXPECT_EQ(c.After, text);
  }
}

TEST_F(FieldChecksTest, VocabularyWords) {
  // The explicit length 16 keeps the embedded NULs, so the entries are "red green" and "blue". The
  // cases show that each word of an entry counts on its own, compared without regard to case, and
  // that punctuation only separates words.
  const std::string list("red green\0blue\0\0", 16);
  struct Case {
    std::string_view Text, Missing;
  };
  constexpr Case kCases[] = {
      {"Red, GREEN", ""},     {"blue blue", ""}, {"", ""},
      {"reddish", "reddish"}, {"red re", "re"},  {"red green yellow blue", "yellow"},
      {"  ...  ", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(c.Missing, FirstWordNotInVocabulary(table_, c.Text, list));
  }
  // A 300-character word is reported cut to kMaxCheckedWord characters rather than whole.
  EXPECT_EQ(std::string(300, 'x').substr(0, kMaxCheckedWord),
            FirstWordNotInVocabulary(table_, std::string(300, 'x'), list));
}

TEST_F(FieldChecksTest, PickListsTakeWholeEntries) {
  const std::string list("Small\0Extra large\0\0", 19);
  EXPECT_TRUE(IsInPickList("small", list));
  EXPECT_TRUE(IsInPickList("EXTRA LARGE", list));
  // Matching takes whole entries only, so neither a prefix nor a trailing blank is accepted.
  EXPECT_FALSE(IsInPickList("Extra", list));
  EXPECT_FALSE(IsInPickList("Small ", list));
  // A list made of the terminator alone has no entries, so nothing matches.
  EXPECT_FALSE(IsInPickList("Small", std::string(1, '\0')));
}

}  // namespace
}  // namespace values
