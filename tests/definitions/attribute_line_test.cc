/*
 * Tests the reading and writing of attribute lines, where a field name is followed by keywords and
 * keyword=value pairs. The canonical lines must parse and write back byte for byte. The looser
 * lines are checked through the writer's canonical form, which shows the defaults (Font "Courier",
 * Points 10, Type "Text"), the clamping of values, case folding, separators and quoting. The
 * writer puts the normalised name first and then the keywords in alphabetical order.
 * ParseAttributeLine takes the list separator as an argument and returns false only when the line
 * holds no name.
 */
#include "definitions/attribute_line.h"

#include <gtest/gtest.h>

#include <string>

#include "definitions_fixture.h"

namespace definitions {
namespace {

using definitions_testing::DefinitionsTest;

// Lines as the writer makes them: each reads back to a type that is written as the same bytes.
// Every keyword appears in at least one line.
constexpr std::string_view kCanonicalLines[] = {
    "Text Font=\"Courier\" Points=10 Type=\"Text\"",
    "Title Bold Font=\"Courier\" Points=10 Type=\"Text\"",
    "Title Color=255 Font=\"Courier\" Points=10 Type=\"Text\"",
    "Title Comment Font=\"Courier\" Points=10 Type=\"Text\"",
    "Title Default=\"n/a, none; really\" Font=\"Courier\" Points=10 Type=\"Text\"",
    "Title Encrypted Font=\"Courier\" Points=10 Type=\"Text\"",
    "Title Font=\"Times New Roman\" Points=10 Type=\"Text\"",
    "Title Font=\"\" Points=10 Type=\"Text\"",
    "Title Font=\"Courier\" Format=\"999-99\" Points=10 Type=\"Line of text\"",
    "Title Font=\"Courier\" Hidden Points=10 Type=\"Text\"",
    "Title Font=\"Courier\" InitialCaps Points=10 Type=\"Text\"",
    "Title Font=\"Courier\" Italic Points=10 Type=\"Text\"",
    "Title Font=\"Courier\" Lowercase Points=10 Type=\"Text\"",
    "Title Font=\"Courier\" Mandatory Points=10 Type=\"Text\"",
    "Title Font=\"Courier\" MaxChars=40 Points=10 Type=\"Text\"",
    "Title Font=\"Courier\" PickList Points=10 Type=\"Text\"",
    "Title Font=\"Courier\" Points=14 Type=\"Text\"",
    "Title Font=\"Courier\" Points=10 Readonly Type=\"Text\"",
    "Title Font=\"Courier\" Points=10 RTL Type=\"Text\"",
    "Title Font=\"Courier\" Points=10 Spellcheck Type=\"Text\"",
    "Title Font=\"Courier\" Points=10 Strikeout Type=\"Text\"",
    "Title Font=\"Courier\" Points=10 TabSize=4 Type=\"Text\"",
    "Title Font=\"Courier\" Points=10 Type=\"Wrapped text\"",
    "Title Font=\"Courier\" Points=10 Type=\"Text\" Underline",
    "Title Font=\"Courier\" Points=10 Type=\"Text\" Unindexed",
    "Title Font=\"Courier\" Points=10 Type=\"Text\" Uppercase",
    "Title Font=\"Courier\" Points=10 Type=\"Text\" Vocabulary",
    "Title Font=\"Courier\" Points=10 Type=\"Text\" WORM",
    "Price Bold Color=16711680 Comment Default=\"0.00\" Encrypted Font=\"Arial\" Format=\"9999\" "
    "Hidden InitialCaps Italic Lowercase Mandatory MaxChars=20 PickList Points=12 Readonly RTL "
    "Spellcheck Strikeout TabSize=2 Type=\"Currency\" Underline Unindexed Uppercase Vocabulary "
    "WORM",
    // Values holding a double quotation mark go into other marks, so that they survive.
    "Size Default='12\" vinyl' Font=\"Courier\" Points=10 Type=\"Text\"",
    "Size Default=\x93He said \"it's\"\x94 Font=\"Courier\" Points=10 Type=\"Text\"",
    "\xC9tude Font=\"Courier\" Points=10 Type=\"Text\"",
};

// After the exact comparison, the written line is parsed again, and writing it must give the same
// bytes, so the writer's output is stable. No messages may be shown.
TEST_F(DefinitionsTest, AttributeLinesRoundTrip) {
  for (std::string_view line : kCanonicalLines) {
    SCOPED_TRACE(std::string(line));
    FieldType type;
    ASSERT_TRUE(ParseAttributeLine(line, ',', &type));
    EXPECT_EQ(line, WriteAttributeLine(type));
    FieldType again;
    ASSERT_TRUE(ParseAttributeLine(WriteAttributeLine(type), ',', &again));
    EXPECT_EQ(WriteAttributeLine(type), WriteAttributeLine(again));
  }
  EXPECT_TRUE(Shown().empty());
}

TEST_F(DefinitionsTest, EveryAttributeIsReadIntoItsField) {
  FieldType t;
  // Entry 28 is the Price line that uses every keyword. Its Color=16711680 is 0xFF0000.
  ASSERT_TRUE(ParseAttributeLine(kCanonicalLines[28], ',', &t));
  EXPECT_EQ("Price", t.Name);
  EXPECT_EQ(FieldTypeCode("Price"), t.Code);
  EXPECT_EQ(kCurrencyWord, DataTypeWord(t.Type));
  EXPECT_EQ(kWeightBold, t.Weight);
  EXPECT_EQ(0xFF0000u, t.Color);
  EXPECT_EQ("0.00", t.Default);
  EXPECT_EQ("Arial", t.Font);
  EXPECT_EQ("9999", t.Format);
  EXPECT_TRUE(t.Italic);
  EXPECT_TRUE(t.Strikeout);
  EXPECT_TRUE(t.Underline);
  EXPECT_EQ(20u, t.MaxChars);
  EXPECT_EQ(12, t.Points);
  EXPECT_EQ(2, t.TabSize);
  EXPECT_EQ(kFlagUnindexed | kFlagMandatory | kFlagSpellcheck | kFlagVocabulary | kFlagReadonly |
                kFlagHidden | kFlagUppercase | kFlagLowercase | kFlagInitialCaps | kFlagPickList |
                kFlagWorm | kFlagEncrypted | kFlagComment | kFlagRtl,
            t.Flags);
}

// Written is compared instead of single fields, so each row checks the parsed type through the
// writer's canonical form.
struct ParseCase {
  std::string_view Line;
  std::string_view Written;  // the parsed type, written back
};
// Traces: Points=12pt reads the leading digits, 12. A Points or Color value too big for its field
// is clamped, to 2147483647 and 4294967295. "0X1g" reads hex until the g, giving 1. TabSize 70000
// clamps to 65535. Color=0 and TabSize=8 are parsed but not written. An empty Default writes
// nothing. Of the 36 characters of the long name, only the first 31 are kept, with the first
// letter upper-cased.
constexpr ParseCase kParseCases[] = {
    // MaxChars above the data type's maximum (Currency: 32) is dropped, whatever the order.
    {"Price Type=Currency MaxChars=100", "Price Font=\"Courier\" Points=10 Type=\"Currency\""},
    {"Price MaxChars=100 Type=Currency", "Price Font=\"Courier\" Points=10 Type=\"Currency\""},
    {"Price MaxChars=32 Type=Currency",
     "Price Font=\"Courier\" MaxChars=32 Points=10 Type=\"Currency\""},
    {"Memo MaxChars=64000", "Memo Font=\"Courier\" MaxChars=64000 Points=10 Type=\"Text\""},
    {"Memo MaxChars=64001", "Memo Font=\"Courier\" Points=10 Type=\"Text\""},
    {"Memo MaxChars=-1", "Memo Font=\"Courier\" Points=10 Type=\"Text\""},
    {"X Type=Nonsense", "X Font=\"Courier\" Points=10 Type=\"Text\""},
    {"X Type=\"line OF text\"", "X Font=\"Courier\" Points=10 Type=\"Line of text\""},
    // Unknown tokens are skipped; the rest of the line still counts.
    {"X Bogus Bold Frobnicate=3 Italic", "X Bold Font=\"Courier\" Italic Points=10 Type=\"Text\""},
    // Negative points are a legacy pixel height: 13 pixels make 10 points.
    {"X Points=-13", "X Font=\"Courier\" Points=10 Type=\"Text\""},
    {"X Points=-1", "X Font=\"Courier\" Points=1 Type=\"Text\""},
    {"X Points=-20", "X Font=\"Courier\" Points=15 Type=\"Text\""},
    {"X Points=12pt", "X Font=\"Courier\" Points=12 Type=\"Text\""},
    {"X Points=pt", "X Font=\"Courier\" Points=0 Type=\"Text\""},
    {"X Points=99999999999", "X Font=\"Courier\" Points=2147483647 Type=\"Text\""},
    {"X Color=0xFF00ff", "X Color=16711935 Font=\"Courier\" Points=10 Type=\"Text\""},
    {"X Color=0X1g", "X Color=1 Font=\"Courier\" Points=10 Type=\"Text\""},
    {"X Color=0", "X Font=\"Courier\" Points=10 Type=\"Text\""},  // the window-text colour
    {"X Color=99999999999", "X Color=4294967295 Font=\"Courier\" Points=10 Type=\"Text\""},
    {"X TabSize=0x10", "X Font=\"Courier\" Points=10 TabSize=16 Type=\"Text\""},
    {"X TabSize=8", "X Font=\"Courier\" Points=10 Type=\"Text\""},
    {"X TabSize=70000", "X Font=\"Courier\" Points=10 TabSize=65535 Type=\"Text\""},
    // Keywords are found without regard to case; "=" and blanks around it are separators.
    {"x points = 12 bold wOrM", "X Bold Font=\"Courier\" Points=12 Type=\"Text\" WORM"},
    // A value keyword at the end of the line takes nothing.
    {"X Bold Points", "X Bold Font=\"Courier\" Points=10 Type=\"Text\""},
    {"X Font=", "X Font=\"Courier\" Points=10 Type=\"Text\""},
    // A value keyword takes the next token, keyword or not.
    {"X Default Bold", "X Default=\"Bold\" Font=\"Courier\" Points=10 Type=\"Text\""},
    // Every separator separates.
    {"X\tBold,Italic;Underline\xA0Strikeout\x0E"
     "Hidden\r\n",
     "X Bold Font=\"Courier\" Hidden Italic Points=10 Strikeout Type=\"Text\" Underline"},
    // Quoted tokens: all four marks, separators inside kept, an open quote runs to the end.
    {"X Default='a, b'", "X Default=\"a, b\" Font=\"Courier\" Points=10 Type=\"Text\""},
    {"X Default=\x91q;r\x92", "X Default=\"q;r\" Font=\"Courier\" Points=10 Type=\"Text\""},
    {"X Font=\x93Times Roman\x94", "X Font=\"Times Roman\" Points=10 Type=\"Text\""},
    {"X Default=\"open Bold", "X Default=\"open Bold\" Font=\"Courier\" Points=10 Type=\"Text\""},
    {"X Default=\"\" Bold", "X Bold Font=\"Courier\" Points=10 Type=\"Text\""},
    // The name is the first run of name characters, normalised, at most 31 of them.
    {"  ;; title_words Bold", "Title_Words Bold Font=\"Courier\" Points=10 Type=\"Text\""},
    {"abcdefghijklmnopqrstuvwxyz0123456789 Bold",
     "Abcdefghijklmnopqrstuvwxyz01234 Bold Font=\"Courier\" Points=10 Type=\"Text\""},
    // A later keyword overrides an earlier one.
    {"X Color=1 Color=2", "X Color=2 Font=\"Courier\" Points=10 Type=\"Text\""},
};

// Every row here parses, even those with unknown tokens or bad values.
TEST_F(DefinitionsTest, AttributeLinesParse) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(std::string(c.Line));
    FieldType type;
    ASSERT_TRUE(ParseAttributeLine(c.Line, ',', &type));
    EXPECT_EQ(c.Written, WriteAttributeLine(type));
  }
}

TEST_F(DefinitionsTest, TextValuesAreCutToTheirFields) {
  // From 200 characters, Default keeps 63, while Font and Format keep 31 each.
  const std::string long_value(200, 'v');
  FieldType type;
  ASSERT_TRUE(ParseAttributeLine(
      "X Default=\"" + long_value + "\" Font=" + long_value + " Format=" + long_value, ',', &type));
  EXPECT_EQ(std::string(63, 'v'), type.Default);
  EXPECT_EQ(std::string(31, 'v'), type.Font);
  EXPECT_EQ(std::string(31, 'v'), type.Format);
}

TEST_F(DefinitionsTest, UnknownKeywordIsNoted) {
  FieldType type;
  ASSERT_TRUE(ParseAttributeLine("X Sparkle Bold", ',', &type));
  // The unknown token is logged as message 0063 with its text, and parsing goes on, so Bold still
  // applies.
  EXPECT_TRUE(Logged("Extended Message 0063, 'Sparkle'."));
  EXPECT_EQ(kWeightBold, type.Weight);
}

TEST_F(DefinitionsTest, LineWithoutNameIsRejected) {
  // None of these lines has a name character, so the parse fails and the name set beforehand stays
  // as it was.
  for (std::string_view line : {"", "   ", ";;;", "= \"--\" \x91!\x92"}) {
    SCOPED_TRACE(std::string(line));
    FieldType type = InitialFieldType();
    type.Name = "Kept";
    EXPECT_FALSE(ParseAttributeLine(line, ',', &type));
    EXPECT_EQ("Kept", type.Name);
  }
}

TEST_F(DefinitionsTest, ListSeparatorSeparates) {
  FieldType type;
  // With '|' as the separator, Points takes "12" as its value.
  ASSERT_TRUE(ParseAttributeLine("X|Bold|Points|12", '|', &type));
  EXPECT_EQ("X Bold Font=\"Courier\" Points=12 Type=\"Text\"", WriteAttributeLine(type));
  // With the default separator, "|" is part of a token.
  ASSERT_TRUE(ParseAttributeLine("X Bold|Italic", ',', &type));
  EXPECT_FALSE(type.Italic);
}

TEST_F(DefinitionsTest, WriterConditions) {
  FieldType type = InitialFieldType();
  type.Name = "Heavy";
  type.Weight = 900;  // anything from 700 is bold
  // The window-text colour isn't written, so only the weight decides whether Bold appears.
  type.Color = kWindowTextColor;
  EXPECT_EQ("Heavy Bold Font=\"Courier\" Points=10 Type=\"Text\"", WriteAttributeLine(type));
  type.Weight = 699;
  EXPECT_EQ("Heavy Font=\"Courier\" Points=10 Type=\"Text\"", WriteAttributeLine(type));
}

TEST_F(DefinitionsTest, AttributeTableLookup) {
  for (const AttributeRow& row : kAttributeTable) {
    SCOPED_TRACE(std::string(row.Keyword));
    // Each row is found from its keyword in mixed, upper and lower case, and the pointer returned
    // is into the table itself.
    EXPECT_EQ(&row, LookupAttribute(row.Keyword));
    EXPECT_EQ(&row, LookupAttribute(values::UpperCase(row.Keyword)));
    EXPECT_EQ(&row, LookupAttribute(values::LowerCase(row.Keyword)));
  }
  EXPECT_EQ(nullptr, LookupAttribute(""));
  // A keyword with extra letters doesn't match its prefix.
  EXPECT_EQ(nullptr, LookupAttribute("Bolder"));
  EXPECT_EQ(nullptr, LookupAttribute("Zzz"));
}

TEST_F(DefinitionsTest, TokensAreCutAt128Characters) {
  const std::string line = std::string(300, 't') + " next";
  std::size_t pos = 0;
  std::string token;
  // The 300-character token comes back cut to 128 characters, and its remaining characters are
  // skipped, so the next call gives "next".
  ASSERT_TRUE(NextAttributeToken(line, ',', &pos, &token));
  EXPECT_EQ(std::string(128, 't'), token);
  ASSERT_TRUE(NextAttributeToken(line, ',', &pos, &token));
  EXPECT_EQ("next", token);
  // At the end of the line the call returns false and leaves the token holding the last value
  // read.
  EXPECT_FALSE(NextAttributeToken(line, ',', &pos, &token));
  EXPECT_EQ("next", token);
}

}  // namespace
}  // namespace definitions
