// Export format files and the text steps of the writers: parsing and writing format files,
// placeholders, escape sequences, line filling and blank-line removal.
#include "definitions/export_format.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/messages.h"
#include "definition_test_support.h"
#include "definitions/export_writers.h"
#include "definitions/field_type.h"
#include "definitions/import_convert.h"
#include "definitions/import_engine.h"

namespace definitions {
namespace {

using definitions_testing::DefinitionFilesTest;

// Builds the record that every placeholder case reads. It has two Author fields so an index can
// pick the second, a 0x0E byte inside the first author that expansion drops, and an accented Note
// for the upper-case case.
ExportRecord Book() {
  ExportRecord record;
  record.Type = "Book";
  for (auto [name, text] : {std::pair<std::string_view, std::string_view>{"Title", "Dune"},
                            {"Author", "Frank \x0EHerbert"},
                            {"Author", "Brian"},
                            {"Note", "caf\xE9"}}) {
    // Each field's code comes from FieldTypeCode of its name, so a record built here carries the
    // same codes as fields typed from those names.
    record.Fields.push_back({FieldTypeCode(name), std::string(name), std::string(text)});
  }
  return record;
}

TEST(ExpandFormatText, Placeholders) {
  struct Case {
    std::string_view Format;
    std::string_view Expected;
  };
  // An upper-case placeholder name upper-cases the value, and any other spelling leaves it as
  // stored. Indexes count from 1, so 0 and any index past the last occurrence give empty. In the
  // escapes, \65 is the decimal code of 'A' and \s is a space.
  const Case cases[] = {
      {"{Title}", "Dune"},
      {"{TITLE}", "DUNE"},
      {"{title}", "Dune"},
      {"{Author}", "Frank Herbert"},  // 0x0E removed
      {"{Author[2]}", "Brian"},
      {"{AUTHOR[2]}", "BRIAN"},
      {"{Author[3]}", ""},
      {"{Author[0]}", ""},
      {"{NOTE}", "CAF\xC9"},  // the upper-case table knows accented letters
      {"{Missing}", ""},
      {"{Title FROM Parent}", ""},
      {"{@Recno}", ""},
      {"{Title", "Dune"},  // an unclosed placeholder runs to the end
      {"a\\{Title}b", "a{Title}b"},
      {"\\t\\65\\s\\\\\\r\\n", "\tA \\\r\n"},
      {"x\\", "x\\"},  // a final backslash is kept, as import keeps it
  };
  const ExportRecord record = Book();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Format);
    // This call is given no relatives, which is why the FROM case above comes out empty.
    EXPECT_EQ(c.Expected, ExpandFormatText(c.Format, record));
  }
}

// Relatives are handed in by the caller (the export engine finds them from the kin lists).
TEST(ExpandFormatText, PlaceholdersGatheringFromKin) {
  // Builds a relative with a Title, plus an Author only when one is given, so one parent lacks
  // that field.
  const auto relative = [](std::string_view title, std::string_view author) {
    ExportRecord r;
    r.Type = "Book";
    r.Fields.push_back({FieldTypeCode("Title"), "Title", std::string(title)});
    if (!author.empty())
      r.Fields.push_back({FieldTypeCode("Author"), "Author", std::string(author)});
    return r;
  };
  const std::vector<ExportRecord> parents = {relative("Dune", "Frank"), relative("Emma", "")};
  const std::vector<ExportRecord> children = {relative("Fire\x0E", "Ann")};
  // The lambda ignores the record it is asked about and answers by direction only: parents when
  // the flag is true, children otherwise.
  const KinRecords kin = [&](const ExportRecord&, bool want_parents) {
    return want_parents ? parents : children;
  };
  struct Case {
    std::string_view Format;
    std::string_view Expected;
  };
  // Values from several relatives are joined by CRLF unless a DELIMITER is given, in double
  // quotes, single quotes or bare, with escapes allowed. A relative missing the field still takes
  // its slot, so {Title[2] FROM Parents} over two parents gives empty, CRLF, empty. Singular,
  // plural and any letter case name the relation, an unknown relation gives empty, and the 0x0E in
  // the child's title is dropped.
  const Case cases[] = {
      {"{Title FROM Parent}", "Dune\r\nEmma"},
      {"{Title FROM Parents}", "Dune\r\nEmma"},
      {"{Title from children}", "Fire"},
      {"{Title FROM Child}", "Fire"},
      {"{TITLE FROM PARENTS}", "DUNE\r\nEMMA"},
      {"{Author FROM Parents}", "Frank\r\n"},  // a relative without the field gives nothing
      {"{Title FROM Parents DELIMITER \", \"}", "Dune, Emma"},
      {"{Title FROM Parents DELIMITER '\\t'}", "Dune\tEmma"},
      {"{Title FROM Parents DELIMITER /}", "Dune/Emma"},
      {"{Title FROM Parents DELIMITER \"123456789\"}", "Dune12345678Emma"},  // 8 at most
      {"{Title[2] FROM Parents}", "\r\n"},
      {"{Title FROM Cousins}", ""},
  };
  const ExportRecord record = Book();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Format);
    EXPECT_EQ(c.Expected, ExpandFormatText(c.Format, record, kin));
  }
  // A record without relatives gives an empty value.
  EXPECT_EQ("", ExpandFormatText("{Title FROM Parent}", record, [](const ExportRecord&, bool) {
              return std::vector<ExportRecord>{};
            }));
}

TEST(FillLines, MarginAndWidth) {
  struct Case {
    std::string_view Text;
    std::uint32_t Margin, Width;
    std::string_view Expected;
  };
  // A line breaks after a space or a hyphen, and the space stays at the end of the line before the
  // inserted CRLF; with width 7, "aaa bbb ccc" becomes "aaa bbb " and "ccc". Width 0 turns
  // wrapping off, the margin goes before every line, including lines made by wrapping, and a word
  // exactly as wide as the limit needs no break.
  const Case cases[] = {
      {"one two", 3, 0, "   one two"},
      {"a\r\nb\nc", 1, 0, " a\r\n b\n c"},
      {"aaa bbb ccc", 0, 7, "aaa bbb \r\nccc"},
      {"aaa bbb ccc", 2, 8, "  aaa bbb \r\n  ccc"},
      {"well-known fact", 0, 6, "well-\r\nknown \r\nfact"},
      // A word longer than the width stands whole on its own line.
      {"tiny abcdefghijklmnopqrstuvwxyz1234 end", 0, 20,
       "tiny \r\nabcdefghijklmnopqrstuvwxyz1234 \r\nend"},
      {"  lead word", 0, 6, "  lead \r\nword"},
      {"exact", 0, 5, "exact"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(c.Expected, FillLines(c.Text, c.Margin, c.Width));
  }
}

TEST(RemoveBlankLines, Cases) {
  struct Case {
    std::string_view Text, Expected;
  };
  // A line of only spaces and tabs is removed together with its ending, and so is a final blank
  // line without one. The third case shows that a bare CR ends a line: "b\r" stays and the empty
  // CRLF line after it goes.
  const Case cases[] = {
      {"a\r\n\r\nb", "a\r\nb"},
      {" \t\r\na\r\n   ", "a\r\n"},
      {"a\n\nb\r\r\n", "a\nb\r"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(c.Expected, RemoveBlankLines(c.Text));
  }
}

TEST(NaturalScramble, KnownBytesAndLineResets) {
  // The literal is split after \x1A because a hex escape takes every hex digit that follows, and
  // "\x1AA" would be read as one escape.
  std::string text =
      "AA\r\nA\x1A"
      "A\x05";
  // The expectations show CR, LF, 0x1A and 0x05 passing through unchanged, while the A after 0x1A
  // comes out as 0x57, as the first byte of a line does.
  NaturalScramble(&text);
  // 'A' (0x41): low bits 0x01 ^ 0x16 = 0x17, then ^ 0x19 = 0x18; each line restarts.
  EXPECT_EQ(std::string("\x57\x58\r\n\x57\x1A\x57\x05"), text);
  // Scrambling twice gives back the original bytes, so the same call both hides and restores the
  // text.
  NaturalScramble(&text);
  EXPECT_EQ(std::string("AA\r\nA\x1A"
                        "A\x05"),
            text);
}

// Every value comes back from the import's reading of a separated line as it was written.
TEST(SeparatedRecordText, ReadsBackThroughTheImport) {
  // The texts cover everything a writer must protect: both separators, quotes at the start and
  // inside, backslashes including a final one, CRLF, a bare LF, a tab and an empty value.
  const std::vector<std::string> texts = {
      "plain",
      "",
      "a,b",
      "say \"hi\"",
      "\"leading quote",
      "back\\slash, comma",
      "two\r\nlines",
      "lone\nfeed",
      "tab\there",
      "end\\",
  };
  for (char separator : {',', '\t'}) {
    SCOPED_TRACE(static_cast<int>(separator));
    ExportRecord record;
    for (const std::string& text : texts) record.Fields.push_back({0, "Text", text});
    // The writer ends the line with CRLF, and that ending is cut off before splitting, since the
    // split is given a line without its ending.
    std::string line = SeparatedRecordText(record, separator);
    ASSERT_GE(line.size(), 2u);
    EXPECT_EQ("\r\n", line.substr(line.size() - 2));
    line.resize(line.size() - 2);
    bool unterminated = false;
    EXPECT_EQ(texts, SplitSeparatedLine(line, separator, &unterminated));
    EXPECT_FALSE(unterminated);
  }
}

class ExportFormatFileTest : public DefinitionFilesTest {};

TEST_F(ExportFormatFileTest, ParsesHeaderAndSections) {
  ExportFormat format;
  // Header keys are read in any letter case, with either a space or '=' before the value, and 't'
  // alone is taken as TextWidth. A header line with an unknown key is skipped, and the header ends
  // at the first line that starts with ':'.
  ASSERT_TRUE(ParseExportFormat(
      "leftmargin 300\r\nt=40\r\nignored line\r\n:Book\r\nline one\r\n\r\nline three\r\n"
      ":Paper\n\\:escaped\n",
      &format));
  // 300 is above the allowed left margin, so the parsed value is clamped to kMaxLeftMargin.
  EXPECT_EQ(kMaxLeftMargin, format.LeftMargin);
  EXPECT_EQ(40u, format.TextWidth);
  ASSERT_EQ(2u, format.Sections.size());
  EXPECT_EQ("Book", format.Sections[0].RecordType);
  // The section text keeps its inner blank line but loses the ending of its last line. The Paper
  // section shows that LF-only lines are read too, and that the backslash before ':' stays in the
  // stored text.
  EXPECT_EQ("line one\r\n\r\nline three", format.Sections[0].Text);
  EXPECT_EQ("\\:escaped", format.Sections[1].Text);
  // Section lookup ignores case but needs the whole type name, so "Pape" finds nothing.
  EXPECT_EQ(&format.Sections[1], FindExportSection(format, "PAPER"));
  EXPECT_EQ(nullptr, FindExportSection(format, "Pape"));
}

TEST_F(ExportFormatFileTest, FileWithoutSectionIsRefused) {
  ExportFormat format;
  format.TextWidth = 7;
  // A text with header lines but no ':' section is refused, and the format passed in is left as it
  // was, with TextWidth still 7.
  EXPECT_FALSE(ParseExportFormat("LeftMargin=4\r\nTextWidth=9\r\n", &format));
  EXPECT_EQ(7u, format.TextWidth);
  // Reading a file that fails the same way shows one message naming the file's path.
  const std::string path = Write("empty.exp", "LeftMargin=4\n");
  EXPECT_FALSE(ReadExportFormatFile(path, &format));
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ(app::FormatMessage(kMsgNotExportFormat, {path}), Shown()[0]);
}

TEST_F(ExportFormatFileTest, EditorWritesAndReadsBack) {
  ExportFormat format;
  format.TextWidth = 60;
  format.Sections = {{"Book", "{Title}\r\n:not a section"}, {"Paper", "P\xE9"}};
  // Encoding writes TextWidth but no LeftMargin line for the zero margin. It puts a backslash
  // before a section line that starts with ':', so that line is not read as a new section, and it
  // adds no line ending after the last section.
  const std::string bytes = EncodeExportFormat(format);
  EXPECT_EQ("TextWidth=60\r\n:Book\r\n{Title}\r\n\\:not a section\r\n:Paper\r\nP\xE9", bytes);
  const std::string path = Dir.File("out.exp");
  ASSERT_TRUE(WriteExportFormatFile(path, format));
  // On disk the accented byte becomes two bytes, and reading the file turns them back into the
  // single byte the sections hold.
  EXPECT_EQ("TextWidth=60\r\n:Book\r\n{Title}\r\n\\:not a section\r\n:Paper\r\nP\xC3\xA9",
            Read(path));

  ExportFormat read;
  ASSERT_TRUE(ReadExportFormatFile(path, &read));
  EXPECT_EQ(0u, read.LeftMargin);
  EXPECT_EQ(60u, read.TextWidth);
  ASSERT_EQ(2u, read.Sections.size());
  EXPECT_EQ("P\xE9", read.Sections[1].Text);
  // The escaped line comes out of an export as the user wrote it.
  EXPECT_EQ("Dune\r\n:not a section", ExpandFormatText(read.Sections[0].Text, Book()));
}

TEST_F(ExportFormatFileTest, EditorOpenJoinsSectionsAndSkipsUndefinedTypes) {
  // The file holds two sections for Book in different letter case and one for a type the editor is
  // not given.
  const std::string path = Write("e.exp", ":Book\na\n:Ghost\ng\n:BOOK\nb\n");
  ExportFormat format;
  // Sections come out in the order of the given type list, and sections of one type are joined
  // with CRLF. A listed type with no section gets an empty one, and the undefined type is dropped
  // with one message naming it and the file.
  ASSERT_TRUE(OpenExportFormatForEditor(path, {"Book", "Paper"}, &format));
  ASSERT_EQ(2u, format.Sections.size());
  EXPECT_EQ("a\r\nb", format.Sections[0].Text);
  EXPECT_EQ("", format.Sections[1].Text);
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ(app::FormatMessage(kMsgFormatTypeUndefined, {"Ghost", path}), Shown()[0]);
}

TEST_F(ExportFormatFileTest, WriteToAMissingDirectoryShows328) {
  const std::string path = Dir.File("no/such.exp");
  // The missing subdirectory means the file cannot be created, so the call returns false and shows
  // the cannot-create message with the path.
  EXPECT_FALSE(WriteExportFormatFile(path, ExportFormat{}));
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ(app::FormatMessage(kMsgFormatCannotCreate, {path}), Shown()[0]);
}

}  // namespace
}  // namespace definitions
