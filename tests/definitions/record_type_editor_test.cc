/*
 * Tests the record-type editor's draft workflow. The fixture parses a definition text into Set,
 * and StartRecordTypeEditing copies its record types into Drafts. Each test edits those drafts
 * with the add, make, delete, insert, append and remove helpers. It checks both the returned flag
 * and any message shown through the test support. The last test writes the drafts back with
 * ApplyRecordTypeDrafts.
 */
#include "definitions/record_type_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/messages.h"
#include "definition_test_support.h"
#include "definitions/definition_field_editor.h"
#include "definitions/definition_file.h"

namespace definitions {
namespace {

class RecordTypeEditorTest : public definitions_testing::DefinitionFilesTest {
 protected:
  void SetUp() override {
    DefinitionFilesTest::SetUp();
    // The CRLF text holds two record lines, Default with Text and Book with Title and Author, and
    // three field lines with Secret marked Hidden; the tests rely on Default being draft 0 and
    // Book draft 1.
    ParseDefinitionText(
        "[records]\r\nDefault Text\r\nBook, Title, Author\r\n[fields]\r\nTitle\r\nAuthor\r\n"
        "Secret Hidden\r\n",
        &Set);
    Drafts = StartRecordTypeEditing(Set);
  }
  DefinitionSet Set;
  std::vector<RecordType> Drafts;
};

TEST_F(RecordTypeEditorTest, Titles) {
  EXPECT_EQ("Define Record Types Local to 'books.tex'", RecordTypeEditorTitle("books.tex"));
  EXPECT_EQ("Define Global Record Types", RecordTypeEditorTitle(""));
  EXPECT_EQ("Define Field Types Local to 'books.tex'", FieldTypeEditorTitle("books.tex"));
  EXPECT_EQ("Define Global Field Types", FieldTypeEditorTitle(""));
}

TEST_F(RecordTypeEditorTest, AddSelectsAListedNameAndNormalisesANewOne) {
  std::size_t selected = 99;
  // A listed name, matched without case, selects its draft instead of adding one, so the size
  // stays at two.
  ASSERT_TRUE(AddRecordTypeDraft("BOOK", &Drafts, &selected));
  EXPECT_EQ(1u, selected);
  EXPECT_EQ(2u, Drafts.size());

  ASSERT_TRUE(AddRecordTypeDraft("press_cutting", &Drafts, &selected));
  EXPECT_EQ(2u, selected);
  EXPECT_EQ("Press_Cutting", Drafts[2].Name);
  EXPECT_TRUE(Drafts[2].FieldNames.empty());

  // A name starting with a digit is refused, the selection stays at 2 and exactly one message, 323
  // with the name, is shown.
  EXPECT_FALSE(AddRecordTypeDraft("1st", &Drafts, &selected));
  EXPECT_EQ(2u, selected);
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ(app::FormatMessage(323, {"1st"}), Shown()[0]);

  const std::vector<std::string> shown = {"Title", "Secret"};
  ASSERT_TRUE(MakeRecordTypeDraft("letter", shown, &Drafts, &selected));
  EXPECT_EQ(shown, Drafts[selected].FieldNames);
  ASSERT_TRUE(MakeRecordTypeDraft("book", shown, &Drafts, &selected));  // listed: unchanged
  EXPECT_EQ((std::vector<std::string>{"Title", "Author"}), Drafts[selected].FieldNames);
}

TEST_F(RecordTypeEditorTest, DefaultCannotBeDeleted) {
  // Index 0, the Default draft, is refused, and so is an index past the end.
  EXPECT_FALSE(DeleteRecordTypeDraft(0, &Drafts));
  EXPECT_FALSE(DeleteRecordTypeDraft(5, &Drafts));
  EXPECT_TRUE(DeleteRecordTypeDraft(1, &Drafts));
  ASSERT_EQ(1u, Drafts.size());
  EXPECT_EQ("Default", Drafts[0].Name);
}

TEST_F(RecordTypeEditorTest, FieldsOfARecordType) {
  RecordType& book = Drafts[1];
  // Book starts as Title, Author; inserting at 1 gives Title, Secret, Author, and a second Title
  // is accepted later.
  ASSERT_TRUE(InsertDraftField(1, "Secret", &book));
  ASSERT_TRUE(AppendDraftField("Text", &book));
  ASSERT_TRUE(InsertDraftField(99, "Title", &book));  // past the end: appended
  EXPECT_EQ((std::vector<std::string>{"Title", "Secret", "Author", "Text", "Title"}),
            book.FieldNames);
  EXPECT_TRUE(RemoveDraftField(0, &book));
  // After removing index 0 four fields remain, so index 4 is past the end.
  EXPECT_FALSE(RemoveDraftField(4, &book));

  // The only field of a record type stays.
  RecordType& only = Drafts[0];
  EXPECT_FALSE(RemoveDraftField(0, &only));
  EXPECT_EQ(std::vector<std::string>{"Text"}, only.FieldNames);

  RecordType full{"Full", std::vector<std::string>(kMaxFields, "Title")};
  // At kMaxFields fields both append and insert are refused, and message 314 is shown.
  EXPECT_FALSE(AppendDraftField("Author", &full));
  EXPECT_FALSE(InsertDraftField(0, "Author", &full));
  EXPECT_EQ(kMaxFields, full.FieldNames.size());
  EXPECT_EQ(app::FormatMessage(314, {}), Shown().back());

  // The hidden Secret type is left out, and Text is offered after the declared types.
  EXPECT_EQ((std::vector<std::string>{"Title", "Author", "Text"}), OfferedFieldTypeNames(Set));
}

TEST_F(RecordTypeEditorTest, OkWritesOneLinePerRecordType) {
  std::size_t selected = 0;
  ASSERT_TRUE(AddRecordTypeDraft("memo", &Drafts, &selected));
  ASSERT_TRUE(AppendDraftField("Text", &Drafts[selected]));
  const std::vector<FieldType> types = Set.FieldTypes;
  Set.ReadOnly = true;
  // A read-only set refuses the apply and keeps its two record lines.
  EXPECT_FALSE(ApplyRecordTypeDrafts(Drafts, &Set));
  EXPECT_EQ(2u, Set.RecordTypes.size());
  Set.ReadOnly = false;
  ASSERT_TRUE(ApplyRecordTypeDrafts(Drafts, &Set));
  // Each draft becomes one line of its name and fields joined by single spaces, with memo written
  // as Memo; the field types are left alone.
  EXPECT_EQ((std::vector<std::string>{"Default Text", "Book Title Author", "Memo Text"}),
            Set.RecordTypes);
  EXPECT_EQ(types.size(), Set.FieldTypes.size());
}

}  // namespace
}  // namespace definitions
