// Import format files and the tagged and untagged imports they drive, on a fresh database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definitions/import_engine.h"
#include "definitions/import_format_file.h"
#include "import_test_fixture.h"

namespace definitions {
namespace {

using definitions_testing::ImportTest;
using Rows = std::vector<std::vector<std::string>>;

// Adds ImportWith, which writes the format and the source into fixture files, calls RunImport
// directly and keeps in failed_ whether it failed.
class FormatImportTest : public ImportTest {
 protected:
  // Imports `source` (a file's text) by the format `format` (a file's text); the number of
  // records saved.
  long ImportWith(ImportMethod method, std::string_view format, std::string_view source,
                  std::uint32_t flags = 0) {
    ImportRequest request;
    request.Method = static_cast<unsigned>(method);
    // Each call rewrites format.imp and source.txt, so every import in a test reads the same two
    // paths. The refusal messages are checked against that format.imp path.
    request.FormatFile = Write("format.imp", format);
    request.Source = Write("source.txt", source);
    request.Flags = flags;
    long count = 0;
    // RunImport reports success or failure; count holds the records saved even when it fails.
    failed_ = !RunImport(&db_, request, &count);
    return count;
  }
  bool failed_ = false;  // the last import reported a failure (records saved before it stay)
};

// One refused format file: the import method to use, the message shown with "{}" filled in, and
// the line number expected in the log.
struct FormatErrorCase {
  std::string_view Format;
  bool Tagged;
  std::string_view Message;  // "{}" stands for the format file's path
  long Line;                 // logged with the refusal
};

TEST_F(FormatImportTest, BadFormatFilesAreRefusedBeforeAnyRecord) {
  const FormatErrorCase cases[] = {
      {"Title=^TI\n", true, "'{}' is not a legal import format file.", 1},
      {"; nothing but comments\n\n# and more\n", true, "'{}' is not a legal import format file.",
       3},
      {":Nosuch=^ER\n", true, "Record type 'Nosuch' has not been defined.", 1},
      {":=^ER\n", true, "Record type '' has not been defined.", 1},
      {"; a comment first\n:Book\nTitle=^TI\n", true,
       "'{}' does not contain a record-delimiting regular expression.", 2},
      {":Book=*ER\n", true, "'*ER' is not a legal regular expression.", 1},
      {":Book=^ER\n\nTitle=^T$I\n", true, "'^T$I' is not a legal regular expression.", 3},
      {":Book=^ER\nTitle=\n", true, "'' is not a legal regular expression.", 2},
      {":Book=^ER\nTitle=a^\n", true, "'a^' is not a legal regular expression.", 2},
      {":Book=^ER\nTitle=^*\n", true, "'^*' is not a legal regular expression.", 2},
      {":Book=^ER\n9Title=x\n", true,
       "'9Title' is not a legal name. Names must start with an alphabetic character, and then "
       "consist of up to thirty more alphabetic, numeric or underscore characters.",
       2},
      {":Book=^ER\nTitle[0]=x\n", true,
       "'Title[0]' is not a legal name. Names must start with an alphabetic character, and then "
       "consist of up to thirty more alphabetic, numeric or underscore characters.",
       2},
      {":Book=^ER\nNosuch=x\n", true, "A field of type 'Nosuch' has not been defined.", 2},
      {":Book=^ER\nTitle=,\n", false, "'{}' is an inflected import format file.", 1},
      {":missing.tem=^ER\n", true, "Cannot open 'missing.tem'.", 1},
  };
  // A well-formed record that is never reached, because each format is refused before the source
  // is read.
  const std::string source = "TI  - a title\nER  -\n";
  for (const FormatErrorCase& c : cases) {
    SCOPED_TRACE(c.Format);
    // Shown texts and the log are cleared so that each case sees only its own output.
    definitions_testing::ShownTexts().clear();
    app::LogClear();
    EXPECT_EQ(0, ImportWith(c.Tagged ? ImportMethod::kTagged : ImportMethod::kUntagged, c.Format,
                            source));
    EXPECT_TRUE(failed_);
    std::string expected(c.Message);
    // Puts the format file's path in place of the "{}" in the expected message.
    if (const std::size_t at = expected.find("{}"); at != std::string::npos) {
      expected.replace(at, 2, Dir.File("format.imp"));
    }
    EXPECT_EQ(std::vector<std::string>{expected}, Shown());
    EXPECT_TRUE(Logged("Extended Message 4701, " + std::to_string(c.Line) + "."));
    EXPECT_TRUE(Records().empty());
  }
  // A format file that is not there.
  definitions_testing::ShownTexts().clear();
  ImportRequest request;
  request.Method = static_cast<unsigned>(ImportMethod::kTagged);
  request.FormatFile = Dir.File("nowhere.imp");
  request.Source = Write("source.txt", source);
  // count starts at -1 so the check below proves RunImport set it to 0.
  long count = -1;
  EXPECT_FALSE(RunImport(&db_, request, &count));
  EXPECT_EQ(0, count);
  EXPECT_EQ(std::vector<std::string>{"Cannot open '" + Dir.File("nowhere.imp") + "'."}, Shown());
}

// Checks the field-target syntax: a name of at most 31 characters ("A" plus 30 passes, "A" plus 31
// fails), an optional index from 1 to 160, and an optional leading '{' whose closing brace is not
// needed. On failure the name is left unchanged; with no index the occurrence is 1.
TEST(ParseFieldTarget, Cases) {
  struct Case {
    std::string_view Text;
    bool Ok;
    std::string_view Name;
    unsigned Occurrence;
  };
  const Case cases[] = {
      {"Author", true, "Author", 1},
      {"Author[2]", true, "Author", 2},
      {"{Author}", true, "Author", 1},
      {"{Author[160]", true, "Author", 160},
      {"_x9", true, "_x9", 1},
      {"Author[161]", false, "", 0},
      {"Author[]", false, "", 0},
      {"Author[2", false, "", 0},
      {"Author[x]", false, "", 0},
      {"Au thor", false, "", 0},
      {"", false, "", 0},
      {"A234567890123456789012345678901", true, "A234567890123456789012345678901", 1},
      {"A2345678901234567890123456789012", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    std::string name = "unchanged";
    unsigned occurrence = 0;
    EXPECT_EQ(c.Ok, ParseFieldTarget(c.Text, &name, &occurrence));
    EXPECT_EQ(c.Ok ? std::string(c.Name) : "unchanged", name);
    EXPECT_EQ(c.Occurrence, occurrence);
  }
}

// A small bibliography in the tagged form reference managers export.
constexpr std::string_view kBibliographyFormat =
    "; bibliography: one record per TY ... ER block\n"
    ":Book=^ER  -\n"
    "=^TY  - \n"
    "Title=^TI  - \n"
    "Author=^AU  - \n"
    "Author[2]=^A2  - \n"
    "Notes=^N1  - \n"
    "!=^ID  - \n";

// The text after a TY tag has an empty target and goes nowhere, and the ID value gives the record
// name up to its first blank. The untagged N1 lines continue Notes: a single line break becomes a
// space, and the blank line gives "\r\n " before the next text. A2 fills a second Author field,
// which comes after Notes. The last TY...ER block collects no text, so it saves no record.
TEST_F(FormatImportTest, TaggedImportFillsTargetsAndEndsRecordsAtTheDelimiter) {
  const std::string source =
      "Exported by some reference manager\n"  // before the first tag: goes nowhere
      "TY  - BOOK\n"
      "ID  - dune65 (first edition)\n"
      "TI  - Dune\n"
      "AU  - Herbert, Frank\n"
      "N1  - A long note\n"
      "that goes on\n"
      "\n"
      "over a paragraph\n"
      "A2  - Editor, Some\n"
      "ER  - \n"
      "\n"
      "TY  - BOOK\n"
      "TI  - Emma\n"
      "ER  -\n"
      "TY  - BOOK\n"
      "ER  -\n";  // nothing reached this record: no record
  EXPECT_EQ(2, ImportWith(ImportMethod::kTagged, kBibliographyFormat, source));
  EXPECT_EQ((Rows{{"Title=Dune", "Author=Herbert, Frank",
                   "Notes=A long note that goes on\r\n over a paragraph", "Author=Editor, Some"},
                  {"Title=Emma", "Author=", "Notes="}}),
            AllFields());
  EXPECT_EQ("dune65", Records().front().RecordName);
  EXPECT_EQ("Book", Records().front().RecordType);
  // Every imported record is also added to the hit list.
  EXPECT_EQ(storage::ListRecordNumbers(db_), db_.Hits.Entries);
}

TEST_F(FormatImportTest, AnEarlierTagWinsAndTheDelimiterWinsATie) {
  // Every line is a record: the delimiter "^" ends the record at the first column, and the tag
  // at that same column then begins the new record's text.
  const std::string_view format =
      ":Book=^\n"
      "Title=^TI \n"
      "Author= AU \n"
      "Author[2]= AU\n"  // a later entry loses the tie at the same column
      "@Type=\\s\\[\n";
  const std::string source =
      "TI Dune AU Herbert [Person]\n"
      "TI Emma\n"
      "AU Austen\n";  // no "TI ": the delimiter ended the record, the text goes nowhere
  EXPECT_EQ(2, ImportWith(ImportMethod::kTagged, format, source));
  EXPECT_EQ((Rows{{"Title=Dune", "Author=Herbert", "Notes="}, {"Title=Emma", "Author=", "Notes="}}),
            AllFields());
  EXPECT_EQ("Person", Records().front().RecordType);
}

// "^$" makes a blank line end a record; the second blank line in a row does not add an empty
// record.
TEST_F(FormatImportTest, BlankLinesSeparateRecordsWithAnEmptyLinePattern) {
  const std::string_view format =
      ":Book=^$\n"
      "Title=^Title: \n"
      "Author=^By \n";
  const std::string source = "Title: Dune\nBy Herbert\n\n\nTitle: Emma\nBy Austen\n";
  EXPECT_EQ(2, ImportWith(ImportMethod::kTagged, format, source));
  EXPECT_EQ(
      (Rows{{"Title=Dune", "Author=Herbert", "Notes="}, {"Title=Emma", "Author=Austen", "Notes="}}),
      AllFields());
}

// Fields are filled in the order of the format, each ending at its delimiter; "$" ends Notes and
// the record at the line end. A field with no delimiter on its line goes on, and the break is kept
// as "\r\n".
TEST_F(FormatImportTest, UntaggedImportCutsFieldsAtTheirDelimiters) {
  const std::string_view format =
      "# comma separated, notes to the end of the line\n"
      ":Book\n"
      "Title=,\n"
      "Author=,\n"
      "Notes=$\n";
  const std::string source =
      "Dune,Herbert,sand\n"
      "A title that\n"  // no comma: the title goes on over the next line
      "goes on,Somebody,notes\n"
      "Emma,Austen,\n";
  EXPECT_EQ(3, ImportWith(ImportMethod::kUntagged, format, source));
  EXPECT_EQ((Rows{{"Title=Dune", "Author=Herbert", "Notes=sand"},
                  {"Title=A title that\r\ngoes on", "Author=Somebody", "Notes=notes"},
                  {"Title=Emma", "Author=Austen", "Notes="}}),
            AllFields());
}

// The delimiter "[0-9]\." consumes "2.", so the first score is "1". In the second record, the "5."
// after the line break is taken by the delimiter, which leaves Score empty.
TEST_F(FormatImportTest, UntaggedRecordsMayShareALineOrSpanSeveral) {
  const std::string_view format =
      ":Person\n"
      "Author=;\n"
      "Score=[0-9]\\.\n"
      "Born=;\n";
  // The score's delimiter takes its last digit: the dialect has no groups to keep it.
  const std::string source = "Austen;12.1/2/1775;Joyce;\n5.2/2/1882;";
  EXPECT_EQ(2, ImportWith(ImportMethod::kUntagged, format, source));
  EXPECT_EQ((Rows{{"Author=Austen", "Score=1", "Born=1/2/1775"},
                  {"Author=Joyce", "Score=", "Born=2/2/1882"}}),
            AllFields());
}

// Text[160] gives the first record 160 fields, of which only the last is filled. "T dropped" would
// be a 161st field, so it and its continuation line are dropped, with no message, and the record
// is still saved. The record after the blank line holds "kept" and an empty Text.
TEST_F(FormatImportTest, TextForA161stFieldIsDroppedAndTheRecordGoesOn) {
  const std::string_view format =
      ":Plain=^$\n"
      "Text[160]=^X \n"
      "Title=^T \n";
  const std::string source = "X last\nT dropped\nmore dropped\n\nT kept\n";
  EXPECT_EQ(2, ImportWith(ImportMethod::kTagged, format, source));
  const std::vector<storage::StoredRecord> records = Records();
  ASSERT_EQ(2u, records.size());
  ASSERT_EQ(160u, records[0].Fields.size());
  EXPECT_EQ("last", records[0].Fields.back().Text);
  EXPECT_EQ((std::vector<std::string>{"Text=", "Title=kept"}), Fields(records[1]));
  EXPECT_TRUE(Shown().empty());
}

// Static storage, because the progress hook is a plain function and cannot carry a capture.
std::vector<std::string>& ProgressTexts() {
  static std::vector<std::string> texts;
  return texts;
}

// Returning false asks the import to stop. This happens at the second report, once two texts are
// stored.
bool StopAtSecondReport(std::string_view text) {
  ProgressTexts().emplace_back(text);
  return ProgressTexts().size() < 2;
}

TEST_F(FormatImportTest, ProgressEveryFiftyLinesAndStopKeepsSavedRecords) {
  std::string source;
  for (int i = 0; i < 300; ++i) source += "record " + std::to_string(i) + "\n";
  ProgressTexts().clear();
  SetImportProgressHook(StopAtSecondReport);
  const long count = ImportWith(ImportMethod::kUntagged, ":Plain\nText=$\n", source);
  SetImportProgressHook(nullptr);
  EXPECT_EQ((std::vector<std::string>{"Line 50\nRecord 49", "Line 100\nRecord 99"}),
            ProgressTexts());
  EXPECT_EQ(99, count);
  EXPECT_EQ(99u, Records().size());
  EXPECT_TRUE(Logged("Record 49"));
}

TEST_F(FormatImportTest, APatternThatWouldRunOnEndsTheImportWithAMessage) {
  std::string tag;
  for (int i = 0; i < 2000; ++i) tag += "a*";
  tag += "b";
  const std::string format = ":Plain=^$\nText=^T \nText[2]=" + tag + "\n";
  const std::string source = "T first\n\nT second\n\n" + std::string(16000, 'a') + "\nT third\n";
  EXPECT_EQ(2, ImportWith(ImportMethod::kTagged, format, source));
  EXPECT_TRUE(failed_);
  EXPECT_EQ((Rows{{"Text=first"}, {"Text=second"}}), AllFields());
  EXPECT_EQ(std::vector<std::string>{"'" + tag + "' is not a legal regular expression."}, Shown());
  EXPECT_TRUE(Logged("Extended Message 4702, 5."));
}

}  // namespace
}  // namespace definitions
