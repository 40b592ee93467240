/*
 * Tests text import: first the splitter for separated lines and the check for a quotation still
 * open at a line's end, then whole imports through the ImportTest fixture, which writes a source
 * file, calls RunImport with a method, record type and flags, and reads each saved record back as
 * "Type=text" strings in record number order. The cases cover comma, tab, blank-line and
 * file-per-record methods, file name patterns, clipboard text as the source, a progress hook that
 * can stop an import, and the flag that leaves creation stamps empty. Line ends inside stored
 * values come back as "\r\n".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definitions/import_engine.h"
#include "import_test_fixture.h"

namespace definitions {
namespace {

using definitions_testing::ImportTest;
using Rows = std::vector<std::vector<std::string>>;

// One line, the values it must split into, and whether a quoted value was still open when the line
// ended.
struct SplitCase {
  std::string_view Line;
  std::vector<std::string> Values;
  bool Unterminated;
};

// Split on ','. Inside a quotation, backslash escapes (including a decimal code, "\65" giving "A")
// and doubled marks both become one character. Spaces between a closing mark and the separator are
// dropped. An empty line gives one empty value, not none.
TEST(SplitSeparatedLine, QuotingAndEscapes) {
  const SplitCase cases[] = {
      {"a,b,c", {"a", "b", "c"}, false},
      {"a,,c,", {"a", "", "c", ""}, false},
      {"\"x, y\",z", {"x, y", "z"}, false},
      {"\"say \\\"hi\\\"\",2", {"say \"hi\"", "2"}, false},
      {"\"a\\tb\\65\",c", {"a\tbA", "c"}, false},
      {"\"kept\"  ,next", {"kept", "next"}, false},
      // A quotation that only opens the value does not enclose it: nothing is dropped.
      {"\"Dune\" and after,next", {"\"Dune\" and after", "next"}, false},
      {"\"open, to the end", {"open, to the end"}, true},
      {"", {""}, false},
      // Doubled quotation marks, as other programs write them, and both forms in one line.
      {"\"He said \"\"hi\"\"\",x", {"He said \"hi\"", "x"}, false},
      {"\"\",\"\"\"\",\"a\\\"b\"\"c\"", {"", "\"", "a\"b\"c"}, false},
      {"\"two\r\nlines, one value\",z", {"two\r\nlines, one value", "z"}, false},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.Line);
    bool unterminated = false;
    EXPECT_EQ(c.Values, SplitSeparatedLine(c.Line, ',', &unterminated));
    EXPECT_EQ(c.Unterminated, unterminated);
  }
  // With a tab as the separator the comma is ordinary text, so "a,b" stays one value.
  bool unterminated = false;
  EXPECT_EQ((std::vector<std::string>{"a,b", "c"}),
            SplitSeparatedLine("a,b\tc", '\t', &unterminated));
}

// SeparatedQuoteOpen takes whether a quotation was open when the line began and returns whether
// one is open when it ends. A doubled or escaped mark at the end is text, not a close, so the
// quotation stays open. An empty line leaves the state as it was.
TEST(SeparatedQuoteOpen, ARecordGoesOnWhileAQuotedValueIsOpen) {
  struct Case {
    std::string_view Line;
    bool OpenBefore;
    bool OpenAfter;
  };
  const Case cases[] = {
      {"a,\"b,c\",d", false, false},
      {"a,\"b, still", false, true},
      {"a,\"ends with a doubled mark\"\"", false, true},
      {"a,\"escaped mark\\\"", false, true},
      {"a,b\"c", false, false},  // a mark inside a value opens nothing
      {"\"closed\" then \"text,\"next", false, true},
      {"rest of it\",x", true, false},
      {"rest, \"\"doubled\"\"", true, true},
      {"", true, true},
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    EXPECT_EQ(c.OpenAfter, SeparatedQuoteOpen(c.Line, ',', c.OpenBefore));
  }
}

// Each file newline inside a quoted value is stored as "\r\n", and a "\r\n" already in the source
// stays a single pair. The doubled marks around "spice" become single ones, and the final empty
// quotation gives an empty Notes.
TEST_F(ImportTest, QuotedValuesRunOverLineEnds) {
  const std::string path = Write("multi.csv",
                                 "\"Dune\nor Arrakis\",\"Herbert, Frank\",\"sand\r\n\r\n\"\"spice\"\"\"\n"
                                 "Emma,Austen,\"\"\n");
  EXPECT_EQ(2, Import(ImportMethod::kCommaSeparated, path, "Book"));
  EXPECT_EQ((Rows{{"Title=Dune\r\nor Arrakis", "Author=Herbert, Frank",
                   "Notes=sand\r\n\r\n\"spice\""},
                  {"Title=Emma", "Author=Austen", "Notes="}}),
            AllFields());
}

// The first two file lines make one record whose Title keeps both marks and the inner comma,
// because text follows the closing mark before the separator. The third line is the second record.
TEST_F(ImportTest, AMarkInALaterLineClosesAnOpenQuote) {
  // The mark closes the value, and text after it up to the separator keeps the value as written.
  const std::string later = Write("later.csv", "\"open, value\nnext,\"line\nlast,one\n");
  EXPECT_EQ(2, Import(ImportMethod::kCommaSeparated, later, "Book"));
  EXPECT_EQ((Rows{{"Title=\"open, value\r\nnext,\"line", "Author=", "Notes="},
                  {"Title=last", "Author=one", "Notes="}}),
            AllFields());
}

// A short row leaves later fields empty, and values beyond the three fields of Book are dropped. A
// row of separators alone is skipped with a log line, not counted, so four lines give three
// records.
TEST_F(ImportTest, CommaSeparatedFillsFieldsInOrder) {
  const std::string path = Write("books.csv",
                                 "Dune,Herbert,\"sand, spice\"\n"
                                 "Emma,Austen\n"
                                 "Ulysses,Joyce,long,extra value\n"
                                 ",,\n");
  EXPECT_EQ(3, Import(ImportMethod::kCommaSeparated, path, "Book"));
  EXPECT_EQ((Rows{{"Title=Dune", "Author=Herbert", "Notes=sand, spice"},
                  {"Title=Emma", "Author=Austen", "Notes="},
                  {"Title=Ulysses", "Author=Joyce", "Notes=long"}}),
            AllFields());
  EXPECT_EQ("Book", Records().front().RecordType);
  EXPECT_TRUE(Logged("Ignoring empty record"));
  // The hit list holds exactly the records imported.
  EXPECT_EQ(storage::ListRecordNumbers(db_), db_.Hits.Entries);
}

// Unlike the case above, no later line holds a mark, so the open value ends at its own line end
// without its mark. The next line starts a new record, and the log must hold the extended message
// text checked below.
TEST_F(ImportTest, UnterminatedQuoteRunsToTheEndOfItsLine) {
  const std::string path = Write("q.csv", "\"open, value\nnext,line\n");
  EXPECT_EQ(2, Import(ImportMethod::kCommaSeparated, path, "Book"));
  EXPECT_EQ(
      (Rows{{"Title=open, value", "Author=", "Notes="}, {"Title=next", "Author=line", "Notes="}}),
      AllFields());
  EXPECT_TRUE(Logged("Extended Message 4301, 1."));
}

TEST_F(ImportTest, TabSeparatedKeepsCommas) {
  const std::string path = Write("p.txt", "Austen, Jane\t12\t12/16/1775\n");
  EXPECT_EQ(1, Import(ImportMethod::kTabSeparated, path, "Person"));
  EXPECT_EQ((Rows{{"Author=Austen, Jane", "Score=12", "Born=12/16/1775"}}), AllFields());
}

// MaxLine is set to 8, well below the first line's 26 characters, yet that line is still read
// whole and splits into all three fields.
TEST_F(ImportTest, ALineLongerThanMaxLineIsStillOneRecord) {
  app::Settings().MaxLine = 8;
  const std::string path = Write("long.txt", "Austen, Jane\t12\t12/16/1775\nBy\t3\n");
  EXPECT_EQ(2, Import(ImportMethod::kTabSeparated, path, "Person"));
  EXPECT_EQ((Rows{{"Author=Austen, Jane", "Score=12", "Born=12/16/1775"},
                  {"Author=By", "Score=3", "Born="}}),
            AllFields());
}

// A line of only spaces and tabs counts as blank, and a run of blank lines makes a single break.
// Lines within one record are joined with "\r\n".
TEST_F(ImportTest, SimpleRecordsAreSeparatedByBlankLines) {
  const std::string path = Write("s.txt", "first line\nsecond line\n \t\n\n\nanother\n");
  EXPECT_EQ(2, Import(ImportMethod::kSimple, path, "Plain"));
  EXPECT_EQ((Rows{{"Text=first line\r\nsecond line"}, {"Text=another"}}), AllFields());
}

// Without a record type the import never starts and the count stays -1. An unknown type lets it
// start but save nothing: the count is 0, failure is reported, and the last shown message names
// the type.
TEST_F(ImportTest, MethodsThatNeedARecordTypeDoNotStartWithout) {
  const std::string path = Write("x.csv", "a,b\n");
  EXPECT_EQ(-1, Import(ImportMethod::kCommaSeparated, path, ""));
  EXPECT_TRUE(Records().empty());
  EXPECT_EQ(0, Import(ImportMethod::kCommaSeparated, path, "Nosuch"));
  EXPECT_FALSE(Succeeded());
  ASSERT_FALSE(Shown().empty());
  EXPECT_EQ("Cannot create a record of type 'Nosuch'.", Shown().back());
}

// The read-only flag stops the import before it starts. The flag is cleared again before the
// records are read back.
TEST_F(ImportTest, ReadOnlyDatabaseImportsNothing) {
  const std::string path = Write("x.csv", "a,b\n");
  db_.Flags |= storage::kDbReadOnly;
  EXPECT_EQ(-1, Import(ImportMethod::kCommaSeparated, path, "Book"));
  db_.Flags &= static_cast<std::uint16_t>(~storage::kDbReadOnly);
  EXPECT_TRUE(Records().empty());
}

// Every name matching the wildcard is imported with the same strip flags, which remove the spaces
// around each value. The rows show the files in name order, and d.txt is left out.
TEST_F(ImportTest, PatternImportsEveryMatchingFileWithTheSameOptions) {
  for (const char* name : {"a.csv", "b.csv", "c.csv"}) {
    (void)Write(name, std::string("  ") + name + "  ,x\n");
  }
  (void)Write("d.txt", "not,matched\n");
  EXPECT_EQ(3, Import(ImportMethod::kCommaSeparated, Dir.File("*.csv"), "Book",
                      kImportStripLeading | kImportStripTrailing));
  EXPECT_EQ((Rows{{"Title=a.csv", "Author=x", "Notes="},
                  {"Title=b.csv", "Author=x", "Notes="},
                  {"Title=c.csv", "Author=x", "Notes="}}),
            AllFields());
  EXPECT_EQ(3u, db_.Hits.Entries.size());
}

// The source is a directory followed by space-separated file names, and each file becomes one
// record in the first field with its final line end dropped. With Book as the type, the same text
// goes to Title and the other fields stay empty.
TEST_F(ImportTest, FilesAsRecordsTakeAWholeFileEach) {
  (void)Write("one.txt", "first\r\nfile\n");
  (void)Write("two.txt", "second");
  const std::string source = Dir.Path.string() + " one.txt two.txt";
  EXPECT_EQ(2, Import(ImportMethod::kFilesAsRecords, source, "Plain"));
  EXPECT_EQ((Rows{{"Text=first\r\nfile"}, {"Text=second"}}), AllFields());
  EXPECT_EQ(1, Import(ImportMethod::kFilesAsRecords, Dir.File("two.txt"), "Book"));
  EXPECT_EQ((std::vector<std::string>{"Title=second", "Author=", "Notes="}),
            Fields(Records().back()));
}

}  // namespace
}  // namespace definitions

namespace definitions {
namespace {

// A function-local static collects the progress texts, because the hook is a plain function with
// no context of its own. Each test that uses it clears it first.
std::vector<std::string>& ProgressTexts() {
  static std::vector<std::string> texts;
  return texts;
}

// Asks to stop once the second record has been reported.
bool StopAtTwo(std::string_view text) {
  ProgressTexts().emplace_back(text);
  // True keeps the import going. Once the second text is stored the size is 2, so false asks to
  // stop, and five source lines yield two saved records.
  return ProgressTexts().size() < 2;
}

TEST_F(ImportTest, StopRequestEndsTheImportKeepingSavedRecords) {
  ProgressTexts().clear();
  SetImportProgressHook(StopAtTwo);
  const std::string path = Write("five.csv", "a\nb\nc\nd\ne\n");
  EXPECT_EQ(2, Import(ImportMethod::kCommaSeparated, path, "Book"));
  // The hook is reset so that later tests import without it.
  SetImportProgressHook(nullptr);
  EXPECT_EQ((std::vector<std::string>{"Importing 1", "Importing 2"}), ProgressTexts());
  EXPECT_EQ(2u, Records().size());
}

// No Source is set, so the clipboard text is imported, and its blank line splits it into two
// records.
TEST_F(ImportTest, ClipboardTextIsTheSourceWhenNoneIsNamed) {
  ImportRequest request;
  request.Method = static_cast<unsigned>(ImportMethod::kSimple);
  request.RecordType = "Plain";
  request.ClipboardText = "pasted text\n\nsecond\n";
  long count = 0;
  ASSERT_TRUE(RunImport(&db_, request, &count));
  EXPECT_EQ(2, count);
  EXPECT_EQ((Rows{{"Text=pasted text"}, {"Text=second"}}), AllFields());
}

// An Integer field and a record type are added to the global definitions for this test only; the
// fixture restores them in TearDown. The first import fills RecNo with 1 and 2, while the
// kImportNoAutoCreate run leaves it empty.
TEST_F(ImportTest, CreationStampsUnlessOption64) {
  FieldType recno = definitions_testing::ImportType("RecNo", "Integer");
  GlobalDefinitions().FieldTypes.push_back(recno);
  GlobalDefinitions().RecordTypes.push_back("Stamped Title RecNo");
  const std::string path = Write("s.csv", "one\ntwo\n");
  EXPECT_EQ(2, Import(ImportMethod::kCommaSeparated, path, "Stamped"));
  EXPECT_EQ(2, Import(ImportMethod::kCommaSeparated, path, "Stamped", kImportNoAutoCreate));
  EXPECT_EQ((Rows{{"Title=one", "RecNo=1"},
                  {"Title=two", "RecNo=2"},
                  {"Title=one", "RecNo="},
                  {"Title=two", "RecNo="}}),
            AllFields());
}

}  // namespace
}  // namespace definitions
