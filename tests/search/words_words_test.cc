/*
 * Checks the two word scanners: NextFieldWord, which splits stored field text into index words,
 * and ExtractSearchWord, which takes one word of a search string for a given index type.
 * FieldWords calls NextFieldWord with a shared cursor until it returns false. The search tests
 * reset the global international settings first, because the date, time and currency forms follow
 * them; the one test that changes them restores the defaults.
 */
#include "search/words.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "search/char_values.h"
#include "values/intl_settings.h"

namespace search {
namespace {

// The cursor carries the scan position from one call to the next.
std::vector<std::string> FieldWords(const values::CharValueTable& table, std::string_view text) {
  std::vector<std::string> words;
  std::size_t cursor = 0;
  std::string_view word;
  while (NextFieldWord(table, text, &cursor, &word)) words.emplace_back(word);
  return words;
}

using Words = std::vector<std::string>;

struct FieldCase {
  std::string Text;
  Words Expected;
};

TEST(WordsFieldText, WordBreaks) {
  const std::string seventy(70, 'w');
  // Words break at apostrophes, hyphens, blanks and punctuation such as the "." in 3.5, while "_"
  // and ½ count as word characters; text from byte 0x11 to the next 0x10 gives no words, and an
  // 0x11 that is never closed hides the rest.
  const FieldCase cases[] = {
      {"O'Neill", {"O", "Neill"}},
      {"e-mail", {"e", "mail"}},
      {"a_b", {"a_b"}},
      {"  caf\xE9, r\xE9sum\xE9.", {"caf\xE9", "r\xE9sum\xE9"}},
      {"3.5 \xBD", {"3", "5", "\xBD"}},
      {seventy + " next", {std::string(66, 'w'), "next"}},  // the rest of the run is passed over
      {"see \x11obj ref\x10 here", {"see", "here"}},        // an object reference is no text
      {"see \x11never closed", {"see"}},
      {"ab\x11x\x10"
       "cd",
       {"ab", "cd"}},
      {"", {}},
      {" ,;. ", {}},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(c.Expected, FieldWords(WesternCharValueTable(), c.Text));
  }
}

TEST(WordsFieldText, ByteSeventeenOpensAnObjectEvenAsAWordCharacter) {
  values::CharValueTable table = WesternCharValueTable();
  // Even when 0x11 and 0x10 are given word-character values, 0x11 still opens an object that 0x10
  // closes; a 0x10 with no opener is just another word character.
  table.Values[0x11] = 5;
  table.Values[0x10] = 5;
  EXPECT_EQ((Words{"ab", "cd"}), FieldWords(table,
                                            "ab\x11x y\x10"
                                            "cd"));
  EXPECT_EQ((Words{"\x10"
                   "ab"}),
            FieldWords(table,
                       "\x10"
                       "ab"));
}

struct SearchCase {
  std::string Text;
  int IndexType;
  bool SearchMode;
  std::string Word;
  std::size_t Cursor;  // after the call
};

TEST(WordsSearchText, ExtractSearchWordByIndexType) {
  values::Intl() = values::IntlSettings{};
  const std::string seventy(70, 'w');
  // For type 0, a word ends at the first separator and leading separators are passed over; "*" and
  // a leading quote are kept only in search mode. The value types take as much as parses as their
  // form, so integers stop at "." and "abc" as a date gives an empty word with the cursor left at
  // 0. The same happens for the unknown type 9.
  const SearchCase cases[] = {
      {"  apple pie", 0, false, "apple", 7},
      {"--apple", 0, false, "apple", 7},
      {"comp* x", 0, true, "comp*", 5},
      {"comp* x", 0, false, "comp", 4},
      {"\"smith", 0, true, "\"smith", 6},
      {"O'Neill", 0, false, "O", 1},
      {seventy + " x", 0, false, std::string(66, 'w'), 70},
      {"   ", 0, false, "", 3},
      {"12/25/1999 x", 1, false, "12/25/1999", 10},
      {"12:30:05pm", 2, false, "12:30:05", 8},
      {"-1,234.5 x", 3, false, "-1,234.5", 8},
      {"($3.50)", 4, false, "($3.50)", 7},
      {"$3.50 x", 4, false, "$3.50", 5},
      {"+1,000 x", 7, false, "+1,000", 6},
      {"1.5", 7, false, "1", 1},
      {"abc", 1, false, "", 0},
      {std::string(70, '1'), 3, false, std::string(66, '1'), 70},
      {" : Invoice", 5, false, "", 2},
      {" :Invoice x", 5, false, "Invoice", 9},
      {"Invoice", 5, false, "Invoice", 7},
      {"!Smith", 6, false, "Smith", 6},
      {"!" + std::string(40, 'n'), 6, false, std::string(31, 'n'), 41},
      {"{Other} x", 0, false, "{Other}", 7},  // other braced words stay as they are
      {"{a-b}", 0, false, "{a", 2},           // letters, digits and underscores only
      {"{abc", 0, false, "abc", 4},           // no closing brace: an ordinary word
      {"apple", 9, false, "", 0},
  };
  // Over-long runs are cut (66 characters for words and numbers, 31 for a "!" name) but the cursor
  // passes the whole run; a ":" followed by a blank gives an empty word.
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Text << " type " << c.IndexType);
    std::size_t cursor = 0;
    EXPECT_EQ(c.Word, ExtractSearchWord(WesternCharValueTable(), c.Text, &cursor, c.IndexType,
                                        c.SearchMode));
    EXPECT_EQ(c.Cursor, cursor);
  }
}

TEST(WordsSearchText, NegativeCurrencyWithAMinusTakesNoParentheses) {
  values::Intl() = values::IntlSettings{};
  // A minus-sign setting means the parenthesised amount no longer parses as currency; the defaults
  // are restored so later tests are not affected.
  values::Intl().NegativeCurrency = 1;
  std::size_t cursor = 0;
  EXPECT_EQ("", ExtractSearchWord(WesternCharValueTable(), "($3)", &cursor, 4, false));
  values::Intl() = values::IntlSettings{};
}

TEST(WordsSearchText, DateKeywordsBecomeTheirDate) {
  values::Intl() = values::IntlSettings{};
  std::size_t cursor = 0;
  // {today} becomes a date in the current settings' form, so the test only checks for a "/" and
  // for the brace being gone; the cursor passes the blank and the whole keyword.
  const std::string today =
      ExtractSearchWord(WesternCharValueTable(), " {today} rest", &cursor, 1, true);
  EXPECT_EQ(8u, cursor);
  EXPECT_NE(std::string::npos, today.find('/')) << today;
  EXPECT_EQ(std::string::npos, today.find('{')) << today;
  cursor = 0;
  const std::string now = ExtractSearchWord(WesternCharValueTable(), "{Now}", &cursor, 2, true);
  EXPECT_NE(std::string::npos, now.find(':')) << now;
}

TEST(WordsSearchText, ASeventyLetterSearchWordMatchesTheIndexedWord) {
  const std::string word(70, 'k');
  std::size_t cursor = 0;
  std::string_view indexed;
  // Both scanners cut the word to the same 66 characters, so the search word equals the indexed
  // one.
  ASSERT_TRUE(NextFieldWord(WesternCharValueTable(), word, &cursor, &indexed));
  cursor = 0;
  EXPECT_EQ(indexed, ExtractSearchWord(WesternCharValueTable(), word, &cursor, 0, true));
}

}  // namespace
}  // namespace search
