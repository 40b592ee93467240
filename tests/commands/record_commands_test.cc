// The field, record and caret commands run as command lines against a real database: records
// are made, edited, saved, reopened and read back, and the field list obeys its limits and
// protections.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/settings.h"
#include "commands/active_record.h"
#include "commands/dispatcher.h"
#include "commands/shell_state.h"
#include "platform/system.h"
#include "storage/offset_table.h"
#include "storage/record_test_fixture.h"
#include "values/date_format.h"

namespace commands {
namespace {

// Typed text goes into the current field, so Insert on a command line edits the shown record.
class RecordCommandsTest : public storage_test::RecordTest {
 protected:
  void SetUp() override {
    ResetDispatcher();
    ResetShell();
    app::ResetSettings();
    RecordTest::SetUp();
    SetActiveDatabaseForTesting(&db_);
    Hooks().TypeText = &TypeIntoCurrentField;
  }
  void TearDown() override {
    SetActiveDatabaseForTesting(nullptr);
    ResetShell();
    ResetDispatcher();
    RecordTest::TearDown();
  }

  // True only when RunCommandLine returns 1.
  static bool Run(std::string_view line) { return RunCommandLine(line) == 1; }

  // The shown texts of the fields, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const storage::FieldSlot& slot : db_.Record.Fields)
      out.push_back(storage::ShownText(slot));
    return out;
  }
  std::size_t Count() const { return db_.Record.Fields.size(); }
  std::size_t Current() const { return db_.Record.Current; }
  // Editor is dereferenced unchecked, so this may be called only while the current field has an
  // editor.
  std::size_t Caret() const { return db_.Record.Fields[Current()].Editor->Caret; }
};

using TextList = std::vector<std::string>;

TEST_F(RecordCommandsTest, RecordsEditedByCommandsAreSavedAndReadBack) {
  ASSERT_TRUE(Run("RecordCreate(Paper)"));
  // The caret starts at 11; CharLeft(5) moves it to 6, EditClear(-1) deletes the space before it,
  // and HardSpace types 0xA0: "Hello\xA0world".
  ASSERT_TRUE(Run("Insert(\"Hello world\") CharLeft(5) EditClear(-1) HardSpace"));
  EXPECT_EQ("Hello\xA0world", Text("Title"));
  // Notes already holds its default 'none yet', so appending at its end gives 'none yet, more'.
  ASSERT_TRUE(Run("FieldDown EndOfField Insert(\", more\") FieldDown Insert(42)"));
  EXPECT_EQ("none yet, more", Text("Notes"));
  ASSERT_TRUE(Run("Save"));
  EXPECT_TRUE(db_.Record.Present);  // saved and shown again, the caret where it was
  EXPECT_EQ(2u, Current());
  ASSERT_TRUE(Run("RecordCreate(Note) Insert(\"second record\") Save"));
  Reopen();
  // After reopening, both records are hits and the first is shown.
  ASSERT_EQ(2u, hits_.Entries.size());
  EXPECT_EQ("Hello\xA0world", Text("Title"));
  EXPECT_EQ("none yet, more", Text("Notes"));
  // Only the first two characters are compared, as the shown Score text may carry more after 42.
  EXPECT_EQ("42", Text("Score").substr(0, 2));
  EXPECT_EQ("1", Text("RecNo"));
  ExpectIndexMatchesLiveRecords();
}

TEST_F(RecordCommandsTest, FullRecordRefusesNewFieldsUntilOneIsDeleted) {
  ASSERT_TRUE(Run("RecordCreate(Note)"));
  // A Note starts with one field; 159 appends reach the limit of 160.
  for (int i = 1; i < 160; ++i) ASSERT_TRUE(Run("FieldAppend(Title)")) << i;
  ASSERT_EQ(160u, Count());
  ASSERT_TRUE(Run("FieldGoto(Title) Insert(abcd) CharLeft(2)"));
  // Each field-adding command, splitting included, is refused at 160 with one message, and the
  // count stays.
  for (const char* line : {"FieldInsert(Title)", "FieldAppend(Title)", "FieldSplit"}) {
    SCOPED_TRACE(line);
    // Clears the message log so Shown holds only this command's messages.
    storage_test::Messages() = storage_test::MessageLog{};
    EXPECT_FALSE(Run(line));
    EXPECT_EQ(160u, Count());
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ("The maximum number of fields has been reached.", Shown()[0]);
  }
  EXPECT_EQ("abcd", Text("Title"));
  for (const char* line : {"FieldInsert(Title)", "FieldAppend(Title)", "FieldSplit"}) {
    SCOPED_TRACE(line);
    // Deleting the second Title field makes room for exactly one more.
    ASSERT_TRUE(Run("FieldGoto(Title[2]) FieldDelete"));
    EXPECT_EQ(159u, Count());
    ASSERT_TRUE(Run(std::string("FieldGoto(Title) ") + line));
    EXPECT_EQ(160u, Count());
  }
  // A full record of 160 fields survives saving and reloading.
  SaveAndReload();
  EXPECT_EQ(160u, Count());
}

TEST_F(RecordCommandsTest, SplitAndJoin) {
  // Splitting 'abcd' at caret 2 moves 'cd' into a new field of the same type, which becomes
  // current.
  ASSERT_TRUE(Run("RecordCreate(Note) Insert(abcd) StartOfField CharRight(2) FieldSplit"));
  EXPECT_EQ((TextList{"ab", "cd"}), Texts());
  EXPECT_EQ(1u, Current());
  EXPECT_EQ(db_.Record.Fields[0].Type.Code, db_.Record.Fields[1].Type.Code);
  ASSERT_TRUE(Run("EndOfField FieldSplit"));  // at the very end: an empty field
  EXPECT_EQ((TextList{"ab", "cd", ""}), Texts());
  // Each join pulls the next field's text onto the end of the upper one; afterwards the caret is
  // at 0.
  ASSERT_TRUE(Run("FieldUp FieldJoin FieldUp FieldJoin"));
  EXPECT_EQ((TextList{"abcd"}), Texts());
  EXPECT_EQ(0u, Caret());
  ASSERT_TRUE(Run("FieldJoin"));  // the last field has nothing to join
  // A selection is what moves.
  ASSERT_TRUE(Run("CharRight(1) CharRight(2, 1) FieldSplit"));
  EXPECT_EQ((TextList{"ad", "bc"}), Texts());
  SaveAndReload();
  EXPECT_EQ((TextList{"ad", "bc"}), Texts());
  ExpectIndexMatchesLiveRecords();
}

TEST_F(RecordCommandsTest, CalculatedFieldIsNeitherSplitJoinedDeletedNorRetyped) {
  ASSERT_TRUE(Run("RecordCreate(Paper)"));
  const TextList before = Texts();
  // Each line targets the calculated Total or joins from Secret; every line succeeds, yet the
  // texts, Total's formula 'Score * 2' and its '=' type code stay as they were, and no message is
  // shown.
  const char* lines[] = {"FieldGoto(Total) FieldSplit", "FieldGoto(Total) FieldDelete",
                         "FieldDelete(Total)",          "FieldGoto(Total) FieldChangeType(Title)",
                         "FieldGoto(Secret) FieldJoin", "FieldGoto(Total) FieldChangeTypeAll"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(Run(line));
    EXPECT_EQ(before, Texts());
    const std::size_t total = Field("Total");
    ASSERT_NE(storage::kNoField, total);
    EXPECT_EQ("Score * 2", storage::FieldText(db_.Record.Fields[total]));
    EXPECT_EQ('=', db_.Record.Fields[total].Type.Type.Code);
  }
  EXPECT_TRUE(Shown().empty());
}

TEST_F(RecordCommandsTest, DeletingByReferenceLeavesTheCaret) {
  ASSERT_TRUE(Run("RecordCreate(Note) Insert(t1)"));
  for (const char* t : {"t2", "t3", "t4"}) {
    ASSERT_TRUE(Run(std::string("FieldAppend(Title) Insert(") + t + ")"));
  }
  // Deleting the third Title by reference leaves the second field current.
  ASSERT_TRUE(Run("FieldGoto(Title[2]) FieldDelete(Title[3])"));
  EXPECT_EQ((TextList{"t1", "t2", "t4"}), Texts());
  EXPECT_EQ(1u, Current());
  // References that name no field delete nothing, and the line still succeeds.
  ASSERT_TRUE(Run("FieldDelete(Title[9]) FieldDelete(Nothing)"));  // names no field
  EXPECT_EQ(3u, Count());
  ASSERT_TRUE(Run("EndOfRecord FieldDelete FieldDelete FieldDelete"));
  EXPECT_EQ((TextList{"t1"}), Texts());  // the last remaining field stays
}

TEST_F(RecordCommandsTest, ChangingTheTypeCarriesTheText) {
  // Retyping keeps the text: the '12' typed into a Title is now in a Score field.
  ASSERT_TRUE(Run("RecordCreate(Note) Insert(12) FieldChangeType(Score)"));
  EXPECT_EQ("Score", db_.Record.Fields[0].Type.Name);
  EXPECT_EQ("12", Text("Score"));
  // An undefined type name fails the line with one message.
  EXPECT_FALSE(Run("FieldChangeType(Poem)"));
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ("A field of type 'Poem' has not been defined.", Shown()[0]);
  ASSERT_TRUE(Run("FieldInsert(Notes)"));  // an empty new field gets its default
  EXPECT_EQ((TextList{"none yet", "12"}), Texts());
  SaveAndReload();
  EXPECT_EQ("12", Text("Score").substr(0, 2));
  ExpectIndexMatchesLiveRecords();
}

TEST_F(RecordCommandsTest, SetRecordTypeMarksTheRecordChanged) {
  ASSERT_TRUE(Run("RecordCreate(Note) Save"));
  EXPECT_FALSE(storage::IsModified(db_));
  // The type is given in lowercase; after saving the record type reads Memo.
  ASSERT_TRUE(Run("SetRecordType(memo)"));
  EXPECT_TRUE(storage::IsModified(db_));
  ASSERT_TRUE(Run("Save"));
  EXPECT_EQ("Memo", db_.Record.TypeName);
  ExpectIndexMatchesLiveRecords();
}

TEST_F(RecordCommandsTest, DeleteCommandsKeepTheIndexInStep) {
  ASSERT_TRUE(Run("RecordCreate(Note) Insert(first) RecordCreate(Note) Insert(second)"));
  ASSERT_TRUE(Run("RecordCreate(Note) Insert(third) Save"));
  // One of the three records goes, leaving two hits.
  ASSERT_TRUE(Run("RecordDelete"));
  EXPECT_EQ(2u, hits_.Entries.size());
  ExpectIndexMatchesLiveRecords();
  // Answers Yes to ViewDelete's question, after which the view and the database are empty.
  Reply(app::kButtonYes);
  ASSERT_TRUE(Run("ViewDelete"));
  EXPECT_TRUE(hits_.Entries.empty());
  EXPECT_EQ(0u, storage::CountRecords(db_));
  ExpectIndexMatchesLiveRecords();
  EXPECT_TRUE(Run("RecordDelete"));  // nothing left to delete: nothing happens
}

TEST_F(RecordCommandsTest, InsertedValuesAndCounts) {
  // EditInsertRecNo writes 1 for this first record; EditInsertDate(1) writes today's short date
  // into the date field.
  ASSERT_TRUE(Run("RecordCreate(Paper) EditInsertRecNo FieldGoto(Created) EditInsertDate(1)"));
  EXPECT_EQ("1", Text("Title"));
  const platform::LocalTime now = platform::Now();
  std::string today;
  values::FormatDate(values::Intl().ShortDatePicture, now.Day, now.Month, now.Year, &today);
  EXPECT_EQ(today, Text("Created"));  // a date field takes the short date, whole

  // Cutting empties Notes, and pasting appends its 'none yet' after the '1' in Title.
  ASSERT_TRUE(Run("FieldGoto(Notes) EditSelectAll EditCut FieldGoto(Title) EndOfField EditPaste"));
  EXPECT_EQ("1none yet", Text("Title"));
  EXPECT_EQ("", Text("Notes"));
  storage_test::Messages() = storage_test::MessageLog{};
  // '1none yet' counts 9 characters, 2 words and 1 line; the second report, from WordCount(1),
  // counts 7 fields.
  ASSERT_TRUE(Run("FieldGoto(Title) WordCount WordCount(1)"));
  ASSERT_EQ(2u, Shown().size());
  EXPECT_EQ("The current field contains:\n\n\t9\tcharacter(s)\n\t2\tword(s)\n\t1\tline(s)",
            Shown()[0]);
  EXPECT_NE(std::string::npos, Shown()[1].find("\t7\tfield(s)"));
}

TEST_F(RecordCommandsTest, NothingHappensWithoutAChangeableRecord) {
  SetActiveDatabaseForTesting(nullptr);
  // With no database, field, caret and save commands do nothing and succeed silently.
  EXPECT_TRUE(Run("FieldAppend(Title) CharLeft WordCount Save"));
  EXPECT_TRUE(Shown().empty());
  // Creating and deleting records cannot happen without a database: the line says so and fails.
  for (std::string_view line : {"RecordCreate(Note)", "RecordDelete", "HitListDelete"}) {
    SCOPED_TRACE(line);
    storage_test::Messages() = storage_test::MessageLog{};
    EXPECT_FALSE(Run(line));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ("No database is open.", Shown()[0]);
  }
  storage_test::Messages() = storage_test::MessageLog{};
  EXPECT_EQ(0u, storage::CountRecords(db_));
  SetActiveDatabaseForTesting(&db_);
  // Without an argument the dialogs of a shell would ask; batch mode has none.
  EXPECT_TRUE(Run("RecordCreate FieldGoto RecordUndelete"));
  EXPECT_EQ(0u, storage::CountRecords(db_));
  EXPECT_TRUE(Shown().empty());
}

// A record of the hit list that cannot be read is not deleted: the line says so and fails, where
// it used to report success.
TEST_F(RecordCommandsTest, HitListDeleteFailsWhenARecordCannotBeDeleted) {
  ASSERT_TRUE(Run("RecordCreate(Note) Insert(first) RecordCreate(Note) Insert(second) Save"));
  // File offset of the record numbered 1, the second; truncating the file 4 bytes past it cuts
  // that record's block off.
  const std::uint32_t last = storage::LookupRecordOffset(db_, 1);
  ASSERT_NE(storage::kNone, last);
  std::filesystem::resize_file(db_.Path, last + 4);  // the second record's block is cut off
  storage_test::Messages() = storage_test::MessageLog{};
  Reply(app::kButtonYes);
  // The line fails with two messages, the second reporting corruption, and the hit list ends up
  // empty anyway.
  EXPECT_FALSE(Run("HitListDelete"));
  ASSERT_EQ(2u, Shown().size());
  EXPECT_EQ("This database may be corrupt.", Shown()[1]);
  EXPECT_TRUE(hits_.Entries.empty());
}

// A field of a read-only type takes no inserted text, and says so.
TEST_F(RecordCommandsTest, InsertIntoAFieldThatCannotChangeFails) {
  // Adds a text type named Fixed, flagged read-only, to the global definitions.
  definitions::GlobalDefinitions().FieldTypes.push_back(
      storage_test::MakeType("Fixed", "Text", definitions::kFlagReadonly));
  ASSERT_TRUE(Run("RecordCreate(Note) FieldAppend(Fixed)"));
  storage_test::Messages() = storage_test::MessageLog{};
  EXPECT_FALSE(Run("Insert(typed)"));
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ("Field 'Fixed' cannot be changed.", Shown()[0]);
  // Other fields of the same record still take text.
  EXPECT_TRUE(Run("FieldGoto(Title) Insert(typed)"));
  EXPECT_EQ("typed", Text("Title"));
}

// A database that allows no changes: each command that would change it says so and fails, and
// nothing changes.
TEST_F(RecordCommandsTest, ReadOnlyDatabaseRefusesWithAMessage) {
  ASSERT_TRUE(Run("RecordCreate(Note) Insert(kept) Save"));
  const std::uint32_t before = storage::CountRecords(db_);
  // Only the flag is set; each line's last message must be the refusal.
  db_.Flags |= storage::kDbReadOnly;
  const std::string refusal =
      "'" + db_.Path + "' is read-only: its records cannot be created, changed or deleted.";
  for (std::string_view line :
       {"RecordCreate(Note)", "RecordDelete", "HitListDelete", "Insert(more)"}) {
    SCOPED_TRACE(line);
    storage_test::Messages() = storage_test::MessageLog{};
    EXPECT_FALSE(Run(line));
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(refusal, Shown().back());
  }
  db_.Flags &= static_cast<std::uint16_t>(~storage::kDbReadOnly);
  EXPECT_EQ(before, storage::CountRecords(db_));
  EXPECT_EQ("kept", Text("Title"));
}

}  // namespace
}  // namespace commands
