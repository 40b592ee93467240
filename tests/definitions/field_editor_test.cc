/*
 * Tests how a field type and the database's state become the settings of that field's editor.
 * EditorSetupFor takes a FieldType and an options struct (format version, read-only database,
 * batch mode) and returns an EditorSetup. The tests read its layout, data type, case conversion,
 * window class and character limit. IsWriteOnceLocked is separate: it looks at the field's current
 * text to decide whether a write-once field is locked.
 */
#include "definitions/field_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "definitions_fixture.h"

namespace definitions {
namespace {

using definitions_testing::DefinitionsTest;

// Starts from the initial field type, so every other property keeps its default and cases differ
// only in data type and flags.
FieldType TypeOf(std::string_view data_type, std::uint16_t flags = 0) {
  FieldType type = InitialFieldType();
  type.Type = DataTypeByName(data_type);
  type.Flags = flags;
  return type;
}

struct LayoutCase {
  std::string_view DataType;
  std::string_view Format;
  bool MultiLine, WordWrap, AutoScrollVertical, AutoScrollHorizontal;
};
// Multi-line text types scroll sideways without wrapping, wrapped types wrap and scroll down, and
// single-line types scroll sideways. The format template is passed to the setup unchanged.
constexpr LayoutCase kLayoutCases[] = {
    {"Text", "", true, false, false, true},
    {"Name", "", true, false, false, true},
    {"Line of text", "", false, false, false, true},
    {"Date", "", false, false, false, true},
    {"Wrapped text", "", true, true, true, false},
    {"Notepad", "", true, true, true, false},
    // A format template makes any editor a single line of fixed length.
    {"Text", "999-99", false, false, false, false},
    {"Wrapped text", "AA", false, false, false, false},
};

TEST_F(DefinitionsTest, EditorLayout) {
  for (const LayoutCase& c : kLayoutCases) {
    SCOPED_TRACE(std::string(c.DataType) + " / " + std::string(c.Format));
    FieldType type = TypeOf(c.DataType);
    type.Format = std::string(c.Format);
    const EditorSetup setup = EditorSetupFor(type, {});
    EXPECT_EQ(c.MultiLine, setup.MultiLine);
    EXPECT_EQ(c.WordWrap, setup.WordWrap);
    EXPECT_EQ(c.AutoScrollVertical, setup.AutoScrollVertical);
    EXPECT_EQ(c.AutoScrollHorizontal, setup.AutoScrollHorizontal);
    EXPECT_EQ(c.Format, setup.Format);
  }
}

TEST_F(DefinitionsTest, IntegerFieldsOfOldDatabasesAreLinesOfText) {
  const FieldType type = TypeOf("Integer");
  // The Integer editor switches between format versions 9307 and 9308: Line of text below, Integer
  // from 9308 on. Number stays Number even at 9201.
  EXPECT_EQ(kLineOfTextWord, DataTypeWord(EditorSetupFor(type, {.FormatVersion = 9307}).Type));
  EXPECT_EQ(kIntegerWord, DataTypeWord(EditorSetupFor(type, {.FormatVersion = 9308}).Type));
  EXPECT_EQ(kNumberWord,
            DataTypeWord(EditorSetupFor(TypeOf("Number"), {.FormatVersion = 9201}).Type));
}

TEST_F(DefinitionsTest, UnindexedFieldsCarryTheNotIndexedBit) {
  // The unindexed flag becomes a bit in the setup's data type, and the type is still a date of the
  // date value kind.
  const EditorSetup setup = EditorSetupFor(TypeOf("Date", kFlagUnindexed), {});
  EXPECT_TRUE(IsNotIndexed(setup.Type));
  EXPECT_TRUE(IsDate(setup.Type));
  EXPECT_EQ(values::kKindDate, ValueKind(setup.Type));
  EXPECT_FALSE(IsNotIndexed(EditorSetupFor(TypeOf("Date"), {}).Type));
}

TEST_F(DefinitionsTest, EditorProperties) {
  EXPECT_TRUE(EditorSetupFor(TypeOf("Text", kFlagReadonly), {}).ReadOnly);
  EXPECT_TRUE(EditorSetupFor(TypeOf("Text"), {.ReadOnlyDatabase = true}).ReadOnly);
  EXPECT_FALSE(EditorSetupFor(TypeOf("Text"), {}).ReadOnly);
  EXPECT_TRUE(EditorSetupFor(TypeOf("Text", kFlagRtl), {}).RightToLeft);

  // The first case attribute that is set wins.
  EXPECT_EQ(CaseConversion::kNone, EditorSetupFor(TypeOf("Text"), {}).Case);
  // With several case flags set, Uppercase beats Lowercase and Lowercase beats InitialCaps.
  EXPECT_EQ(CaseConversion::kUpper,
            EditorSetupFor(TypeOf("Text", kFlagUppercase | kFlagLowercase), {}).Case);
  EXPECT_EQ(CaseConversion::kLower,
            EditorSetupFor(TypeOf("Text", kFlagLowercase | kFlagInitialCaps), {}).Case);
  EXPECT_EQ(CaseConversion::kInitialCaps,
            EditorSetupFor(TypeOf("Text", kFlagInitialCaps), {}).Case);

  // For Graphic fields the window class depends on batch mode.
  EXPECT_EQ("Graf", EditorSetupFor(TypeOf("Graphic"), {}).WindowClass);
  EXPECT_EQ("Tessel", EditorSetupFor(TypeOf("Graphic"), {.BatchMode = true}).WindowClass);
  EXPECT_EQ("KelEdit", EditorSetupFor(TypeOf("Notepad"), {.BatchMode = true}).WindowClass);

  FieldType limited = TypeOf("Text");
  // Without MaxChars a Text field's limit is 64000. A set MaxChars replaces it, and a Graphic
  // field gets 260.
  EXPECT_EQ(64000u, EditorSetupFor(limited, {}).CharLimit);
  limited.MaxChars = 12;
  EXPECT_EQ(12u, EditorSetupFor(limited, {}).CharLimit);
  EXPECT_EQ(260u, EditorSetupFor(TypeOf("Graphic"), {}).CharLimit);
}

TEST_F(DefinitionsTest, WriteOnceLocksFieldsThatHoldText) {
  // A field counts as locked only with both the write-once flag and non-empty text, so an empty
  // write-once field can still be filled.
  EXPECT_TRUE(IsWriteOnceLocked(TypeOf("Text", kFlagWorm), "signed"));
  EXPECT_FALSE(IsWriteOnceLocked(TypeOf("Text", kFlagWorm), ""));
  EXPECT_FALSE(IsWriteOnceLocked(TypeOf("Text"), "signed"));
}

}  // namespace
}  // namespace definitions
