/*
 * Tests the Natural import and the helpers it shares. The long form uses ":Type=name Parent(...)
 * Children(...)" record lines and "-Field" lines. The short form uses bare "-" lines that fill the
 * type's fields in order. Further tests cover the errors that stop an import at a line and the
 * limits on field length and field count. Also covered are scrambled files, the code-page tables
 * in import_convert, and the finishing flags that clean field text after a tab-separated import.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definitions/definition_set.h"
#include "definitions/import_convert.h"
#include "definitions/import_engine.h"
#include "import_test_fixture.h"

namespace definitions {
namespace {

using definitions_testing::ImportTest;
using Rows = std::vector<std::vector<std::string>>;

// Text before the first record line is skipped. "- a dash that is text" has a blank after the
// dash, so it stays part of Notes, joined to it by "\r\n".
TEST_F(ImportTest, NaturalLongFormReadsTypesNamesKinAndFields) {
  const std::string path = Write("n.txt",
                                 "heading text is skipped\n"
                                 ":Book=dune Parent(saga) Children(notes1 notes2)\n"
                                 "-Title\n"
                                 "Dune\n"
                                 "-Notes\n"
                                 "first line\n"
                                 "- a dash that is text\n"
                                 ":Person\n"
                                 "-Author\n"
                                 "Herbert\n");
  EXPECT_EQ(2, Import(ImportMethod::kNatural, path));
  const std::vector<storage::StoredRecord> records = Records();
  ASSERT_EQ(2u, records.size());
  EXPECT_EQ("Book", records[0].RecordType);
  EXPECT_EQ("dune", records[0].RecordName);
  EXPECT_EQ("saga", records[0].Parents);
  EXPECT_EQ("notes1 notes2", records[0].Children);
  EXPECT_EQ((Rows{{"Title=Dune", "Notes=first line\r\n- a dash that is text"}, {"Author=Herbert"}}),
            AllFields());
}

// An unknown field name with Type= and Points= is added to the global definitions before its value
// is stored.
TEST_F(ImportTest, NaturalLongFormDefinesAnUnknownFieldType) {
  const std::string path = Write("n.txt", ":Book\n-Pages Type=Integer Points=12\n320\n");
  EXPECT_EQ(1, Import(ImportMethod::kNatural, path));
  const FieldType* pages = FindFieldType(GlobalDefinitions(), "Pages");
  ASSERT_NE(nullptr, pages);
  EXPECT_EQ('I', pages->Type.Code);
  EXPECT_EQ(12, pages->Points);
  EXPECT_EQ((Rows{{"Pages=320"}}), AllFields());
}

// The values fill Book's fields in order: Title, Author, then Notes. A value past the type's
// fields goes to Text.
TEST_F(ImportTest, NaturalShortFormFollowsTheRecordType) {
  const std::string path = Write("s.txt",
                                 ":Book=emma\n"
                                 "Emma\n"
                                 "-\n"
                                 "Austen\n"
                                 "-\n"
                                 "a novel\n"
                                 "-\n"
                                 "beyond the type\n");
  EXPECT_EQ(1, Import(ImportMethod::kNatural, path));
  EXPECT_EQ((Rows{{"Title=Emma", "Author=Austen", "Notes=a novel", "Text=beyond the type"}}),
            AllFields());
  EXPECT_EQ("emma", Records().front().RecordName);
}

// ":book" finds the Book type regardless of case. A type with no definition keeps its name, and
// all its values go to Text.
TEST_F(ImportTest, NaturalShortFormRecordsOfAlternatingTypes) {
  const std::string path = Write("alt.txt",
                                 ":book\nDune\n-\nHerbert\n"
                                 ":Person\nAusten\n-\n12\n"
                                 ":Book\nEmma\n"
                                 ":Undefined\nfree text\n-\nmore\n");
  EXPECT_EQ(4, Import(ImportMethod::kNatural, path));
  EXPECT_EQ((Rows{{"Title=Dune", "Author=Herbert"},
                  {"Author=Austen", "Score=12"},
                  {"Title=Emma"},
                  {"Text=free text", "Text=more"}}),
            AllFields());
  const std::vector<storage::StoredRecord> records = Records();
  EXPECT_EQ("Book", records[0].RecordType);
  EXPECT_EQ("Person", records[1].RecordType);
  EXPECT_EQ("Book", records[2].RecordType);
  EXPECT_EQ("Undefined", records[3].RecordType);
}

// One malformed file: the records expected to be saved before the error and the line the message
// ends with.
struct BadNaturalCase {
  std::string_view Name;
  std::string_view Text;
  long Saved;
  std::string_view Message;
};

// Records saved before the bad line stay, and the shown message names that line.
TEST_F(ImportTest, MalformedNaturalFilesStopAtTheirLine) {
  const BadNaturalCase cases[] = {
      {"no record line", "just text\nmore\n", 0, "line 1."},
      {"record line without a type", ": \n-Title\nx\n", 0, "line 1."},
      {"bare colon after a record", ":Book\n-Title\nkept\n:\n-Title\nlost\n", 1, "line 4."},
      {"bare dash after a record", ":Book\n-Title\nkept\n:Book\n-\nlost\n", 1, "line 5."},
  };
  for (const BadNaturalCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = Write("bad.txt", c.Text);
    const std::size_t before = Records().size();
    EXPECT_EQ(c.Saved, Import(ImportMethod::kNatural, path));
    EXPECT_EQ(before + static_cast<std::size_t>(c.Saved), Records().size());
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(
        "There is an error in the Natural format file '" + path + "' at " + std::string(c.Message),
        Shown().back());
  }
}

TEST_F(ImportTest, NaturalFieldPastTheMaximumLengthEndsTheImportAfterItsRecord) {
  std::string text = ":Book\n-Memo\n";
  const std::string long_line(10000, 'x');
  for (int i = 0; i < 3; ++i) text += long_line + "\n";
  text += ":Book\n-Title\nnever read\n";
  EXPECT_EQ(1, Import(ImportMethod::kNatural, Write("long.txt", text)));
  const std::vector<storage::StoredRecord> records = Records();
  ASSERT_EQ(1u, records.size());
  EXPECT_EQ(20002u, records[0].Fields[0].Text.size());
  EXPECT_LE(records[0].Fields[0].Text.size(), DataTypeByName("Notepad").MaxLength);
  // What did not fit, and the records after it, are not lost without a word.
  EXPECT_FALSE(Succeeded());
  const std::string path = Dir.File("long.txt");
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ(app::FormatMessage(kMsgTextsCut, {1L, "'" + path + "' line 5"}), Shown()[0]);
  EXPECT_TRUE(Logged("'" + path + "' line 5: text cut to its field's maximum length"));
  definitions_testing::ShownTexts().clear();
}

// 161 "-Title" fields in one record means that nothing is saved and the too-many-fields message is
// shown.
TEST_F(ImportTest, NaturalRecordWithMoreThan160FieldsShows314) {
  std::string text = ":Book\n";
  for (int i = 0; i < 161; ++i) text += "-Title\nt\n";
  EXPECT_EQ(0, Import(ImportMethod::kNatural, Write("many.txt", text)));
  EXPECT_FALSE(Succeeded());
  ASSERT_FALSE(Shown().empty());
  EXPECT_EQ(app::FormatMessage(kMsgTooManyFields, {}), Shown().back());
}

// Each line is scrambled on its own and then ended with CRLF; kImportScrambled makes the import
// scramble each line again to read it.
TEST_F(ImportTest, ScrambledNaturalFilesAreUnscrambled) {
  std::string text;
  for (std::string line : {":Book", "-Title", "Secret title"}) {
    NaturalScramble(&line);
    text += line + "\r\n";
  }
  EXPECT_EQ(1, Import(ImportMethod::kNatural, Write("x.txt", text), "", kImportScrambled));
  EXPECT_EQ((Rows{{"Title=Secret title"}}), AllFields());
}

// "Hello, World! " is 14 characters long, so index 14 is the 0x01 byte, which scrambling leaves as
// it is. Two equal letters come out different: 'A' is XORed with 0x16 at the first position and
// with 0x19 at the second.
TEST(ImportConvert, ScramblingIsItsOwnInverse) {
  std::string text = "Hello, World! \x01 caf\xE9\r\nnext \x1A line";
  const std::string original = text;
  NaturalScramble(&text);
  EXPECT_NE(original, text);
  EXPECT_EQ('\x01', text[14]);  // control bytes stay
  NaturalScramble(&text);
  EXPECT_EQ(original, text);
  std::string one = "AA";
  NaturalScramble(&one);
  EXPECT_EQ(std::string({static_cast<char>('A' ^ 0x16), static_cast<char>('A' ^ 0x19)}), one);
}

// Bytes with no counterpart become 0x95 when converting from Mac, and '?' when converting to Mac.
TEST(ImportConvert, CharacterTables) {
  struct Case {
    std::string_view Name;
    void (*Convert)(std::string*);
    std::string_view In;
    std::string_view Out;
  };
  const Case cases[] = {
      {"mac ascii stays", MacToWindows, "plain", "plain"},
      {"mac accents", MacToWindows, "\x80\x8E\xD2\xD3", "\xC4\xE9\x93\x94"},
      {"mac unrepresentable", MacToWindows, "\xA5\xF0", "\x95\x95"},
      {"windows to mac", WindowsToMac, "\xC4\xE9\x80", "\x80\x8E?"},
      {"dos", DosToWindows, "\x82\x84", "\xE9\xE4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string text(c.In);
    c.Convert(&text);
    EXPECT_EQ(c.Out, text);
  }
}

struct FinishCase {
  std::string_view Name;
  std::uint32_t Flags;
  std::string_view Ignore;
  std::string_view Notes;  // the Notes value of a tab separated line, escapes decoded
  std::string_view Stored;
};

// The Notes value is quoted in a tab-separated line, and its escapes are decimal: \130 is byte
// 0x82, which DOS conversion turns into 0xE9. Leading and trailing stripping apply to each line,
// and \160 counts as trailing blank. kImportJoinLines turns a single "\r\n" into a space and keeps
// a double one. When both code-page flags are set, the DOS conversion is applied.
TEST_F(ImportTest, FinishingCleansFieldsInOrder) {
  const FinishCase cases[] = {
      {"nothing", 0, "", "  a \\r\\n  b  ", "  a \r\n  b  "},
      {"leading", kImportStripLeading, "", "  a \\r\\n\\t b  ", "a \r\nb  "},
      {"trailing", kImportStripTrailing, "", "  a \\r\\n  b \\160", "  a\r\n  b"},
      {"ignored characters", 0, "*\\t", "a*b\\tc", "abc"},
      {"dos", kImportDosToWindows, "", "caf\\130", "caf\xE9"},
      {"mac", kImportMacToWindows, "", "caf\\142", "caf\xE9"},
      {"dos wins over mac", kImportDosToWindows | kImportMacToWindows, "", "\\130", "\xE9"},
      {"single breaks joined", kImportJoinLines, "", "a\\r\\nb\\r\\n\\r\\nc", "a b\r\n\r\nc"},
  };
  for (const FinishCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = Write("f.txt", "t\tauthor\t\"" + std::string(c.Notes) + "\"\n");
    ASSERT_EQ(1, Import(ImportMethod::kTabSeparated, path, "Book", c.Flags, c.Ignore));
    const storage::StoredRecord record = Records().back();
    ASSERT_EQ(3u, record.Fields.size());
    EXPECT_EQ(c.Stored, record.Fields[2].Text);
  }
}

// "--" and the empty field have no word, so they are dropped. The second line keeps no field at
// all, so it is ignored as an empty record.
TEST_F(ImportTest, IgnoringBlankFieldsDropsFieldsWithoutWords) {
  const std::string path = Write("b.csv", "Dune,--,\n...,!!,?\n");
  EXPECT_EQ(1, Import(ImportMethod::kCommaSeparated, path, "Book", kImportIgnoreBlankFields));
  EXPECT_EQ((Rows{{"Title=Dune"}}), AllFields());
  EXPECT_TRUE(Logged("Ignoring empty record"));
  EXPECT_TRUE(Logged("imported with 1 fields"));
}

}  // namespace
}  // namespace definitions
