/*
 * Checks how CollectRecordTerms turns a record's fields, record type and name into one set of term
 * keys. Each test passes fields to the fixture's Collect, which adds a record type (default
 * "Memo") and a name and uses the stopword set parsed in SetUp. Sorted flattens the result so it
 * can be compared with keys built by Typed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "search/char_values.h"
#include "search/record_terms.h"
#include "search/stopwords.h"
#include "search/term_key.h"
#include "values/intl_settings.h"

namespace search {
namespace {

// Data type words: code letter in the low byte, kind byte in the high byte.
constexpr std::uint16_t kText = 0x2054;        // "T", multi-line text
constexpr std::uint16_t kLine = 0x004C;        // "L"
constexpr std::uint16_t kNumber = 0x0323;      // "#"
constexpr std::uint16_t kDate = 0x0144;        // "D"
constexpr std::uint16_t kInteger = 0x0749;     // "I"
// The 0x60 high byte includes 0x4000, the same bit SkippedFields sets on a text type; both fields
// give no terms.
constexpr std::uint16_t kCalculated = 0x603D;  // "=", carries the not-indexed bit

// EXPECT_TRUE makes a key that JoinTermKey refuses fail the test instead of quietly giving an
// empty string.
std::string Typed(std::string_view body, std::uint16_t code, int type) {
  std::string key;
  EXPECT_TRUE(JoinTermKey(body, code, type, &key));
  return key;
}

std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

// ForEachTerm walks the set in its own bucket order, so sorting keeps the comparison independent
// of hashing.
std::vector<std::string> Sorted(const TermSet& set) {
  std::vector<std::string> keys;
  ForEachTerm(set, [&keys](std::string_view key) { keys.emplace_back(key); });
  std::sort(keys.begin(), keys.end());
  return keys;
}

class WordsRecordTerms : public testing::Test {
 protected:
  void SetUp() override {
    values::Intl() = values::IntlSettings{};
    // The list holds "the" and "of", which the text fields below rely on being dropped.
    ASSERT_TRUE(ParseStopwordList(WesternCharValueTable(), "the\nof\n", 1252, 127, &stopwords_));
  }
  TermSet Collect(std::initializer_list<RecordField> fields, std::string_view type = "Memo",
                  std::string_view name = "") {
    const std::vector<RecordField> list(fields);
    return CollectRecordTerms(WesternCharValueTable(), stopwords_, {list, type, name}, 127);
  }
  TermSet stopwords_;
};

TEST_F(WordsRecordTerms, WordsOfTextFieldsWithoutStopwordsOrRepeats) {
  const TermSet terms = Collect({
      {0x0101, kText, false, false, "The price of Apple, APPLE and apple."},
      {0x0202, kLine, false, false, "apple r\xE9sum\xE9 resume"},
  });
  // One "Apple" stands for all three case forms because the first form inserted is kept; "resume"
  // merges into "résumé" of the same field, while "apple" of field 0x0202 stays separate because
  // its code differs.
  std::vector<std::string> expected = {
      Typed("Apple", 0x0101, 0), Typed("price", 0x0101, 0),        Typed("and", 0x0101, 0),
      Typed("apple", 0x0202, 0), Typed("r\xE9sum\xE9", 0x0202, 0), Typed("Memo", 0, 5),
  };
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, Sorted(terms));
}

TEST_F(WordsRecordTerms, TypedFieldsGiveOneValueTermEach) {
  // Each typed field gives one term whose index type follows its data type: 3 for the number, 7
  // for the integer, 1 for the date.
  const TermSet terms = Collect({
      {0x0303, kNumber, false, false, "  1,234,567.89"},
      {0x0404, kDate, false, false, "2/30/2001"},  // not a date: no term
      {0x0505, kInteger, false, false, "-5"},
      {0x0606, kDate, false, false, "3/1/2000"},
  });
  std::vector<std::string> expected = {
      Typed(Bytes({0x7F, 0x69, 0x89}), 0x0303, 3),  // capped: 83,500.89 = 8,350,089 hundredths
      Typed(Bytes({0x80, 0x00, 0x05}), 0x0505, 7),
      Typed(Bytes({0x0F, 0xA0, 0x61}), 0x0606, 1),
      Typed("Memo", 0, 5),
  };
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, Sorted(terms));
}

TEST_F(WordsRecordTerms, SkippedFields) {
  // Only the last field survives: a true third or fourth member, the calculated type, the 0x4000
  // bit and a leading "=" each keep a field out, but a blank before "=" does not.
  const TermSet terms = Collect({
      {0x0101, kText, true, false, "unindexed"},
      {0x0202, kCalculated, false, false, "calculated"},
      {0x0303, static_cast<std::uint16_t>(kText | 0x4000), false, false, "flagged"},
      {0x0404, kLine, false, true, "picture"},
      {0x0505, kText, false, false, "=formula"},
      {0x0606, kText, false, false, " =kept"},
  });
  EXPECT_EQ((std::vector<std::string>{Typed("Memo", 0, 5), Typed("kept", 0x0606, 0)}),
            Sorted(terms));
}

TEST_F(WordsRecordTerms, RecordTypeAndNameTakeTheirFirstWordWithCodeZero) {
  const TermSet terms = Collect({}, "Letter out", "Smith_1 jr");
  EXPECT_EQ((std::vector<std::string>{Typed("Letter", 0, 5), Typed("Smith_1", 0, 6)}),
            Sorted(terms));
  // An empty type and name add no key at all, not even one with an empty body.
  EXPECT_EQ(0u, CountTerms(Collect({}, "", "")));
}

TEST_F(WordsRecordTerms, ARecordTooBigForItsSetKeepsTheTermsThatFit) {
  std::string text;
  // These words need far more room than the byte limit allows, yet the set is kept capped rather
  // than refused, with its earliest words in it.
  for (int i = 0; i < 40000; ++i) text += "w" + std::to_string(i) + " ";
  const TermSet terms = Collect({{0x0101, kText, false, false, text}});
  EXPECT_LE(TermSetBytes(terms), kTermSetMaxBytes);
  EXPECT_GT(CountTerms(terms), 10000u);
  std::string first;
  ASSERT_TRUE(JoinTermKey("w0", 0x0101, 0, &first));
  EXPECT_TRUE(ContainsTerm(terms, first));
}

}  // namespace
}  // namespace search
