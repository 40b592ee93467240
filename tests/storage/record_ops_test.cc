// Loading, saving, creating, deleting and restoring records against a real record file and word
// index.
#include "storage/record_ops.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/system.h"
#include "record_test_fixture.h"
#include "storage/database_seams.h"
#include "storage/free_space.h"
#include "values/date_format.h"

namespace storage {
namespace {

using storage_test::RecordTest;

// Formats the current local date with the short date picture of the installed settings, which is
// the text a date field set to today shows.
std::string Today() {
  const platform::LocalTime now = platform::Now();
  std::string text;
  values::FormatDate(values::Intl().ShortDatePicture, now.Day, now.Month, now.Year, &text);
  return text;
}

// Numbers start at 0 and rise by one, and Paper brings the seven fields of the fixture's
// definitions. Reopen saves the second record, opens the database again and shows the first entry
// of the new hit list.
TEST_F(RecordTest, CreatedRecordsAreSavedAndReadBackAfterReopening) {
  EXPECT_EQ(0u, Create("Paper"));
  EXPECT_EQ("Paper", db_.Record.TypeName);
  EXPECT_EQ(7u, db_.Record.Fields.size());
  EXPECT_EQ("none yet", Text("Notes"));  // the type's default
  Edit("Title", "The quick brown fox");
  Edit("Score", "12.5");
  SaveAndReload();
  EXPECT_EQ(1u, Create("Note"));
  Edit("Title", "Second thoughts");
  Reopen();

  ASSERT_EQ(2u, hits_.Entries.size());
  EXPECT_EQ("The quick brown fox", Text("Title"));
  // The shown number begins "12.50", so only its first five characters are compared.
  EXPECT_EQ("12.50", Text("Score").substr(0, 5));
  EXPECT_EQ(Today(), Text("Created"));  // "{Today}" became the date at the first save
  EXPECT_EQ("1", Text("RecNo"));        // Recno Base 0 and record number 0
  EXPECT_EQ("Score * 2", storage::FieldText(db_.Record.Fields[Field("Total")]));
  // Position 1 picks record 1 from the hit list before LoadRecord shows it.
  hits_.Position = 1;
  ASSERT_TRUE(LoadRecord(&db_));
  EXPECT_EQ("Note", db_.Record.TypeName);
  EXPECT_EQ("Second thoughts", Text("Title"));
  ExpectIndexMatchesLiveRecords();
}

// The shown RecNo is the base plus the record number plus one, so base 100 and record 0 give 101.
TEST_F(RecordTest, RecNoFollowsTheRecnoBase) {
  db_.Header.RecnoBase = 100;
  ASSERT_EQ(0u, Create("Paper"));
  EXPECT_EQ("101", Text("RecNo"));
}

TEST_F(RecordTest, SavingAnUnchangedRecordWritesNothing) {
  ASSERT_EQ(0u, Create("Paper"));
  Edit("Title", "Unchanged from here");
  SaveAndReload();
  const std::string before = TexBytes();
  EXPECT_FALSE(IsModified(db_));
  // With nothing modified, the save leaves every byte of the file as it was, yet it still succeeds
  // and clears the shown record, so LoadRecord must run before the field is read again.
  ASSERT_TRUE(SaveRecord(&db_, true));
  EXPECT_EQ(before, TexBytes());
  EXPECT_FALSE(db_.Record.Present);  // a save empties the shown record
  ASSERT_TRUE(LoadRecord(&db_));
  EXPECT_EQ("Unchanged from here", Text("Title"));
  ExpectIndexMatchesLiveRecords();
}

// Secret carries the encrypted flag: its stored entry keeps the 23-character length of the typed
// text but not its bytes, the plain word appears nowhere in the file, and reading the record gives
// the typed text back.
TEST_F(RecordTest, EncryptedFieldReadsBackAsTypedWhileItsBytesDiffer) {
  ASSERT_EQ(0u, Create("Paper"));
  Edit("Secret", "the treasure lies north");
  SaveAndReload();
  EXPECT_EQ(std::string::npos, TexBytes().find("treasure"));
  const std::vector<std::string> entries = StoredEntries(0);
  // Entries follow Paper's field order, from Title at 0 to Total at 6, so entry 5 is Secret.
  ASSERT_EQ(7u, entries.size());
  EXPECT_EQ(23u, entries[5].size());
  EXPECT_NE("the treasure lies north", entries[5]);
  Reopen();
  EXPECT_EQ("the treasure lies north", Text("Secret"));
  ExpectIndexMatchesLiveRecords();
}

// A field typed as "0" shows empty text, but its stored entry must hold the encoded zero rather
// than nothing, through a save of another field and through a reopen; only an edit to empty text
// stores an empty entry.
TEST_F(RecordTest, ZeroValuesKeepTheirValueThroughASaveOfAnotherField) {
  struct Case {
    const char* Field;
    std::size_t Entry;  // its place in the stored record
    unsigned Kind;
  };
  const Case cases[] = {{"Score", 2, values::kKindNumber}, {"RecNo", 4, values::kKindInteger}};
  ASSERT_EQ(0u, Create("Paper"));
  for (const Case& c : cases) Edit(c.Field, "0");
  SaveAndReload();
  auto expect_zero_kept = [&](const char* when) {
    SCOPED_TRACE(when);
    const std::vector<std::string> entries = StoredEntries(0);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Field);
      std::string zero;
      ASSERT_TRUE(EncodeFieldValue(c.Kind, "0", &zero));
      ASSERT_LT(c.Entry, entries.size());
      EXPECT_EQ(zero, entries[c.Entry]);
      EXPECT_EQ("", Text(c.Field));  // zero is shown as empty text
    }
  };
  expect_zero_kept("typed");
  Edit("Title", "Only the title changed");
  SaveAndReload();
  expect_zero_kept("after a save of another field");
  Reopen();
  EXPECT_EQ("Only the title changed", Text("Title"));
  expect_zero_kept("after reopening");

  // Emptying a field by hand does clear it.
  Edit("Score", "");
  SaveAndReload();
  EXPECT_EQ("", StoredEntries(0)[2]);
}

TEST_F(RecordTest, UnindexedAndCalculatedFieldsStayOutOfTheIndex) {
  ASSERT_EQ(0u, Create("Paper"));
  // The new field goes after Paper's seven, at index 7, which makes eight fields.
  ASSERT_TRUE(CreateField(&db_, db_.Record.Fields.size(), definitions::FieldTypeCode("Hidden")));
  Edit("Hidden", "invisible");
  Edit("Title", "visible");
  SaveAndReload();
  ASSERT_EQ(8u, db_.Record.Fields.size());
  EXPECT_EQ("invisible", Text("Hidden"));
  struct Case {
    const char* Word;
    const char* Field;
    bool Indexed;
  };
  const Case cases[] = {
      {"visible", "Title", true},
      {"invisible", "Hidden", false},  // Unindexed type
      {"Score", "Total", false},       // a calculated field's formula
  };
  // Each word is keyed with its field's code and looked up in table 0; only the Title word may be
  // found.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Word);
    std::string key;
    ASSERT_EQ(0, search::MakeTermKey(db_.CharValues, c.Word, definitions::FieldTypeCode(c.Field), 0,
                                     &key));
    EXPECT_EQ(c.Indexed, search::SeekExact(&db_.Index, 0, key, nullptr) == search::kIndexFound);
  }
  ExpectIndexMatchesLiveRecords();
}

TEST_F(RecordTest, DeleteAndUndeleteKeepTheIndexInStep) {
  ASSERT_EQ(0u, Create("Note"));
  Edit("Title", "alpha beta");
  ASSERT_EQ(1u, Create("Note"));
  Edit("Title", "beta gamma");
  ASSERT_EQ(2u, Create("Note"));
  Edit("Title", "gamma delta");
  SaveAndReload();
  ExpectIndexMatchesLiveRecords();

  hits_.Position = 1;
  ASSERT_TRUE(LoadRecord(&db_));
  ASSERT_TRUE(RecordDelete(&db_));
  // Deleting record 1 takes it out of the hit list and shows the record after it.
  EXPECT_EQ((std::vector<std::uint32_t>{0, 2}), hits_.Entries);
  EXPECT_EQ(2u, CountRecords(db_));
  EXPECT_EQ(2u, db_.Record.Number);  // the next record is shown
  ExpectIndexMatchesLiveRecords();

  ASSERT_TRUE(CanUndelete(db_));
  // Blocks left behind by records that grew are listed too.
  const std::vector<UndeleteChoice> choices = UndeleteChoices(db_);
  const auto deleted = std::find_if(choices.begin(), choices.end(), [](const UndeleteChoice& c) {
    return c.Label == "beta gamma";
  });
  ASSERT_NE(choices.end(), deleted);
  const std::size_t listed = choices.size();
  // Undeleting by the block's FreeIndex brings the record back as modified and puts its number at
  // the hit list's current position.
  ASSERT_TRUE(RecordUndelete(&db_, deleted->FreeIndex));
  EXPECT_TRUE(IsModified(db_));
  EXPECT_EQ("beta gamma", Text("Title"));
  const std::uint32_t restored = db_.Record.Number;
  EXPECT_EQ(3u, hits_.Entries.size());
  EXPECT_EQ(restored, hits_.Entries[hits_.Position]);
  SaveAndReload();  // its terms enter the index now
  ExpectIndexMatchesLiveRecords();
  // The restored block is no longer offered, so the list is one entry shorter.
  EXPECT_EQ(listed - 1, UndeleteChoices(db_).size());
}

// Deleting the only record empties both the hit list and the shown record, and the next record
// created takes number 0 again.
TEST_F(RecordTest, FirstNumberIsZeroAndIsGivenAgainAfterDeletion) {
  ASSERT_EQ(0u, Create("Note"));
  ASSERT_TRUE(RecordDelete(&db_));
  EXPECT_TRUE(hits_.Entries.empty());
  EXPECT_FALSE(db_.Record.Present);
  EXPECT_EQ(0u, Create("Note"));
  ExpectIndexMatchesLiveRecords();
}

TEST_F(RecordTest, HitListDeleteAsksAndEmptiesTheHitList) {
  for (const char* title : {"one red", "two green", "three blue"}) {
    ASSERT_NE(kNone, Create("Note"));
    Edit("Title", title);
  }
  SaveAndReload();
  ASSERT_EQ(3u, hits_.Entries.size());

  // No is the default answer: nothing happens.
  EXPECT_FALSE(HitListDelete(&db_));
  ASSERT_EQ(1u, Shown().size());
  EXPECT_NE(std::string::npos, Shown()[0].find("permanently erase"));
  EXPECT_EQ(3u, CountRecords(db_));

  // A queued Yes makes HitListDelete erase every record on the hit list, leaving none in the
  // database.
  Reply(app::kButtonYes);
  EXPECT_TRUE(HitListDelete(&db_));
  EXPECT_TRUE(hits_.Entries.empty());
  EXPECT_EQ(0u, CountRecords(db_));
  ExpectIndexMatchesLiveRecords();
}

// A name that breaks the name rules, a legal but undefined type, and a name with an extension,
// taken as a template file that does not exist, each fail with exactly one message and add no
// record.
TEST_F(RecordTest, RefusedRecordTypesShowTheirMessage) {
  struct Case {
    const char* Type;
    const char* Message;
  };
  const Case cases[] = {
      {"9lives", "is not a legal name"},
      {"Poem", "has not been defined"},
      {"missing.tem", "missing or corrupt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Type);
    storage_test::Messages() = storage_test::MessageLog{};
    EXPECT_EQ(kNone, Create(c.Type));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_NE(std::string::npos, Shown()[0].find(c.Message)) << Shown()[0];
    EXPECT_EQ(0u, CountRecords(db_));
  }
}

TEST_F(RecordTest, TemplateGivesANewRecordItsFields) {
  ASSERT_EQ(0u, Create("Paper"));
  Edit("Title", "From the template");
  db_.Record.Name = "Form1";  // names one record: a record made from the template has its own
  db_.Record.Children = "Kid1";
  const std::string path = Path("form.tem");
  ASSERT_TRUE(SaveTemplate(&db_, path));
  // The template starts with the same 64 bytes as the record file.
  EXPECT_EQ(TexBytes().substr(0, 64), storage_test::ReadFileBytes(path).substr(0, 64));

  // The new record takes its type and field texts from the template, but not its Name or Children.
  ASSERT_EQ(1u, Create(Path("form.txt")));  // the extension becomes "tem"
  EXPECT_EQ("Paper", db_.Record.TypeName);
  EXPECT_EQ("From the template", Text("Title"));
  EXPECT_EQ("", db_.Record.Name);
  EXPECT_EQ("", db_.Record.Children);
  SaveAndReload();
  ExpectIndexMatchesLiveRecords();

  // A file of 100 'x' bytes is refused as a template, and the record count stays at two.
  storage_test::WriteFileBytes(path, std::string(100, 'x'));
  EXPECT_EQ(kNone, Create(path));
  EXPECT_EQ(2u, CountRecords(db_));
}

TEST_F(RecordTest, ReadOnlyDatabaseCreatesAndDeletesNothing) {
  // The fixture's database is closed so that it can be opened again in another mode.
  CloseAll();
  ASSERT_TRUE(OpenDatabase(&db_, tex_, OpenMode::kNormal));
  ASSERT_TRUE(CreateRecord(&db_, "Note"));
  ASSERT_TRUE(SaveRecord(&db_, false));
  ASSERT_TRUE(CloseDatabase(&db_));
  ASSERT_TRUE(OpenDatabase(&db_, tex_, OpenMode::kReadOnly));
  search::HitList hits;
  hits.Entries = ListRecordNumbers(db_);
  // The local hit list is attached for reading and is detached again before closing, since it
  // exists only inside this test.
  db_.HitList = &hits;
  ASSERT_TRUE(LoadRecord(&db_));
  EXPECT_TRUE(db_.Record.Present);
  // A read-only load shows the record without taking a snapshot, and both create and delete are
  // refused, leaving one record.
  EXPECT_FALSE(db_.Record.HasSnapshot);
  EXPECT_FALSE(CreateRecord(&db_, "Note"));
  EXPECT_FALSE(RecordDelete(&db_));
  EXPECT_EQ(1u, CountRecords(db_));
  db_.HitList = nullptr;
  EXPECT_TRUE(CloseDatabase(&db_));
}

// Loading a number that has no offset fails, empties the shown record and logs kDiagNoOffset.
TEST_F(RecordTest, MissingOffsetEmptiesTheShownRecord) {
  ASSERT_EQ(0u, Create("Note"));
  SaveAndReload();
  hits_.Entries.push_back(7);  // a number with no record
  hits_.Position = 1;
  EXPECT_FALSE(LoadRecord(&db_));
  EXPECT_FALSE(db_.Record.Present);
  EXPECT_TRUE(Logged(kDiagNoOffset));
}

}  // namespace
}  // namespace storage
