/*
 * Tests the field type table: the 16-bit code computed from a name, which names are legal, how a
 * typed name is stored, the initial and built-in types, adding to a set, making a type from a
 * template, and lookups. Codes ignore letter case. So two names that differ only in case clash
 * when added, as do names that hash to the same code. A code lookup that misses falls back to the
 * set's Text type and logs the code.
 */
#include "definitions/field_type.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/messages.h"
#include "definitions_fixture.h"

namespace definitions {
namespace {

using definitions_testing::DefinitionsTest;

struct CodeCase {
  std::string_view Name;
  std::uint16_t Code;
};
// A name of one or two characters gives its upper-cased bytes with the first in the low byte, so
// "ab" is 0x4241. For three characters, as both examples show, the code is doubled and then xored
// with each upper-cased byte in turn.
constexpr CodeCase kCodeCases[] = {
    {"A", 0x0041},  // the letter, then the terminating zero
    {"a", 0x0041},         {"ab", 0x4241},      {"x_", 0x5F58},
    {"Text", kTextCode},   {"TEXT", kTextCode}, {"abc", 0x01C3},  // ((0x41 * 2) ^ 0x42) * 2 ^ 0x43
    {"\xE9t\xE9", 0x0345},  // accented letters are upper-cased too (E9 -> C9)
};

TEST_F(DefinitionsTest, FieldTypeCodes) {
  for (const CodeCase& c : kCodeCases) {
    SCOPED_TRACE(std::string(c.Name));
    EXPECT_EQ(c.Code, FieldTypeCode(c.Name));
  }
  EXPECT_EQ(FieldTypeCode("author_name"), FieldTypeCode("AUTHOR_NAME"));
}

struct LegalCase {
  std::string_view Name;
  bool Legal;
};
// A legal name starts with a letter or underscore and continues with letters, digits or
// underscores, at most 31 characters. Accented letters count as letters.
constexpr LegalCase kLegalCases[] = {
    {"Author", true},
    {"_private", true},
    {"a", true},
    {"x1_2", true},
    {"\xC9tude", true},  // accented letters count
    {"Stra\xDF"
     "e",
     true},                                       // so does a letter without case
    {"abcdefghijklmnopqrstuvwxyz01234", true},    // 31 characters
    {"abcdefghijklmnopqrstuvwxyz012345", false},  // 32
    {"", false},
    {"1st", false},
    {"two words", false},
    {"hy-phen", false},
    {"\xD7times", false},  // the multiplication sign is no letter
};

TEST_F(DefinitionsTest, LegalNames) {
  for (const LegalCase& c : kLegalCases) {
    SCOPED_TRACE(std::string(c.Name));
    EXPECT_EQ(c.Legal, IsLegalName(c.Name));
  }
}

struct NormaliseCase {
  std::string_view Typed;
  std::string_view Stored;
};
// The first character and every character after an underscore are upper-cased, and the rest are
// left alone. So "miXed" keeps its capital X, and an empty name stays empty.
constexpr NormaliseCase kNormaliseCases[] = {
    {"author_name", "Author_Name"},
    {"AUTHOR", "AUTHOR"},
    {"miXed", "MiXed"},
    {"a_b_c", "A_B_C"},
    {"__x", "__X"},
    {"x_", "X_"},
    {"\xE9tude_\xE0", "\xC9tude_\xC0"},
    {"", ""},
};

TEST_F(DefinitionsTest, NameNormalisation) {
  for (const NormaliseCase& c : kNormaliseCases) {
    SCOPED_TRACE(std::string(c.Typed));
    EXPECT_EQ(c.Stored, NormaliseName(c.Typed));
  }
}

TEST_F(DefinitionsTest, InitialFieldTypeValues) {
  const FieldType type = InitialFieldType();
  EXPECT_EQ("Text", type.Name);
  EXPECT_EQ(FieldTypeCode("Text"), type.Code);
  EXPECT_EQ(kTextWord, DataTypeWord(type.Type));
  EXPECT_EQ(10, type.Points);
  EXPECT_EQ(400, type.Weight);
  EXPECT_EQ("Courier", type.Font);
  EXPECT_EQ(8, type.TabSize);
  EXPECT_EQ(kWindowTextColor, type.Color);
  EXPECT_EQ(0, type.Flags);
  // The initial type's character limit is 64000.
  EXPECT_EQ(64000u, CharLimit(type));
  const std::vector<FieldType> built_in = BuiltInFieldTypes();
  ASSERT_EQ(1u, built_in.size());
  EXPECT_EQ("Text", built_in[0].Name);
}

TEST_F(DefinitionsTest, AddingANameThatDiffersOnlyInCaseClashes) {
  std::vector<FieldType> set = BuiltInFieldTypes();
  // AUTHOR has the same code as Author, so the second add fails and the set keeps two types. One
  // message names the new name first and the existing one second.
  ASSERT_TRUE(AddFieldType(NewFieldTypeFromTemplate(set, "Author"), &set));
  EXPECT_FALSE(AddFieldType(NewFieldTypeFromTemplate(set, "AUTHOR"), &set));
  ASSERT_EQ(2u, set.size());
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ(app::FormatMessage(424, {"AUTHOR", "Author"}), Shown()[0]);
}

TEST_F(DefinitionsTest, RealHashCollisionClashes) {
  // Find two names with different letters and the same code.
  std::map<std::uint16_t, std::string> seen;
  std::string first;
  std::string second;
  // Walks all three-letter upper-case names and stops at the first one whose code is already in
  // the map. Emplace leaves the earlier name in place, so that name and the current one form the
  // colliding pair.
  for (char a = 'A'; a <= 'Z' && second.empty(); ++a) {
    for (char b = 'A'; b <= 'Z' && second.empty(); ++b) {
      for (char c = 'A'; c <= 'Z' && second.empty(); ++c) {
        const std::string name = {a, b, c};
        const auto [it, fresh] = seen.emplace(FieldTypeCode(name), name);
        if (!fresh) {
          first = it->second;
          second = name;
        }
      }
    }
  }
  ASSERT_FALSE(second.empty());
  // The pair must differ in more than case, so the clash below comes from the hash itself and not
  // from case folding.
  ASSERT_FALSE(values::EqualNoCase(first, second));

  std::vector<FieldType> set = BuiltInFieldTypes();
  ASSERT_TRUE(AddFieldType(NewFieldTypeFromTemplate(set, first), &set));
  EXPECT_FALSE(AddFieldType(NewFieldTypeFromTemplate(set, second), &set));
  EXPECT_EQ(2u, set.size());
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ(app::FormatMessage(424, {second, first}), Shown()[0]);
}

TEST_F(DefinitionsTest, AddingAnIllegalNameIsRefused) {
  std::vector<FieldType> set = BuiltInFieldTypes();
  // A name starting with a digit is refused before anything is added, and a message names it.
  EXPECT_FALSE(AddFieldType(NewFieldTypeFromTemplate(set, "1st"), &set));
  EXPECT_EQ(1u, set.size());
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ(app::FormatMessage(323, {"1st"}), Shown()[0]);
}

TEST_F(DefinitionsTest, AddedNamesAreNormalisedAndCoded) {
  std::vector<FieldType> set = BuiltInFieldTypes();
  FieldType type = InitialFieldType();
  type.Name = "author_name";
  ASSERT_TRUE(AddFieldType(type, &set));
  // The added type is stored under the normalised name, and its code is computed from that name,
  // not from the typed one.
  EXPECT_EQ("Author_Name", set.back().Name);
  EXPECT_EQ(FieldTypeCode("Author_Name"), set.back().Code);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(DefinitionsTest, TemplateCopiesTextButNotItsFiles) {
  std::vector<FieldType> set = BuiltInFieldTypes();
  set[0].Weight = kWeightBold;
  set[0].Flags = kFlagComment | kFlagPickList | kFlagVocabulary | kFlagMandatory;
  set[0].WordList = std::string("a\0\0", 3);
  set[0].CommentText = "note\r\n";
  // Settings such as weight carry over from the template. The comment, pick list and vocabulary
  // flags are dropped, as are the word list and comment text, so Mandatory is the only flag left.
  const FieldType type = NewFieldTypeFromTemplate(set, "Title");
  EXPECT_EQ("Title", type.Name);
  EXPECT_EQ(FieldTypeCode("Title"), type.Code);
  EXPECT_EQ(kWeightBold, type.Weight);
  EXPECT_EQ(kFlagMandatory, type.Flags);
  EXPECT_TRUE(type.WordList.empty());
  EXPECT_TRUE(type.CommentText.empty());

  // An empty set offers no template, yet the new type still gets its name and normal weight.
  const FieldType from_nothing = NewFieldTypeFromTemplate({}, "Title");
  EXPECT_EQ(kWeightNormal, from_nothing.Weight);
  EXPECT_EQ("Title", from_nothing.Name);
}

TEST_F(DefinitionsTest, Lookups) {
  std::vector<FieldType> set = BuiltInFieldTypes();
  set[0].Font = "Serif";  // tell the set's Text from the initial values
  ASSERT_TRUE(AddFieldType(NewFieldTypeFromTemplate(set, "Price"), &set));
  set.back().Type = DataTypeByName("Currency");

  ASSERT_NE(nullptr, FindFieldTypeByName(set, "PRICE"));
  EXPECT_EQ("Price", FindFieldTypeByName(set, "PRICE")->Name);
  EXPECT_EQ(nullptr, FindFieldTypeByName(set, "Pric"));
  EXPECT_EQ(nullptr, FindFieldTypeByCode(set, FieldTypeCode("Missing")));

  // The code is computed from a lower-case spelling, and it still finds Price because codes ignore
  // case.
  EXPECT_EQ("Price", FieldTypeForCode(set, FieldTypeCode("price")).Name);
  EXPECT_FALSE(Logged("Extended Message 0023, 1234."));
  // An unknown code returns the set's own Text type, recognisable here by its Serif font, and logs
  // the code in an extended message.
  const FieldType fallback = FieldTypeForCode(set, 1234);
  EXPECT_EQ("Text", fallback.Name);
  EXPECT_EQ("Serif", fallback.Font);
  EXPECT_TRUE(Logged("Extended Message 0023, 1234."));
  // A set without Text falls back on the initial values.
  EXPECT_EQ("Courier", FieldTypeForCode({}, 1234).Font);
}

}  // namespace
}  // namespace definitions
