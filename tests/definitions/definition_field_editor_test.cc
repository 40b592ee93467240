/*
 * Checks the draft in which field types are edited before they are applied to a definition set.
 * SetUp parses a set that has a hidden Secret type and a Text type with 9 points.
 * StartFieldTypeEditing then puts only the visible types into Draft.Listed. Adding and deleting
 * change Draft alone until ApplyFieldTypeDraft writes it back, which a read-only set or a
 * cancelled question refuses.
 */
#include "definitions/definition_field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/messages.h"
#include "definition_test_support.h"
#include "definitions/definition_file.h"

namespace definitions {
namespace {

class FieldTypeEditorTest : public definitions_testing::DefinitionFilesTest {
 protected:
  void SetUp() override {
    DefinitionFilesTest::SetUp();
    ParseDefinitionText(
        "[records]\r\nBook Title\r\n[fields]\r\nSecret Hidden\r\nTitle\r\nPrice Type=Number\r\n"
        "Text Points=9\r\n",
        &Set);
    Draft = StartFieldTypeEditing(Set);
  }
  static std::vector<std::string> Names(const std::vector<FieldType>& types) {
    std::vector<std::string> names;
    for (const FieldType& type : types) names.push_back(type.Name);
    return names;
  }
  DefinitionSet Set;
  FieldTypeDraft Draft;
};

TEST_F(FieldTypeEditorTest, HiddenTypesAreNotListedAndFollowOnOk) {
  EXPECT_EQ((std::vector<std::string>{"Title", "Price", "Text"}), Names(Draft.Listed));
  std::size_t index = 0;
  // The index argument reports where the new type sits in Listed. The name isbn_code is
  // capitalised to Isbn_Code.
  ASSERT_TRUE(AddFieldTypeDraft("isbn_code", &Draft, &index));
  EXPECT_EQ("Isbn_Code", Draft.Listed[index].Name);
  EXPECT_EQ(9, Draft.Listed[index].Points);  // from the template, the set's Text
  Set.ReadOnly = true;
  // A read-only set refuses the draft and keeps its four field types.
  EXPECT_FALSE(ApplyFieldTypeDraft(Draft, &Set));
  EXPECT_EQ(4u, Set.FieldTypes.size());
  Set.ReadOnly = false;
  ASSERT_TRUE(ApplyFieldTypeDraft(Draft, &Set));
  // Applying keeps the hidden Secret but moves it after all listed types, and leaves the record
  // types alone.
  EXPECT_EQ((std::vector<std::string>{"Title", "Price", "Text", "Isbn_Code", "Secret"}),
            Names(Set.FieldTypes));
  EXPECT_EQ(std::vector<std::string>{"Book Title"}, Set.RecordTypes);
}

TEST_F(FieldTypeEditorTest, AddAndDeleteRefusals) {
  // Starting at 7 lets the check below show that a refused add leaves index untouched.
  std::size_t index = 7;
  EXPECT_FALSE(AddFieldTypeDraft("SECRET", &Draft, &index));  // clashes with a hidden type
  EXPECT_EQ(app::FormatMessage(424, {"SECRET", "Secret"}), Shown().back());
  // A name containing a space is refused with its own message.
  EXPECT_FALSE(AddFieldTypeDraft("a b", &Draft, &index));
  EXPECT_EQ(app::FormatMessage(323, {"a b"}), Shown().back());
  EXPECT_EQ(7u, index);
  EXPECT_EQ(3u, Draft.Listed.size());

  EXPECT_FALSE(DeleteFieldTypeDraft(2, &Draft));  // Text
  // Deleting Title succeeds, while deleting Text is refused.
  EXPECT_TRUE(DeleteFieldTypeDraft(0, &Draft));
  EXPECT_EQ((std::vector<std::string>{"Price", "Text"}), Names(Draft.Listed));
}

TEST_F(FieldTypeEditorTest, CancelOfTheIndexQuestionLeavesTheSet) {
  // Turning Price into a Date makes applying ask one question first. Cancel leaves Price a Number
  // in Set, and Ok lets the same draft through.
  Draft.Listed[1].Type = DataTypeByName("Date");
  const std::vector<std::string> before = Names(Set.FieldTypes);
  Answer({app::kButtonCancel});
  EXPECT_FALSE(ApplyFieldTypeDraft(Draft, &Set));
  ASSERT_EQ(1u, Asked().size());
  EXPECT_EQ(app::FormatMessage(344, {}), Asked()[0]);
  EXPECT_TRUE(IsNumber(Set.FieldTypes[2].Type));

  Answer({app::kButtonOk});
  EXPECT_TRUE(ApplyFieldTypeDraft(Draft, &Set));
  EXPECT_TRUE(IsDate(FindFieldType(Set, "Price")->Type));
}

}  // namespace
}  // namespace definitions
