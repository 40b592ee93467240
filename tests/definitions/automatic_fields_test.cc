/*
 * Checks which field types receive an automatic value when a record is created or changed, and how
 * that value combines with a field's default. Each case builds a field type through Named and
 * compares the optional text returned by CreationStamp or ModificationStamp with the expected one.
 * An absent expected value means the field must get no stamp at all. FillNewField and
 * FillModifiedField are then checked for which of stamp, default and existing text ends up in the
 * field.
 */
#include "definitions/automatic_fields.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "definitions_fixture.h"

namespace definitions {
namespace {

using definitions_testing::DefinitionsTest;

// Sets the code from the name as well as the name itself, so a row such as CREATED goes through
// the same code lookup a real field would. Every other property keeps its InitialFieldType value.
FieldType Named(std::string_view name, std::string_view data_type) {
  FieldType type = InitialFieldType();
  type.Name = std::string(name);
  type.Code = FieldTypeCode(name);
  type.Type = DataTypeByName(data_type);
  return type;
}

// RecnoBase and RecordNumber only matter for the record-number rows.
struct StampCase {
  std::string_view Name;
  std::string_view DataType;
  std::int32_t RecnoBase;
  std::uint32_t RecordNumber;
  std::optional<std::string_view> Created;
};
// A name matches whatever its case, but its data type must fit as well: Created needs Date and
// CreatedTime needs Time. Each RecNo row expects base plus number plus one. For example, 100 + 4 +
// 1 = 105 and -10 + 0 + 1 = -9. The last row gives 2147483647 + 1023999 + 1 = 2148507647, which
// lies beyond the int32 range, so the sum has to be formed in a wider type.
constexpr StampCase kCreationCases[] = {
    {"Created", "Date", 0, 0, "{Today}"},
    {"CREATED", "Date", 0, 0, "{Today}"},
    {"Created", "Text", 0, 0, std::nullopt},  // only Date fields get the date
    {"CreatedTime", "Time", 0, 0, "{Now}"},
    {"createdtime", "Date", 0, 0, std::nullopt},
    {"Creator", "Text", 0, 0, "ada"},
    {"creator", "Name", 0, 0, "ada"},
    {"recno", "Text", 0, 0, "1"},
    {"RecNo", "Integer", 100, 4, "105"},
    {"RecNo", "Line of text", -10, 0, "-9"},
    {"RecNo", "Text", std::numeric_limits<std::int32_t>::max(), 1023999, "2148507647"},
    {"Modified", "Date", 0, 0, std::nullopt},
    {"Title", "Text", 0, 0, std::nullopt},
};

TEST_F(DefinitionsTest, CreationStamps) {
  // ASSERT_EQ on has_value ends the test before an absent stamp could be dereferenced, and
  // SCOPED_TRACE names the row that failed.
  for (const StampCase& c : kCreationCases) {
    SCOPED_TRACE(std::string(c.Name) + " " + std::string(c.DataType));
    // The user name is ada in every row, so each Creator row expecting ada shows that the stamp
    // comes from the context.
    const CreationContext context{"ada", c.RecnoBase, c.RecordNumber};
    const std::optional<std::string> stamp = CreationStamp(Named(c.Name, c.DataType), context);
    ASSERT_EQ(c.Created.has_value(), stamp.has_value());
    if (stamp) {
      EXPECT_EQ(*c.Created, *stamp);
    }
  }
}

struct ModifyCase {
  std::string_view Name;
  std::string_view DataType;
  std::optional<std::string_view> Modified;
};
// Only the Modified, ModifyTime and Modifier names give a stamp here, and each needs its matching
// data type. Creation and record-number names give nothing.
constexpr ModifyCase kModifyCases[] = {
    {"Modified", "Date", "{Today}"},
    {"modified", "Text", std::nullopt},
    {"ModifyTime", "Time", "{Now}"},
    {"ModifyTime", "Text", std::nullopt},
    {"MODIFIER", "Line of text", "ada"},
    {"Created", "Date", std::nullopt},  // creation stamps stay as they are
    {"Creator", "Text", std::nullopt},
    {"RecNo", "Text", std::nullopt},
};

TEST_F(DefinitionsTest, ModificationStamps) {
  for (const ModifyCase& c : kModifyCases) {
    SCOPED_TRACE(std::string(c.Name) + " " + std::string(c.DataType));
    const std::optional<std::string> stamp = ModificationStamp(Named(c.Name, c.DataType), "ada");
    ASSERT_EQ(c.Modified.has_value(), stamp.has_value());
    if (stamp) {
      EXPECT_EQ(*c.Modified, *stamp);
    }
  }
}

TEST_F(DefinitionsTest, NewFieldsGetStampThenDefault) {
  // With no stamp for its name, Title falls back to its default.
  FieldType title = Named("Title", "Text");
  title.Default = "untitled";
  std::string text;
  FillNewField(title, {}, &text);
  EXPECT_EQ("untitled", text);

  // The stamp comes first; the default fills only what is still empty.
  FieldType creator = Named("Creator", "Text");
  creator.Default = "unknown";
  text.clear();
  FillNewField(creator, {"ada", 0, 0}, &text);
  EXPECT_EQ("ada", text);
  text.clear();
  // An empty user name yields no stamp, so the default fills the field.
  FillNewField(creator, {"", 0, 0}, &text);  // no user name to be had
  EXPECT_EQ("unknown", text);

  text.clear();
  // With neither a stamp nor a default, the text stays empty.
  FillNewField(Named("Title", "Text"), {}, &text);
  EXPECT_EQ("", text);
}

// FillModifiedField overwrites text already present with the stamp, while a field with no stamp
// keeps its text unchanged.
TEST_F(DefinitionsTest, ChangedFieldsGetTheirStampOverTheirText) {
  std::string text = "1/2/2020";
  FillModifiedField(Named("Modified", "Date"), "ada", &text);
  EXPECT_EQ("{Today}", text);
  text = "kept";
  FillModifiedField(Named("Title", "Text"), "ada", &text);
  EXPECT_EQ("kept", text);
}

}  // namespace
}  // namespace definitions
