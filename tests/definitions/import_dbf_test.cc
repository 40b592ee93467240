/*
 * Tests the dBASE table import by building .dbf images byte by byte in memory, writing them into
 * the fixture's folder and importing them with ImportMethod::kDbf. The results are read back
 * through the fixture's Records, AllFields, Shown and Logged. MakeTable lays out the header, the
 * column descriptors and the raw rows, and BookRow and Pad build the rows it takes. The tests
 * cover each version byte the engine accepts, deleted rows, the end marker, files cut short,
 * unknown versions, date columns, the three kinds of memo file, and a table written by shapelib's
 * command-line tools.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "definitions/import_engine.h"
#include "import_test_fixture.h"

namespace definitions {
namespace {

using definitions_testing::ImportTest;
using Rows = std::vector<std::vector<std::string>>;

// One column descriptor for MakeTable. Name is copied into the first bytes of the descriptor, and
// Type goes to byte 11. Length goes to byte 12 for version 0x02 and to byte 16 for every other
// version.
struct DbfColumn {
  std::string_view Name;
  char Type;
  std::uint8_t Length;
};

// Writes the low 16 bits of v little-endian at at and at+1, and drops the higher bits; for
// example, 0x0123 becomes the bytes 0x23, 0x01. Both bytes must already exist in *s.
void Put16(std::string* s, std::size_t at, std::uint32_t v) {
  (*s)[at] = static_cast<char>(v & 0xFF);
  (*s)[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// A table of `version` with the columns and rows given; each row begins with its deletion flag
// (' ' or '*') and holds the columns' bytes in order.
std::string MakeTable(std::uint8_t version, const std::vector<DbfColumn>& columns,
                      const std::vector<std::string>& rows) {
  // Only version 0x02 gets the short dBASE II layout; every other version byte gets the 32-byte
  // header.
  const bool dbase2 = version == 0x02;
  // The record length starts at 1 for the deletion-flag byte. For kBookColumns it is 1 + 10 + 10 +
  // 5 = 26, the figure the truncation test counts with.
  std::size_t length = 1;
  for (const DbfColumn& c : columns) length += c.Length;
  std::string out;
  // dBASE II layout: an 8-byte header with a 16-bit record count at byte 1 and the record length
  // at byte 6, then 16-byte descriptors.
  if (dbase2) {
    out.assign(8, '\0');
    out[0] = static_cast<char>(version);
    Put16(&out, 1, static_cast<std::uint32_t>(rows.size()));
    Put16(&out, 6, static_cast<std::uint32_t>(length));
    for (const DbfColumn& c : columns) {
      std::string d(16, '\0');
      d.replace(0, c.Name.size(), c.Name);
      d[11] = c.Type;
      d[12] = static_cast<char>(c.Length);
      out += d;
    }
    // After the 0x0D terminator the header is padded to 521 bytes, so the rows always start at
    // offset 521. Up to 32 columns fit, since 8 + 16 * 32 + 1 = 521.
    out += '\x0D';
    out.resize(521, '\0');
  } else {
    // The record count is 32-bit, written as two 16-bit halves at bytes 4 and 6.
    out.assign(32, '\0');
    out[0] = static_cast<char>(version);
    const auto count = static_cast<std::uint32_t>(rows.size());
    Put16(&out, 4, count & 0xFFFF);
    Put16(&out, 6, count >> 16);
    // The header length is the 32-byte header, 32 bytes per column and the terminator; for
    // kBookColumns that is 32 + 96 + 1 = 129.
    Put16(&out, 8, static_cast<std::uint32_t>(32 + 32 * columns.size() + 1));
    Put16(&out, 10, static_cast<std::uint32_t>(length));
    for (const DbfColumn& c : columns) {
      std::string d(32, '\0');
      d.replace(0, c.Name.size(), c.Name);
      d[11] = c.Type;
      d[16] = static_cast<char>(c.Length);
      out += d;
    }
    out += '\x0D';
  }
  // Rows are appended exactly as given, so a test can place a stray byte such as 0x1A between
  // them.
  for (const std::string& row : rows) out += row;
  return out;
}

// "Dune      " etc.: a value padded to its column.
std::string Pad(std::string_view value, std::size_t width) {
  // resize both pads with spaces and cuts a value longer than width.
  std::string out(value);
  out.resize(width, ' ');
  return out;
}

const std::vector<DbfColumn> kBookColumns = {
    {"TITLE", 'C', 10}, {"AUTHOR", 'C', 10}, {"PAGES", 'N', 5}};

// Each row is 1 + 10 + 10 + 5 = 26 bytes, matching kBookColumns, with PAGES always "123  ".
std::string BookRow(char flag, std::string_view title, std::string_view author) {
  return std::string(1, flag) + Pad(title, 10) + Pad(author, 10) + Pad("123", 5);
}

TEST_F(ImportTest, DbfTablesOfEveryVersionImportTheirNamedColumns) {
  for (const int version : {0x02, 0x03, 0x83, 0x8B, 0xF5}) {
    SCOPED_TRACE(version);
    const std::string path =
        Write("t.dbf", MakeTable(static_cast<std::uint8_t>(version), kBookColumns,
                                 {BookRow(' ', "Dune", "Herbert"), BookRow('*', "Gone", "Deleted"),
                                  BookRow(' ', "Emma", "Austen  ")}));
    (void)Write("t.dbt", std::string(512, '\0'));
    (void)Write("t.fpt", std::string(512, '\0'));
    // The loop imports into one database, so only the rows added by this iteration are compared.
    const std::size_t before = Records().size();
    EXPECT_EQ(2, Import(ImportMethod::kDbf, path, "Book"));
    const Rows rows = AllFields();
    ASSERT_EQ(before + 2, rows.size());
    EXPECT_EQ((std::vector<std::string>{"Title=Dune", "Author=Herbert", "Notes="}), rows[before]);
    EXPECT_EQ((std::vector<std::string>{"Title=Emma", "Author=Austen", "Notes="}),
              rows[before + 1]);
  }
}

// The 0x1A byte before the second row stops the import after the first row, even though the header
// counts two.
TEST_F(ImportTest, DbfEndMarkerTruncationAndUnknownVersions) {
  std::string table =
      MakeTable(0x03, kBookColumns, {BookRow(' ', "One", "A"), "\x1A" + BookRow(' ', "Two", "B")});
  EXPECT_EQ(1, Import(ImportMethod::kDbf, Write("end.dbf", table), "Book"));

  // The header promises three records; the file ends inside the second.
  table = MakeTable(0x03, kBookColumns,
                    {BookRow(' ', "Kept", "A"), BookRow(' ', "Cut", "B"), BookRow(' ', "X", "C")});
  // 129 header bytes + 3 * 26 row bytes = 207. Resizing to 207 - 52 + 5 = 160 keeps the first row
  // whole and 5 bytes of the second.
  table.resize(table.size() - 2 * 26 + 5);
  EXPECT_EQ(1, Import(ImportMethod::kDbf, Write("cut.dbf", table), "Book"));
  EXPECT_TRUE(Logged("Extended Message 4303, 1."));
  EXPECT_EQ("Title=Kept", AllFields().back().front());

  // 0x30 is not among the version bytes the engine accepts, so the file is refused with a message;
  // an empty file fails as well.
  const std::string odd = Write("odd.dbf", std::string("\x30") + std::string(100, '\0'));
  EXPECT_EQ(0, Import(ImportMethod::kDbf, odd, "Book"));
  EXPECT_FALSE(Succeeded());
  ASSERT_FALSE(Shown().empty());
  EXPECT_EQ("'" + odd + "' is not a dBASE file.", Shown().back());
  EXPECT_EQ(0, Import(ImportMethod::kDbf, Write("empty.dbf", ""), "Book"));
  EXPECT_FALSE(Succeeded());
}

// A 'D' column holds YYYYMMDD text: "17751216" is stored as "12/16/1775", and "00000000" is stored
// empty. Score has no column, so it comes in empty.
TEST_F(ImportTest, DbfDatesAreWrittenInTheCurrentDateFormat) {
  const std::vector<DbfColumn> columns = {{"AUTHOR", 'C', 8}, {"BORN", 'D', 8}};
  const std::string path =
      Write("p.dbf", MakeTable(0x03, columns, {" Austen  17751216", " Nobody  00000000"}));
  EXPECT_EQ(2, Import(ImportMethod::kDbf, path, "Person"));
  EXPECT_EQ(
      (Rows{{"Author=Austen", "Score=", "Born=12/16/1775"}, {"Author=Nobody", "Score=", "Born="}}),
      AllFields());
}

// A block of a .dbt memo file: the content is padded with zeros to 512 bytes, or cut if it is
// longer.
std::string Block(std::string_view content) {
  std::string b(content);
  b.resize(512, '\0');
  return b;
}

struct MemoCase {
  std::string_view Name;
  std::uint8_t Version;
  std::string_view Extension;
  std::string Memo;  // the whole memo file; the text is in block 1
};

// The FoxPro memo file is a 64-byte header, whose byte 7 sets the block size, and then block 1.
// Block 1's 8-byte head gives type 1 and the big-endian length 10, which is exactly
// "fpt\x8Dmemo!!". The dBASE III text ends at the first 0x1A, so "trailing" is left out. The dBASE
// IV block head carries the little-endian length 0x12 = 18, which is 8 head bytes + 10 text bytes,
// so "rest" is left out.
TEST_F(ImportTest, DbfMemoFilesOfEachKind) {
  std::string fpt_head(512, '\0');
  fpt_head[7] = '\x40';  // block size 64
  std::string fpt_block = std::string("\0\0\0\x01\0\0\0\x0A", 8) + "fpt\x8Dmemo!!";
  fpt_block.resize(64, '\0');
  const MemoCase cases[] = {
      {"dbase III", 0x83, "dbt", Block("") + Block("dbt\x8Dmemo!!\x1A\x1Atrailing")},
      {"dbase IV", 0x8B, "dbt",
       Block("") + Block(std::string("\xFF\xFF\x08\0\x12\0\0\0", 8) + "dbt\x8Dmemo!!rest")},
      {"foxpro", 0xF5, "fpt", fpt_head.substr(0, 64) + fpt_block},
  };
  // Each row is the flag, a 6-byte TITLE and a 10-byte NOTES that holds a block number as text.
  // Block 1 has the memo, 0 means no memo, and 99999999 lies past the end of each memo file; the
  // last two both give an empty Notes.
  const std::vector<DbfColumn> columns = {{"TITLE", 'C', 6}, {"NOTES", 'M', 10}};
  for (const MemoCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path =
        Write("m.dbf", MakeTable(c.Version, columns,
                                 {" Memo1          1", " None           0", " Far     99999999"}));
    (void)Write(std::string("m.") + std::string(c.Extension), c.Memo);
    const std::size_t before = Records().size();
    EXPECT_EQ(3, Import(ImportMethod::kDbf, path, "Book"));
    const Rows rows = AllFields();
    ASSERT_EQ(before + 3, rows.size());
    // In every kind of memo, the 0x8D byte comes out as a carriage return.
    const std::string expected = std::string(c.Name == "foxpro" ? "fpt" : "dbt") + "\rmemo!!";
    EXPECT_EQ("Notes=" + expected, rows[before][2]);
    EXPECT_EQ("Notes=", rows[before + 1][2]);
    EXPECT_EQ("Notes=", rows[before + 2][2]);
  }
  // A memo file that cannot be opened is reported; the columns of the table still come in.
  const std::string path = Write("nomemo.dbf", MakeTable(0x83, columns, {" Alone          1"}));
  EXPECT_EQ(1, Import(ImportMethod::kDbf, path, "Book"));
  EXPECT_EQ("Cannot open '" + Dir.File("nomemo.dbt") + "'.", Shown().back());
}

// Skips unless both shapelib tools can be found by the shell. The table has Title, Author and
// Score columns; the Person type has no Title field, so the expected rows hold only Author, Score
// and Born.
TEST_F(ImportTest, DbfWrittenByShapelib) {
  if (std::system("command -v dbfcreate >/dev/null 2>&1 && command -v dbfadd >/dev/null 2>&1") !=
      0) {
    GTEST_SKIP() << "dbfcreate and dbfadd (shapelib) are not installed";
  }
  const std::string path = Dir.File("shp.dbf");
  const std::string commands = "dbfcreate '" + path + "' -s Title 20 -s Author 15 -n Score 5 0" +
                               " && dbfadd '" + path + "' 'The Hobbit' Tolkien 42" +
                               " && dbfadd '" + path + "' Emma Austen 7";
  ASSERT_EQ(0, std::system((commands + " >/dev/null 2>&1").c_str()));
  EXPECT_EQ(2, Import(ImportMethod::kDbf, path, "Person"));
  EXPECT_EQ((Rows{{"Author=Tolkien", "Score=42", "Born="}, {"Author=Austen", "Score=7", "Born="}}),
            AllFields());
}

}  // namespace
}  // namespace definitions
