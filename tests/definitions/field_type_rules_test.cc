/*
 * Tests the rules applied while field types are edited: setting one flag of an exclusive group,
 * finishing an edited type, and asking before saving changes to the kind of value a field holds.
 * The question goes through the app's message display, whose quiet mode supplies the button reply.
 */
#include "definitions/field_type_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/messages.h"
#include "app/show_message.h"
#include "definitions_fixture.h"

namespace definitions {
namespace {

using definitions_testing::DefinitionsTest;

struct FlagCase {
  std::uint16_t Before;
  std::uint16_t Set;
  std::uint16_t After;
};
// Uppercase, Lowercase and InitialCaps exclude one another, and so do PickList and Vocabulary.
// Setting one clears the others in its group, while a flag outside both groups, such as Hidden, is
// added without clearing anything.
constexpr FlagCase kFlagCases[] = {
    {kFlagUppercase | kFlagMandatory, kFlagLowercase, kFlagLowercase | kFlagMandatory},
    {kFlagLowercase | kFlagInitialCaps, kFlagUppercase, kFlagUppercase},
    {kFlagUppercase, kFlagInitialCaps, kFlagInitialCaps},
    {kFlagVocabulary | kFlagUppercase, kFlagPickList, kFlagPickList | kFlagUppercase},
    {kFlagPickList, kFlagVocabulary, kFlagVocabulary},
    {kFlagUppercase | kFlagPickList, kFlagHidden, kFlagUppercase | kFlagPickList | kFlagHidden},
};

TEST_F(DefinitionsTest, ExclusiveFlags) {
  for (const FlagCase& c : kFlagCases) {
    SCOPED_TRACE(c.Set);
    FieldType type = InitialFieldType();
    type.Flags = c.Before;
    SetExclusiveFlag(c.Set, &type);
    EXPECT_EQ(c.After, type.Flags);
  }
}

TEST_F(DefinitionsTest, TemplateSetsMaxChars) {
  FieldType type = InitialFieldType();
  type.MaxChars = 100;
  FinishEditedFieldType(&type);
  EXPECT_EQ(100u, type.MaxChars);
  type.Format = "999-99";
  FinishEditedFieldType(&type);
  // A format template sets MaxChars to the template's length, six for "999-99". Without a template
  // the edited value is kept.
  EXPECT_EQ(6u, type.MaxChars);
}

TEST_F(DefinitionsTest, ValueKindChangeAsksFirst) {
  std::vector<FieldType> before = BuiltInFieldTypes();
  before.push_back(NewFieldTypeFromTemplate(before, "Price"));
  before.push_back(NewFieldTypeFromTemplate(before, "Title"));
  std::vector<FieldType> after = before;
  // Index 2 is Title, and its move to Wrapped text keeps the value kind. A type that exists only
  // in the new set is not compared.
  after[2].Type = DataTypeByName("Wrapped text");  // same value kind: no question
  after.push_back(NewFieldTypeFromTemplate(after, "Born"));
  after.back().Type = DataTypeByName("Date");  // a new type: no question
  EXPECT_FALSE(ChangesValueKind(before, after));
  EXPECT_TRUE(ConfirmValueKindChanges(before, after));
  EXPECT_TRUE(Shown().empty());

  after[1].Type = DataTypeByName("Currency");
  EXPECT_TRUE(ChangesValueKind(before, after));
  EXPECT_TRUE(ConfirmValueKindChanges(before, after));  // the default button is OK
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ(app::FormatMessage(344, {}), Shown()[0]);

  // With quiet mode answering Cancel once, the change is refused. Resetting Quiet afterwards keeps
  // this reply from reaching other tests.
  app::Quiet().Count = 1;
  app::Quiet().Reply = app::kButtonCancel;
  EXPECT_FALSE(ConfirmValueKindChanges(before, after));
  app::Quiet() = {};
}

}  // namespace
}  // namespace definitions
