// The current record's field slots: creating fields, their types and raw texts, lookups and the
// limit of 160 fields.
#include "storage/record_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "record_test_fixture.h"

namespace storage {
namespace {

using storage_test::RecordTest;

// Starts each test from an empty record marked as present, and builds its fields by hand through
// AddDecoded or CreateField.
class RecordModelTest : public RecordTest {
 protected:
  // An empty shown record to which fields are given by hand.
  void SetUp() override {
    RecordTest::SetUp();
    EmptyRecord(&db_);
    db_.Record.Present = true;
  }
  // Appends a decoded field of `name` holding `text`, as loading does before the editors.
  void AddDecoded(std::string_view name, std::string_view text) {
    // The text goes into TextBlock, and GiveFieldsEditors later moves it into the field's editor.
    FieldSlot slot;
    slot.Type.Code = definitions::FieldTypeCode(name);
    slot.TextBlock = std::string(text);
    db_.Record.Fields.push_back(std::move(slot));
  }
};

TEST_F(RecordModelTest, TheHundredAndSixtyFirstFieldIsRefused) {
  const std::uint16_t title = definitions::FieldTypeCode("Title");
  // All kMaxFieldSlots creations succeed without a message. The next one is refused, leaves the
  // count unchanged and shows exactly one message.
  for (std::size_t i = 0; i < kMaxFieldSlots; ++i) ASSERT_TRUE(CreateField(&db_, i, title));
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(CreateField(&db_, kMaxFieldSlots, title));
  EXPECT_EQ(kMaxFieldSlots, db_.Record.Fields.size());
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ("The maximum number of fields has been reached.", Shown()[0]);
  // A full record is still written and read back whole.
  db_.Record.Number = 0;
  // Even a record filled to the limit still converts to a stored record with every field.
  EXPECT_EQ(kMaxFieldSlots, RecordToStore(db_).Fields.size());
}

TEST_F(RecordModelTest, FieldsTakeTheirTypeFromTheCurrentDefinitions) {
  AddDecoded("Title", "plain");
  AddDecoded("Undefined_Type", "kept");
  AddDecoded("Notes", "wrapped");
  // GiveFieldsEditors resolves each slot's type by its code against the current definitions. An
  // undefined code falls back to "Text" and logs 23. Notes resolves to kind 'W' and gets a
  // multi-line editor. Editor ids follow slot order.
  GiveFieldsEditors(&db_);
  ASSERT_EQ(3u, db_.Record.Fields.size());
  EXPECT_EQ("Title", db_.Record.Fields[0].Type.Name);
  EXPECT_EQ("Text", db_.Record.Fields[1].Type.Name);  // an unknown code gives "Text"
  EXPECT_TRUE(Logged(23));
  EXPECT_EQ('W', db_.Record.Fields[2].Type.Type.Code);
  EXPECT_TRUE(db_.Record.Fields[2].Editor->MultiLine);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(static_cast<int>(i), db_.Record.Fields[i].Editor->Id);
    EXPECT_FALSE(IsProtected(db_.Record.Fields[i]));
    EXPECT_TRUE(db_.Record.Fields[i].TextBlock.empty());  // the editor took the text over
  }
  // Once TextBlock is emptied, FieldText reads the text back from the editor.
  EXPECT_EQ("kept", FieldText(db_.Record.Fields[1]));
}

TEST_F(RecordModelTest, IntegerFieldsOfOldDatabasesAreLinesOfText) {
  const char stamp[] = "Mar93";
  // The copy includes the terminating zero, six bytes in all. With this version stamp, the RecNo
  // field is created as kind 'L'.
  std::memcpy(db_.Header.TexVersion.data(), stamp, sizeof stamp);
  ASSERT_TRUE(CreateField(&db_, 0, definitions::FieldTypeCode("RecNo")));
  EXPECT_EQ('L', db_.Record.Fields[0].Type.Type.Code);
}

TEST_F(RecordModelTest, RawTextsAndProtection) {
  // Raw is filled for a calculated field and for text containing 0x11 markers, and both are
  // protected. Plain text gets no Raw.
  AddDecoded("Total", "Score * 2");
  AddDecoded("Title", "press \x11Go\x11 here");
  AddDecoded("Title", "plain");
  GiveFieldsEditors(&db_);
  const auto& fields = db_.Record.Fields;
  ASSERT_TRUE(fields[0].Raw.has_value());
  EXPECT_EQ("Score * 2", FieldText(fields[0]));
  EXPECT_TRUE(IsProtected(fields[0]));
  ASSERT_TRUE(fields[1].Raw.has_value());
  EXPECT_TRUE(IsProtected(fields[1]));
  EXPECT_FALSE(fields[2].Raw.has_value());

  // In batch mode a calculated field keeps its formula as its plain text.
  EmptyRecord(&db_);
  db_.Flags |= kDbBatch;
  AddDecoded("Total", "Score * 2");
  GiveFieldsEditors(&db_);
  EXPECT_FALSE(db_.Record.Fields[0].Raw.has_value());
  // Clears the batch flag again so the fixture state does not carry it forward.
  db_.Flags &= static_cast<std::uint16_t>(~kDbBatch);
}

TEST_F(RecordModelTest, WriteOnceFieldsHoldingTextAreReadOnly) {
  // Adds a write-once text type for this test. An empty field of it stays editable, while one
  // already holding text becomes read-only and protected.
  definitions::GlobalDefinitions().FieldTypes.push_back(
      storage_test::MakeType("Signed", "Text", definitions::kFlagWorm));
  AddDecoded("Signed", "");
  AddDecoded("Signed", "already signed");
  GiveFieldsEditors(&db_);
  EXPECT_FALSE(db_.Record.Fields[0].Editor->ReadOnly);
  EXPECT_TRUE(db_.Record.Fields[1].Editor->ReadOnly);
  EXPECT_TRUE(IsProtected(db_.Record.Fields[1]));
}

TEST_F(RecordModelTest, FieldsAreFoundByTypeAndOccurrence) {
  for (const char* text : {"first", "second", "third"}) AddDecoded("Title", text);
  AddDecoded("Notes", "notes");
  GiveFieldsEditors(&db_);
  struct Case {
    const char* Reference;
    std::size_t Index;
  };
  // Names match without regard to case and may be surrounded by spaces. A bracketed occurrence
  // counts from 1. An occurrence of 0, one past the count, or one that is not a number gives
  // kNoField, as do unknown names, an empty reference and a leading digit.
  const Case cases[] = {
      {"Title", 0},        {"title[2]", 1},        {"Title[3]", 2},        {" Title [3]", 2},
      {"Notes", 3},        {"Title[4]", kNoField}, {"Title[0]", kNoField}, {"Title[x]", kNoField},
      {"Score", kNoField}, {"", kNoField},         {"9bad", kNoField},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Reference);
    EXPECT_EQ(c.Index, FindFieldByReference(db_, c.Reference));
  }
  EXPECT_EQ(2u, FindField(db_, definitions::FieldTypeCode("Title"), 3));
  // FindField also counts occurrences from 1, so 0 finds nothing.
  EXPECT_EQ(kNoField, FindField(db_, definitions::FieldTypeCode("Title"), 0));
}

TEST_F(RecordModelTest, CurrentFieldAndEmptyRecord) {
  AddDecoded("Title", "a");
  GiveFieldsEditors(&db_);
  db_.Record.TypeName = "Paper";
  db_.Record.Name = "Rec1";
  db_.Record.Parents = "Mum";
  db_.Record.State = kRecordModified;
  EXPECT_EQ(&db_.Record.Fields[0], CurrentField(&db_));
  db_.Record.Current = 1;
  // A Current index past the last slot gives nullptr rather than a field.
  EXPECT_EQ(nullptr, CurrentField(&db_));
  // EmptyRecord drops the fields and resets Present, State and the type, name and parents strings.
  EmptyRecord(&db_);
  EXPECT_TRUE(db_.Record.Fields.empty());
  EXPECT_FALSE(db_.Record.Present);
  EXPECT_EQ(0u, db_.Record.State);
  EXPECT_TRUE(db_.Record.TypeName.empty() && db_.Record.Name.empty() && db_.Record.Parents.empty());
}

}  // namespace
}  // namespace storage
