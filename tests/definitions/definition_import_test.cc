/*
 * Checks importing field types and record types into the editing drafts from three sources: a
 * definition file of this program, a file in the older line-based form, and the column descriptors
 * of a dBASE table header. SetUp parses a set with record types Default and Book, listed types
 * Title and Author, a hidden Secret and the added Text, then starts both drafts. Several tests
 * call SetUp again for each case so every case starts from the same drafts. When an imported name
 * is already listed, a question naming it is asked, and the answer given decides whether the
 * listed type is replaced, kept or the import ends. Each import returns an ImportEnd telling
 * whether it finished, was cancelled, was stopped or failed.
 */
#include "definitions/definition_import.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/messages.h"
#include "definition_test_support.h"
#include "definitions/definition_file.h"
#include "definitions/record_type_editor.h"

namespace definitions {
namespace {

constexpr std::uint32_t kYes = app::kButtonYes;
constexpr std::uint32_t kYesToAll = app::kButtonYesToAll;
constexpr std::uint32_t kNo = app::kButtonNo;
constexpr std::uint32_t kCancel = app::kButtonCancel;

class DefinitionImportTest : public definitions_testing::DefinitionFilesTest {
 protected:
  void SetUp() override {
    DefinitionFilesTest::SetUp();
    DefinitionSet set;
    ParseDefinitionText(
        "[records]\r\nDefault Text\r\nBook Title\r\n[fields]\r\nTitle\r\nAuthor\r\nSecret "
        "Hidden\r\n",
        &set);
    Draft = StartFieldTypeEditing(set);
    Records = StartRecordTypeEditing(set);
  }
  // Searches only the listed types, so the hidden Secret is not found, and a name that is not
  // there gives nullptr.
  const FieldType* Listed(std::string_view name) const {
    return FindFieldTypeByName(Draft.Listed, name);
  }
  static std::vector<std::string> Names(const std::vector<FieldType>& types) {
    std::vector<std::string> names;
    for (const FieldType& type : types) names.push_back(type.Name);
    return names;
  }
  // RecordTypeLine writes a record type as its name followed by its field names, so whole record
  // types can be compared as text.
  static std::vector<std::string> Lines(const std::vector<RecordType>& types) {
    std::vector<std::string> lines;
    for (const RecordType& type : types) lines.push_back(RecordTypeLine(type));
    return lines;
  }
  // The question asked before an imported name replaces a listed one.
  static std::string Question(std::string_view name) { return app::FormatMessage(428, {name}); }

  FieldTypeDraft Draft;
  std::vector<RecordType> Records;
};

// Title, Author and Text are listed already and so prompt questions, while Isbn is new and is
// added without one. In the records section, only Book is listed, and Lonely has no field names.
constexpr std::string_view kOtherFile =
    "[records]\r\nBook Title Author\r\nLonely\r\nPaper Title\r\n"
    "[fields]\r\nTitle Points=20\r\nAuthor Points=30\r\nIsbn\r\nText Points=5\r\n";

// Answers are used in order by the questions asked. The points show which listed types took the
// file's values of 20, 30 and 5.
struct AnswerCase {
  std::string_view Label;
  std::vector<std::uint32_t> Answers;
  ImportEnd End;
  int TitlePoints, AuthorPoints, TextPoints;
  bool IsbnAdded;
  std::vector<std::string> Asked;
};

// Yes, No, No replaces only Title. Yes to all replaces every listed name without asking again.
// Cancel at Author ends the import before Isbn is read, leaving Title at its original 10 points.
const AnswerCase kAnswerCases[] = {
    {"Yes, No, No",
     {kYes, kNo, kNo},
     ImportEnd::kDone,
     20,
     10,
     10,
     true,
     {"Title", "Author", "Text"}},
    {"Yes to all", {kYesToAll}, ImportEnd::kDone, 20, 30, 5, true, {"Title"}},
    {"No, then Cancel",
     {kNo, kCancel},
     ImportEnd::kCancelled,
     10,
     10,
     10,
     false,
     {"Title", "Author"}},
};

TEST_F(DefinitionImportTest, FieldTypesFromADefinitionFileAskForListedNames) {
  const std::string path = Write("other.def", kOtherFile);
  for (const AnswerCase& c : kAnswerCases) {
    SCOPED_TRACE(c.Label);
    // Rebuilds the drafts so the replacements of the previous case do not carry over.
    SetUp();
    Answer(c.Answers);
    EXPECT_EQ(c.End, ImportFieldTypes(path, ImportSource::kDefinitionFile, {}, &Draft));
    EXPECT_EQ(c.TitlePoints, Listed("Title")->Points);
    EXPECT_EQ(c.AuthorPoints, Listed("Author")->Points);
    EXPECT_EQ(c.TextPoints, Listed("Text")->Points);
    EXPECT_EQ(c.IsbnAdded, Listed("Isbn") != nullptr);
    std::vector<std::string> asked;
    for (const std::string& name : c.Asked) asked.push_back(Question(name));
    EXPECT_EQ(asked, Asked());
  }
  // Replaced types keep their places; new ones follow.
  EXPECT_EQ((std::vector<std::string>{"Title", "Author", "Text"}), Names(Draft.Listed));
}

TEST_F(DefinitionImportTest, RecordTypesFromADefinitionFile) {
  const std::string path = Write("other.def", kOtherFile);
  Answer({kYes});
  // Only Book is already listed, so only Book is asked about. Yes replaces the listed Book Title
  // with the file's Book Title Author, and Paper Title is appended.
  EXPECT_EQ(ImportEnd::kDone, ImportRecordTypes(path, ImportSource::kDefinitionFile, {}, &Records));
  EXPECT_EQ(std::vector<std::string>{Question("Book")}, Asked());
  // A line with no field names is left out.
  EXPECT_EQ((std::vector<std::string>{"Default Text", "Book Title Author", "Paper Title"}),
            Lines(Records));
}

TEST_F(DefinitionImportTest, NewNamesMustNotClash) {
  const std::string path = Write("other.def", "[fields]\r\nSECRET Points=20\r\n");
  // SECRET differs from the hidden Secret only in case, so it is refused with a message naming
  // both. The import still counts as done and adds nothing.
  EXPECT_EQ(ImportEnd::kDone, ImportFieldTypes(path, ImportSource::kDefinitionFile, {}, &Draft));
  EXPECT_EQ(app::FormatMessage(424, {"SECRET", "Secret"}), Shown().back());
  EXPECT_EQ(3u, Draft.Listed.size());

  Answer({});
  // A missing file fails the import, and its message appears among the questions asked rather than
  // the messages shown.
  EXPECT_EQ(ImportEnd::kFailed,
            ImportFieldTypes(Dir.File("none.def"), ImportSource::kDefinitionFile, {}, &Draft));
  EXPECT_EQ(std::vector<std::string>{app::FormatMessage(300, {Dir.File("none.def")})}, Asked());
}

TEST_F(DefinitionImportTest, StoppingKeepsWhatWasAdded) {
  const std::string path = Write("other.def", "[fields]\r\nOne\r\nTwo\r\nThree\r\n");
  std::vector<std::string> shown;
  // The callback returns false on its second call. One is therefore added, Two never is, and the
  // callback is called once more with Stopping... before the import returns kStopped.
  const ImportProgress progress = [&shown](std::string_view text) {
    shown.emplace_back(text);
    return shown.size() < 2;
  };
  EXPECT_EQ(ImportEnd::kStopped,
            ImportFieldTypes(path, ImportSource::kDefinitionFile, progress, &Draft));
  EXPECT_EQ((std::vector<std::string>{"Importing 1", "Importing 2", "Stopping..."}), shown);
  EXPECT_EQ((std::vector<std::string>{"Title", "Author", "Text", "One"}), Names(Draft.Listed));
}

// In the older form, a line starting with a colon opens a record type. Every other line names a
// field type followed by its data type and attribute words, and a lower-case name such as written
// is capitalised to Written.
constexpr std::string_view kOlderFile =
    "; the older generation\r\n"
    "Title free maxlength 40 mandatory\r\n"
    ":Book\r\n"
    "Title\r\n"
    "Author name noindex\r\n"
    ": Letter\r\n"
    "Price currency picture \"999.99\" junk mandatory\r\n"
    "written DATE minlength 3 mandatory maxlength 80\r\n"
    "Note concat unindexed index\r\n";

TEST_F(DefinitionImportTest, FieldTypesFromTheOlderGeneration) {
  const std::string path = Write("orvalion.def", kOlderFile);
  Answer({});
  // Title and Author are listed already, so their lines are skipped and Title keeps a MaxChars of
  // 0 despite maxlength 40. Price, Written and Note are appended after Text.
  EXPECT_EQ(ImportEnd::kDone,
            ImportFieldTypes(path, ImportSource::kOlderDefinitionFile, {}, &Draft));
  EXPECT_TRUE(Asked().empty());  // listed names are skipped without asking
  EXPECT_EQ((std::vector<std::string>{"Title", "Author", "Text", "Price", "Written", "Note"}),
            Names(Draft.Listed));
  EXPECT_EQ(0u, Listed("Title")->MaxChars);

  EXPECT_TRUE(IsCurrency(Listed("Price")->Type));
  // The quoted value after picture becomes the format.
  EXPECT_EQ("999.99", Listed("Price")->Format);
  EXPECT_FALSE(HasFlag(*Listed("Price"), kFlagMandatory));  // "junk" ended the line

  const FieldType& written = *Listed("Written");
  EXPECT_TRUE(IsDate(written.Type));
  EXPECT_TRUE(HasFlag(written, kFlagMandatory));  // minlength's value did not end the line
  EXPECT_EQ(0u, written.MaxChars);                // 80 exceeds a date's 32

  // concat gives a Text field type, and Note ends without the unindexed flag.
  EXPECT_TRUE(IsText(Listed("Note")->Type));
  EXPECT_FALSE(HasFlag(*Listed("Note"), kFlagUnindexed));
}

// Starting from an empty parse, where only Text is listed, the older Author and Title lines are
// imported in full. The word name gives the Name type, noindex gives the unindexed flag, and Title
// takes maxlength 40 and mandatory.
TEST_F(DefinitionImportTest, OlderAuthorLineGivesANameType) {
  DefinitionSet empty;
  ParseDefinitionText("", &empty);
  Draft = StartFieldTypeEditing(empty);
  const std::string path = Write("orvalion.def", kOlderFile);
  EXPECT_EQ(ImportEnd::kDone,
            ImportFieldTypes(path, ImportSource::kOlderDefinitionFile, {}, &Draft));
  const FieldType& author = *Listed("Author");
  EXPECT_TRUE(IsName(author.Type));
  EXPECT_TRUE(HasFlag(author, kFlagUnindexed));
  const FieldType& title = *Listed("Title");
  EXPECT_EQ(40u, title.MaxChars);
  EXPECT_TRUE(HasFlag(title, kFlagMandatory));
}

struct OlderRecordCase {
  std::string_view Label;
  std::vector<std::uint32_t> Answers;
  ImportEnd End;
  std::vector<std::string> Lines;
};

// Field lines before the first record type join the listed Default without a question. Yes appends
// the older Book's fields to the listed Book Title, even repeating Title, and No leaves Book as it
// was. Cancel ends the import before Letter is added. Letter's field names keep their case from
// the file, so written stays lower case there.
const OlderRecordCase kOlderRecordCases[] = {
    {"Yes adds to the listed type",
     {kYes},
     ImportEnd::kDone,
     {"Default Text Title", "Book Title Title Author", "Letter Price written Note"}},
    {"No skips to the next record type",
     {kNo},
     ImportEnd::kDone,
     {"Default Text Title", "Book Title", "Letter Price written Note"}},
    {"Cancel ends the import",
     {kCancel},
     ImportEnd::kCancelled,
     {"Default Text Title", "Book Title"}},
};

TEST_F(DefinitionImportTest, RecordTypesFromTheOlderGeneration) {
  const std::string path = Write("orvalion.def", kOlderFile);
  for (const OlderRecordCase& c : kOlderRecordCases) {
    SCOPED_TRACE(c.Label);
    SetUp();
    Answer(c.Answers);
    EXPECT_EQ(c.End, ImportRecordTypes(path, ImportSource::kOlderDefinitionFile, {}, &Records));
    EXPECT_EQ(std::vector<std::string>{Question("Book")}, Asked());
    EXPECT_EQ(c.Lines, Lines(Records));
  }
  // Without a listed Default, the lines before the first record type are dropped.
  SetUp();
  Records.erase(Records.begin());
  Answer({kYes});
  EXPECT_EQ(ImportEnd::kDone,
            ImportRecordTypes(path, ImportSource::kOlderDefinitionFile, {}, &Records));
  EXPECT_EQ((std::vector<std::string>{"Book Title Title Author", "Letter Price written Note"}),
            Lines(Records));
}

// What the file starts with can override the chosen source. After comment lines starting with ; or
// # and blank lines, a bracket line gives this program's form and a colon line the older one,
// while a plain field line keeps the chosen older form. A dBASE choice is kept even for a bracket
// line.
TEST_F(DefinitionImportTest, SourceDetection) {
  struct Case {
    std::string_view Text;
    ImportSource Chosen;
    ImportSource Expected;
  };
  const Case cases[] = {
      {"; c\r\n\r\n[fields]\r\n", ImportSource::kOlderDefinitionFile,
       ImportSource::kDefinitionFile},
      {"# c\r\n:Book\r\n", ImportSource::kDefinitionFile, ImportSource::kOlderDefinitionFile},
      {"Title free\r\n", ImportSource::kOlderDefinitionFile, ImportSource::kOlderDefinitionFile},
      {"[fields]\r\n", ImportSource::kDbaseTable, ImportSource::kDbaseTable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(c.Expected, DetectImportSource(Write("any.def", c.Text), c.Chosen));
  }
}

// A dBASE header: the version byte, then the header and its column descriptors.
std::string DbaseHeader(std::uint8_t version,
                        const std::vector<std::pair<std::string, char>>& columns,
                        bool terminated = true) {
  // Versions whose low seven bits are 2 get the old layout, with an 8-byte header and 16-byte
  // descriptors. So 0x02 is old while 0x83, whose low bits are 3, gets 32-byte header and
  // descriptors. Each descriptor holds the name from offset 0 and the type letter at offset 11.
  // The 0x0D terminator and 40 filler bytes follow unless terminated is false.
  const bool old = (version & 0x7F) == 2;
  const std::size_t header = old ? 8 : 32;
  const std::size_t size = old ? 16 : 32;
  std::string bytes(header, '\0');
  bytes[0] = static_cast<char>(version);
  for (const auto& [name, type] : columns) {
    std::string descriptor(size, '\0');
    descriptor.replace(0, name.size(), name);
    descriptor[11] = type;
    bytes += descriptor;
  }
  if (terminated) bytes += "\x0D" + std::string(40, 'x');
  return bytes;
}

// Covers the dBASE letters for character, date, numeric, float, logical, memo and a B column.
const std::vector<std::pair<std::string, char>> kColumns = {
    {"CUST_NAME", 'C'}, {"BIRTH", 'D'}, {"AMOUNT", 'N'}, {"RATE", 'F'},
    {"PAID", 'L'},      {"NOTES", 'M'}, {"PHOTO", 'B'},
};

TEST_F(DefinitionImportTest, DbaseColumnsBecomeFieldTypes) {
  // 0x02 takes the old layout and the other four the 32-byte one, yet every version imports the
  // same seven columns after the listed types.
  for (int version : {0x03, 0x83, 0x02, 0x0B, 0xF5}) {
    SCOPED_TRACE(version);
    SetUp();
    const std::string path =
        Write("customers.dbf", DbaseHeader(static_cast<std::uint8_t>(version), kColumns));
    EXPECT_EQ(ImportEnd::kDone, ImportFieldTypes(path, ImportSource::kDbaseTable, {}, &Draft));
    // Column names arrive capitalised only at their start, so CUST_NAME becomes Cust_name.
    EXPECT_EQ((std::vector<std::string>{"Title", "Author", "Text", "Cust_name", "Birth", "Amount",
                                        "Rate", "Paid", "Notes", "Photo"}),
              Names(Draft.Listed));
    EXPECT_TRUE(IsLineOfText(Listed("Cust_name")->Type));
    EXPECT_TRUE(IsDate(Listed("Birth")->Type));
    // Both numeric and float columns become Number.
    EXPECT_TRUE(IsNumber(Listed("Amount")->Type));
    EXPECT_TRUE(IsNumber(Listed("Rate")->Type));
    // A logical column becomes a one-character line of text with the format Y.
    const FieldType& paid = *Listed("Paid");
    EXPECT_TRUE(IsLineOfText(paid.Type));
    EXPECT_EQ(1u, paid.MaxChars);
    EXPECT_EQ("Y", paid.Format);
    EXPECT_TRUE(IsText(Listed("Notes")->Type));
    EXPECT_TRUE(IsText(Listed("Photo")->Type));  // the template's data type
  }
}

TEST_F(DefinitionImportTest, DbaseTableBecomesARecordType) {
  // The part of the file name before the hyphen becomes the record type's name, My_Customers,
  // followed by the columns in file order.
  const std::string path = Write("my_customers-2024.dbf", DbaseHeader(0x03, kColumns));
  EXPECT_EQ(ImportEnd::kDone, ImportRecordTypes(path, ImportSource::kDbaseTable, {}, &Records));
  EXPECT_EQ("My_Customers Cust_name Birth Amount Rate Paid Notes Photo", Lines(Records).back());

  // BOOK.DBF gives a record type Book, which is already listed, so it is asked about first. No
  // keeps Book Title, and Yes gives the table's columns Title and Isbn.
  Answer({kNo});
  const std::string book = Write("BOOK.DBF", DbaseHeader(0x03, {{"TITLE", 'C'}, {"ISBN", 'C'}}));
  EXPECT_EQ(ImportEnd::kDone, ImportRecordTypes(book, ImportSource::kDbaseTable, {}, &Records));
  EXPECT_EQ(std::vector<std::string>{Question("Book")}, Asked());
  EXPECT_EQ("Book Title", Lines(Records)[1]);
  Answer({kYes});
  EXPECT_EQ(ImportEnd::kDone, ImportRecordTypes(book, ImportSource::kDbaseTable, {}, &Records));
  EXPECT_EQ("Book Title Isbn", Lines(Records)[1]);
}

TEST_F(DefinitionImportTest, DamagedDbaseHeaders) {
  // A version byte of 0x05 fails the import, and so does an empty file, each with its own message
  // naming the path.
  const std::string unknown = Write("bad.dbf", DbaseHeader(0x05, kColumns));
  EXPECT_EQ(ImportEnd::kFailed, ImportFieldTypes(unknown, ImportSource::kDbaseTable, {}, &Draft));
  EXPECT_EQ(app::FormatMessage(310, {unknown}), Shown().back());

  const std::string empty = Write("empty.dbf", "");
  EXPECT_EQ(ImportEnd::kFailed, ImportFieldTypes(empty, ImportSource::kDbaseTable, {}, &Draft));
  EXPECT_EQ(app::FormatMessage(300, {empty}), Shown().back());

  // Cut off inside the third descriptor: the two whole ones are read.
  std::string cut = DbaseHeader(0x03, kColumns, false);
  // 32 bytes of header, two whole 32-byte descriptors and 10 bytes of the third make 106 bytes in
  // all.
  cut.resize(32 + 2 * 32 + 10);
  const std::string short_file = Write("short.dbf", cut);
  EXPECT_EQ(ImportEnd::kDone, ImportFieldTypes(short_file, ImportSource::kDbaseTable, {}, &Draft));
  EXPECT_EQ((std::vector<std::string>{"Title", "Author", "Text", "Cust_name", "Birth"}),
            Names(Draft.Listed));

  // A column named like a listed type asks first.
  Answer({kCancel});
  // TITLE matches the listed Title and is asked about before ISBN is read, so Cancel leaves Isbn
  // unadded.
  const std::string again = Write("again.dbf", DbaseHeader(0x03, {{"TITLE", 'N'}, {"ISBN", 'C'}}));
  EXPECT_EQ(ImportEnd::kCancelled, ImportFieldTypes(again, ImportSource::kDbaseTable, {}, &Draft));
  EXPECT_EQ(std::vector<std::string>{Question("Title")}, Asked());
  EXPECT_EQ(nullptr, Listed("Isbn"));
}

}  // namespace
}  // namespace definitions
