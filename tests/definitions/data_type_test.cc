/*
 * Checks the table of data types. Lookup by name gives a stored word, lookup by word finds the
 * table row, and a few predicates and per-type properties are tested. Both an unknown name and an
 * unknown word fall back to the Text row.
 */
#include "definitions/data_type.h"

#include <gtest/gtest.h>

#include <string>

#include "definitions_fixture.h"

namespace definitions {
namespace {

using definitions_testing::DefinitionsTest;

struct NameCase {
  std::string_view Name;
  std::uint16_t Word;
};
// Names match whatever their case, but only as a whole: an empty name, a prefix or a trailing
// space all give the Text row's word.
constexpr NameCase kNameCases[] = {
    {"Text", 0x2054},          {"text", 0x2054},       {"WRAPPED TEXT", 0x2057},
    {"Line of text", 0x004C},  {"Calculated", 0x603D}, {"Currency", 0x0424},
    {"date", 0x0144},          {"Time", 0x023A},       {"Integer", 0x0749},
    {"Number", 0x0323},        {"Notepad", 0x2045},    {"Graphic", 0x0047},
    {"Name", 0x204E},          {"", 0x2054},  // unknown names give Text
    {"Wrapped", 0x2054},                      // a prefix is not the name
    {"Line of text ", 0x2054},
};

TEST_F(DefinitionsTest, DataTypeWordByName) {
  for (const NameCase& c : kNameCases) {
    SCOPED_TRACE(std::string(c.Name));
    EXPECT_EQ(c.Word, DataTypeWordByName(c.Name));
  }
}

TEST_F(DefinitionsTest, DataTypeByWordFollowsTheCodeLetter) {
  // This loop walks kDataTypes itself and compares addresses. Each row must therefore be found
  // again from its own word, which fails if two rows share one.
  for (const DataType& row : kDataTypes) {
    SCOPED_TRACE(std::string(row.Name));
    EXPECT_EQ(&row, &DataTypeByWord(DataTypeWord(row)));
    // A stored word may carry the scrambling bit, a run-time word the not-indexed bit.
    EXPECT_EQ(&row, &DataTypeByWord(static_cast<std::uint16_t>(DataTypeWord(row) | 0x4080)));
  }
  // A zero word also falls back to Text.
  EXPECT_EQ("Text", DataTypeByWord(0).Name);
  EXPECT_EQ("Text", DataTypeByWord(0x2058).Name);  // 'X' is no data type
}

TEST_F(DefinitionsTest, DataTypePredicates) {
  const DataType& date = DataTypeByName("Date");
  EXPECT_TRUE(IsDate(date));
  EXPECT_FALSE(IsMultiLine(date));
  EXPECT_EQ(values::kKindDate, ValueKind(date));
  // Calculated counts as both calculated and not indexed, yet its values are of the text kind.
  const DataType& calculated = DataTypeByName("Calculated");
  EXPECT_TRUE(IsCalculated(calculated));
  EXPECT_TRUE(IsNotIndexed(calculated));
  EXPECT_EQ(values::kKindText, ValueKind(calculated));
  EXPECT_TRUE(IsWrapped(DataTypeByName("Notepad")));
  EXPECT_TRUE(IsWrapped(DataTypeByName("Wrapped text")));
  EXPECT_FALSE(IsWrapped(DataTypeByName("Text")));
  EXPECT_EQ("Graf", DataTypeByName("Graphic").NormalEditor);
  EXPECT_EQ("Tessel", DataTypeByName("Graphic").BatchEditor);
  EXPECT_EQ(260u, DataTypeByName("Graphic").MaxLength);
  EXPECT_EQ(27000u, DataTypeByName("Notepad").MaxLength);
}

}  // namespace
}  // namespace definitions
