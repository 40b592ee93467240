// Parsing clauses of search text: fields, operators, words, connectors, wildcard forms, the rules
// that make a clause improper, the guess of an index type, and splitting text at connectives.
#include "search/query_clause.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/char_values.h"
#include "search/query_run.h"
#include "search/query_synonyms.h"

namespace search {
namespace {

// kTitle and kDated are the field codes the cases expect once "title" or "dated" resolves against
// kTypes, so the expectations name them instead of repeating the numbers.
constexpr std::uint16_t kTitle = 0x1101;
constexpr std::uint16_t kDated = 0x1104;
// Field types a "name=" prefix is resolved against; the cases match names without regard to case
// ("title", "author_name"), and a name found nowhere here, such as "colour", makes the clause
// improper.
constexpr SearchFieldType kTypes[] = {
    {"Title", kTitle, 0x004C},
    {"Dated", kDated, 0x0144},
    {"Author_Name", 0x1109, 0x004C},
};

// The character value table is a function-local static, so the pointer stored in Values stays
// valid after Options returns and every call shares one table.
QueryOptions Options(std::uint32_t flags = 0, std::string_view synonyms = {}) {
  static const values::CharValueTable table = WesternCharValueTable();
  QueryOptions options;
  options.Values = &table;
  options.FieldTypes = kTypes;
  options.SearchFlags = flags;
  options.Synonyms = synonyms;
  return options;
}

// One search text and either the clause it must parse into or the diagnostic it must be refused
// with; defaults describe a plain equality clause with no field, connector or wildcard.
struct ParseCase {
  const char* Text = "";
  // When non-zero this holds the kDiag value ParseClause must report, and no other field of the
  // case is compared.
  unsigned Improper = 0;  // 0: parses
  // The cases give 1 for dates such as 1/1/98, 2 for "12:30", 3 for "-12.5", 4 for "$5.00", 5 for
  // ":" values, 6 for "!" values and 7 for "(integer)".
  int IndexType = 0;
  std::uint16_t Code = 0;
  Operator Op = Operator::kEquals;
  Connector Link = Connector::kNone;
  // The number written inside a "[n]" connector, e.g. 5 for "a [5] b"; it stays 0 for every other
  // connector.
  std::uint32_t Distance = 0;
  WildcardForm Form = WildcardForm::kPlain;
  std::vector<std::string> Words = {};
};

using enum Operator;
using enum Connector;
using enum WildcardForm;

// Improper entries set only Text and Improper; their other fields are never compared because the
// test stops at a refused parse.
const ParseCase kParseCases[] = {
    {"cat", 0, 0, 0, kEquals, kNone, 0, kPlain, {"cat"}},
    {"Title=Cat", 0, 0, kTitle, kEquals, kNone, 0, kPlain, {"cat"}},
    {"  title  =  cat  ", 0, 0, kTitle, kEquals, kNone, 0, kPlain, {"cat"}},
    {"author_name<>smith", 0, 0, 0x1109, kNotEqual, kNone, 0, kPlain, {"smith"}},
    {"==cat", 0, 0, 0, kExactly, kNone, 0, kPlain, {"cat"}},
    {"><cat", 0, 0, 0, kNotExactly, kNone, 0, kPlain, {"cat"}},
    {"<cat", 0, 0, 0, kLess, kNone, 0, kPlain, {"cat"}},
    {"<<cat", 0, 0, 0, kLess, kNone, 0, kPlain, {"cat"}},
    {"=<cat", 0, 0, 0, kAtMost, kNone, 0, kPlain, {"cat"}},
    {"<=cat", 0, 0, 0, kAtMost, kNone, 0, kPlain, {"cat"}},
    {">>cat", 0, 0, 0, kGreater, kNone, 0, kPlain, {"cat"}},
    {"=>cat", 0, 0, 0, kAtLeast, kNone, 0, kPlain, {"cat"}},
    // index types: named, guessed; "==" becomes "=" outside the text table
    {"(date)>1/1/98", 0, 1, 0, kGreater, kNone, 0, kPlain, {"1/1/98"}},
    {">1/1/98", 0, 1, 0, kGreater, kNone, 0, kPlain, {"1/1/98"}},
    {"dated==1/1/98", 0, 1, kDated, kEquals, kNone, 0, kPlain, {"1/1/98"}},
    {"(date)><1/1/98", 0, 1, 0, kNotEqual, kNone, 0, kPlain, {"1/1/98"}},
    {"12:30", 0, 2, 0, kEquals, kNone, 0, kPlain, {"12:30"}},
    {"-12.5", 0, 3, 0, kEquals, kNone, 0, kPlain, {"-12.5"}},
    {"$5.00", 0, 4, 0, kEquals, kNone, 0, kPlain, {"$5.00"}},
    {":letter", 0, 5, 0, kEquals, kNone, 0, kPlain, {"letter"}},
    {"!home", 0, 6, 0, kEquals, kNone, 0, kPlain, {"home"}},
    {"(integer)>5", 0, 7, 0, kGreater, kNone, 0, kPlain, {"5"}},
    // wildcard forms, taken from the first word that has one
    {"comp*", 0, 0, 0, kEquals, kNone, 0, kTrailing, {"comp*"}},
    {"ab*yz", 0, 0, 0, kEquals, kNone, 0, kInner, {"ab*yz"}},
    {"*xyz", 0, 0, 0, kEquals, kNone, 0, kLeading, {"*xyz"}},
    {"*mno*", 0, 0, 0, kEquals, kNone, 0, kBothEnds, {"*mno*"}},
    {"\"smith", 0, 0, 0, kEquals, kNone, 0, kSoundsLike, {"\"smith"}},
    {"title=*", 0, 0, kTitle, kEquals, kNone, 0, kLoneStar, {"*"}},
    {"big comp*", 0, 0, 0, kEquals, kNone, 0, kTrailing, {"big", "comp*"}},
    // connectors
    {"a [5] b", 0, 0, 0, kEquals, kWithin, 5, kPlain, {"a", "b"}},
    {"a [near] b", 0, 0, 0, kEquals, kNear, 0, kPlain, {"a", "b"}},
    {"a [NEAR] b", 0, 0, 0, kEquals, kNear, 0, kPlain, {"a", "b"}},
    {"a [.] b", 0, 0, 0, kEquals, kSentence, 0, kPlain, {"a", "b"}},
    {"dated=1/1/90 [to] 1/1/99", 0, 1, kDated, kEquals, kRange, 0, kPlain, {"1/1/90", "1/1/99"}},
    // words: cut at separators, six at most
    {"o'neill", 0, 0, 0, kEquals, kNone, 0, kPlain, {"o", "neill"}},
    {"one two three four five six seven",
     0,
     0,
     0,
     kEquals,
     kNone,
     0,
     kPlain,
     {"one", "two", "three", "four", "five", "six"}},
    {"title=", 0, 0, kTitle, kEquals, kNone, 0, kPlain, {}},
    {"(date)<>", 0, 1, 0, kNotEqual, kNone, 0, kPlain, {}},
    // improper clauses
    {"(nothing)=x", kDiagNotIndexTypeName},
    {"colour=red", kDiagUnknownFieldType},
    {"a [near]", kDiagConnectorWords},
    {"a b [to] c", kDiagConnectorWords},
    {"x [0] y", kDiagBadConnector},
    {"x [abc] y", kDiagBadConnector},
    {"<a [to] b", kDiagRangeOperator},
    {"<comp*", kDiagWildcardOperator},
    {"==comp*", kDiagWildcardOperator},
    {"dated=1/1/90 [near] 1/1/99", kDiagProximityIndexType},
    {">a [near] b", kDiagProximityOperator},
    {"dated=1/1/90 1/1/99", kDiagPhraseIndexType},
    {"<a b", kDiagPhraseOperator},
    {"title<", kDiagNoWordsOperator},
    {"a *b", kDiagPhraseWildcardForm},
    {"\"a b", kDiagPhraseWildcardForm},
    {"=", kDiagNoIndexType},
    {":", kDiagNoIndexType},
};

// Parses every case with the kAnd join and checks either the full clause or the diagnostic
// together with an untouched output clause.
TEST(ParseClause, Cases) {
  const QueryOptions options = Options();
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(c.Text);
    SearchClause clause;
    // Sentinel: a refused text must leave the output clause as it was, so Text must still read
    // "unchanged" afterwards.
    clause.Text = "unchanged";
    unsigned improper = 0;
    // The join handed in is the one the clause must carry, which is why 138 expects kAnd.
    const bool ok = ParseClause(options, Connective::kAnd, c.Text, &clause, &improper);
    EXPECT_EQ(c.Improper == 0, ok);
    EXPECT_EQ(c.Improper, improper);
    if (!ok) {
      EXPECT_EQ("unchanged", clause.Text);
      continue;
    }
    EXPECT_EQ(Connective::kAnd, clause.Join);
    EXPECT_EQ(c.IndexType, clause.IndexType);
    EXPECT_EQ(c.Code, clause.FieldCode);
    EXPECT_EQ(c.Op, clause.Op);
    EXPECT_EQ(c.Link, clause.Link);
    EXPECT_EQ(c.Distance, clause.Distance);
    EXPECT_EQ(c.Form, clause.Form);
    EXPECT_EQ(c.Words, clause.Words);
    // A parsed clause keeps the text exactly as given, spaces included, as in "  title  =  cat  ".
    EXPECT_EQ(c.Text, clause.Text);
  }
}

// With kSearchRightTruncation a lone word under "=" or "<>" gains a trailing "*" and becomes
// kTrailing, "5" included; "==", "><", "<", phrases, proximity pairs, words that already have a
// wildcard and date values are left as typed.
TEST(ParseClause, AutomaticRightTruncation) {
  const QueryOptions options = Options(kSearchRightTruncation);
  struct Case {
    const char* Text;
    std::vector<std::string> Words;
    WildcardForm Form;
  };
  const Case cases[] = {
      {"comp", {"comp*"}, kTrailing},
      {"<>comp", {"comp*"}, kTrailing},
      {"==comp", {"comp"}, kPlain},
      {"><comp", {"comp"}, kPlain},
      {"<comp", {"comp"}, kPlain},
      {"co*p", {"co*p"}, kInner},
      {"big cat", {"big", "cat"}, kPlain},
      {"a [near] b", {"a", "b"}, kPlain},
      {"5", {"5*"}, kTrailing},
      {"(date)=1/1/98", {"1/1/98"}, kPlain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    SearchClause clause;
    // This overload takes no diagnostic pointer; every case here is expected to parse.
    ASSERT_TRUE(ParseClause(options, Connective::kFind, c.Text, &clause));
    EXPECT_EQ(c.Words, clause.Words);
    EXPECT_EQ(c.Form, clause.Form);
  }
}

// A word is cut to its first 66 characters and the words after it are unaffected: 70 x's yield 66
// x's, then "y".
TEST(ParseClause, LongWordKeepsItsFirst66Characters) {
  SearchClause clause;
  ASSERT_TRUE(ParseClause(Options(), Connective::kFind, std::string(70, 'x') + " y", &clause));
  EXPECT_EQ((std::vector<std::string>{std::string(66, 'x'), "y"}), clause.Words);
}

// With regular synonyms only the group's first word ("car") expands; with wider synonyms any
// member expands to its whole group in list order; the "#" line forms no group, date values never
// expand, and without a flag nothing does.
TEST(ParseClause, SynonymsAreReadOneAfterAnother) {
  const std::string list = MakeSynonymList("# groups\ncar auto  automobile\nboat ship\n\n");
  struct Case {
    std::uint32_t Flags;
    const char* Text;
    std::vector<std::string> Words;  // the words searched, in order
  };
  const Case cases[] = {
      {kSearchRegularSynonyms, "car", {"car", "auto", "automobile"}},
      {kSearchRegularSynonyms, "title=CAR", {"car", "auto", "automobile"}},
      {kSearchRegularSynonyms, "auto", {"auto"}},
      {kSearchWiderSynonyms, "auto", {"car", "auto", "automobile"}},
      {kSearchWiderSynonyms, "ship", {"boat", "ship"}},
      {kSearchWiderSynonyms, "(date)=1/1/98", {"1/1/98"}},
      {0, "car", {"car"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const QueryOptions options = Options(c.Flags, list);
    SearchClause clause;
    ASSERT_TRUE(ParseClause(options, Connective::kOr, c.Text, &clause));
    std::vector<std::string> words = clause.Words;
    SearchClause next;
    // Each call starts from the clause produced last, so the loop yields one further synonym
    // clause per pass until NextSynonymWord returns false; each must keep the first clause's field
    // code and the kOr join.
    while (NextSynonymWord(options, clause, &next)) {
      EXPECT_EQ(clause.FieldCode, next.FieldCode);
      EXPECT_EQ(Connective::kOr, next.Join);
      words.insert(words.end(), next.Words.begin(), next.Words.end());
      clause = next;
    }
    EXPECT_EQ(c.Words, words);
  }
}

// An empty or blank value, or one that fits no type (":1abc", "!"), gives -1; the first word
// decides ("1/1/98 cat" is a date), "-3" stays text while "-3,5" and "+1-2" count as numbers, and
// "{today}" is a date but "{Now}" a time.
TEST(GuessIndexType, Values) {
  const values::CharValueTable& table = WesternCharValueTable();
  struct Case {
    const char* Value;
    int Type;
  };
  const Case cases[] = {
      {"", -1},          {"   ", -1},    {"cat", 0},    {"1/1/98", 1},  {"{today}", 1},
      {"{Now}", 2},      {"12:30", 2},   {"3.5", 3},    {"-3", 0},      {"-3,5", 3},
      {"$3", 4},         {":letter", 5}, {":1abc", -1}, {"!home_2", 6}, {"!", -1},
      {"1/1/98 cat", 1}, {"abc-1-2", 0}, {"a1", 0},     {"1-1-98", 1},  {"+1-2", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(c.Type, GuessIndexType(table, c.Value));
  }
}

// Text is cut at "[and]", "[or]" and "[not]" in any case and at lone "|", "&", "!" and the high
// byte shown; the first piece takes the command's connective, the last of adjacent connectives
// wins, a "!" joined to its word or an "&" inside "a&b" stays text, and a trailing connective with
// nothing after it yields no piece.
TEST(SplitSearchText, ConnectiveWords) {
  struct Piece {
    Connective Join;
    std::string Text;
  };
  struct Case {
    const char* Text;
    Connective Command;
    std::vector<Piece> Pieces;
  };
  using enum Connective;
  const Case cases[] = {
      {"cat [or] dog [and] fish", kFind, {{kFind, "cat"}, {kOr, "dog"}, {kAnd, "fish"}}},
      {"cat | dog & fish ! bird \xAC x",
       kAnd,
       {{kAnd, "cat"}, {kOr, "dog"}, {kAnd, "fish"}, {kNot, "bird"}, {kNot, "x"}}},
      {"a [AND] [Or] b", kFind, {{kFind, "a"}, {kOr, "b"}}},
      {"[not] a", kFind, {{kNot, "a"}}},
      {"title = big  cat [NOT] !name", kFind, {{kFind, "title = big  cat"}, {kNot, "!name"}}},
      {"a&b [and]", kFind, {{kFind, "a&b"}}},
      {"", kFind, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    // The sizes are asserted first so that the element loop below never reads past either vector.
    const std::vector<ClauseText> pieces = SplitSearchText(c.Command, c.Text);
    ASSERT_EQ(c.Pieces.size(), pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(c.Pieces[i].Join, pieces[i].Join);
      EXPECT_EQ(c.Pieces[i].Text, pieces[i].Text);
    }
  }
}

}  // namespace
}  // namespace search
