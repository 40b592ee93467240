// Print format files: the written form reads back and writes the same bytes; the reader takes
// hand-written files and skips what it does not know.
#include "definitions/print_format_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace definitions {
namespace {

// Eighteen page lines, empty where the setting is off or empty.
constexpr std::string_view kPlainPage =
    "\r\n BottomMargin=10\r\n\r\n Columns=1\r\n Font=\"Courier\"\r\n\r\n\r\n\r\n\r\n\r\n"
    " LeftMargin=10\r\n\r\n\r\n\r\n Rows=1\r\n\r\n TopMargin=10\r\n\r\n";

// All eighteen page keys in the written order, which is alphabetical, each one set. kPlainPage
// keeps the same order with an empty line for each key that is off.
constexpr std::string_view kFullPage =
    " Bold\r\n BottomMargin=15\r\n Color=255\r\n Columns=3\r\n Font=\"Times New Roman\"\r\n"
    " Footer=\"Page {@Page}\"\r\n Header=\"Books\"\r\n Italic\r\n LeftFooter=\"{@Date}\"\r\n"
    " LeftHeader=\"left\"\r\n LeftMargin=12\r\n Points=11\r\n RightFooter=\"r f\"\r\n"
    " RightHeader=\"{@Database}\"\r\n Rows=2\r\n StrikeOut\r\n TopMargin=20\r\n Underline\r\n";

// Bytes is a whole file in the written form; parsing it and encoding the result must give exactly
// these bytes back.
struct RoundTripCase {
  const char* Name;
  std::string Bytes;
};

std::string Page(std::string_view page, std::string_view sections) {
  return std::string(page) + std::string(sections);
}

// Element lines are the text, a tab, X Y width height in mm, then attributes in alphabetical
// order; section lines start with ':'. A leading space keeps a text starting with ':' from opening
// a section, quotes keep a tab inside a text, inner quotes stay as they stand, and a centred
// element is written with both Center and Centre.
const RoundTripCase kRoundTrips[] = {
    {"new format, no sections", Page(kPlainPage, "")},
    {"every page setting", Page(kFullPage, "")},
    {"one section, literal and field", Page(kPlainPage,
                                            ":Book\t60 40 5 3\r\n"
                                            "Title:\t0 0 20 5 Left\r\n"
                                            "{Title}\t20 0 40 5 Bold Left Points=12\r\n")},
    {"section flags and every element attribute",
     Page(kFullPage,
          ":Book\t60 40 0 0 Border NewPage\r\n"
          "\"{@Count} of many\"\t0 0 20 5 Bold Border Center Centre Color=16711680 "
          "Font=\"Courier New\" Italic Points=9 StrikeOut Underline\r\n"
          "{Author[2]}\t0 5 60 5 Right\r\n"
          " :colon\t0 10 10 5 Left\r\n"
          " \":colon and space\"\t0 15 10 5 Left\r\n"
          "\"tab\there\"\t0 20 10 5 Left\r\n"
          "\t0 25 10 5 Left\r\n"
          ":Letter\t-5 0 100 100\r\n"
          "\"say \"hi\" now\"\t-1 -2 3 4 Left\r\n")},
    {"code-page text", Page(kPlainPage, ":Book\t1 1 0 0\r\ncaf\xE9\t0 0 1 1 Left\r\n")},
};

TEST(PrintFormatFile, WrittenFormReadsBackToTheSameBytes) {
  for (const RoundTripCase& c : kRoundTrips) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Bytes, EncodePrintFormat(ParsePrintFormat(c.Bytes)));
  }
}

// The sample format in the source tree must already be byte for byte what EncodePrintFormat writes
// for it.
TEST(PrintFormatFile, TheSampleFormatIsInTheWrittenForm) {
  PrintFormat format;
  const std::string path = std::string(ORVALION_SOURCE_DIR) + "/sample/books.prn";
  ASSERT_TRUE(ReadPrintFormatFile(path, &format));
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), EncodePrintFormat(format));
}

// kRoundTrips[4] holds the single byte 0xE9. On disk it is written as the UTF-8 pair C3 A9, and
// reading the file converts it back, so the encoded text matches the in-memory original.
TEST(PrintFormatFile, FileRoundTripIsUtf8OnDisk) {
  testing_support::TempDir dir;
  const PrintFormat format = ParsePrintFormat(kRoundTrips[4].Bytes);
  ASSERT_TRUE(WritePrintFormatFile(dir.File("f.prn"), format));
  std::ifstream in(dir.File("f.prn"), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  EXPECT_NE(std::string::npos, bytes.str().find("caf\xC3\xA9\t"));
  PrintFormat read;
  ASSERT_TRUE(ReadPrintFormatFile(dir.File("f.prn"), &read));
  EXPECT_EQ(kRoundTrips[4].Bytes, EncodePrintFormat(read));
}

TEST(PrintFormatFile, ReadsWhatItMeans) {
  // kRoundTrips[3] has the full page settings plus a Book section and a Letter section.
  const PrintFormat format = ParsePrintFormat(kRoundTrips[3].Bytes);
  EXPECT_EQ(2, format.Page.Rows);
  EXPECT_EQ(3, format.Page.Columns);
  EXPECT_EQ(12, format.Page.LeftMargin);
  EXPECT_EQ(20, format.Page.TopMargin);
  EXPECT_EQ(15, format.Page.BottomMargin);
  EXPECT_EQ("left", format.Page.Header[kPrintLeft]);
  EXPECT_EQ("Books", format.Page.Header[kPrintCentre]);
  EXPECT_EQ("{@Database}", format.Page.Header[kPrintRight]);
  EXPECT_EQ("Page {@Page}", format.Page.Footer[kPrintCentre]);
  EXPECT_EQ("Times New Roman", format.Page.Font.Face);
  EXPECT_EQ(255u, format.Page.Font.Color);
  ASSERT_EQ(2u, format.Sections.size());
  const PrintSection& book = format.Sections[0];
  EXPECT_EQ("Book", book.RecordType);
  EXPECT_TRUE(book.Border);
  EXPECT_TRUE(book.NewPage);
  ASSERT_EQ(6u, book.Elements.size());
  EXPECT_EQ("{@Count} of many", book.Elements[0].Text);
  EXPECT_EQ(PrintAlign::kCentre, book.Elements[0].Align);
  EXPECT_EQ("Courier New", book.Elements[0].Font.Face);
  // Color=16711680 in the file is 0xFF0000.
  EXPECT_EQ(0xFF0000u, book.Elements[0].Font.Color);
  EXPECT_EQ(PrintAlign::kRight, book.Elements[1].Align);
  EXPECT_EQ(":colon", book.Elements[2].Text);
  EXPECT_EQ(":colon and space", book.Elements[3].Text);
  EXPECT_EQ("tab\there", book.Elements[4].Text);
  EXPECT_EQ("", book.Elements[5].Text);
  // Quotes inside a quoted text are kept, and negative coordinates are read as they stand.
  EXPECT_EQ("say \"hi\" now", format.Sections[1].Elements[0].Text);
  EXPECT_EQ(-1, format.Sections[1].Elements[0].X);
  // The record-type lookup ignores case and returns null for a type without a section.
  EXPECT_EQ(FindPrintSection(format, "LETTER"), &format.Sections[1]);
  EXPECT_EQ(nullptr, FindPrintSection(format, "Memo"));
}

TEST(PrintFormatFile, HandWrittenFilesAreRead) {
  // Keys may be separated from values by a space and written in any case. Unknown keys and
  // attributes are skipped, a section line may use spaces and leave out the gaps, and lines
  // without a tab and empty lines are dropped.
  const PrintFormat format = ParsePrintFormat(
      "rows 4\ncolumns=2\nNoSuchKey=5\nheader \"A title that is longer than thirty-nine "
      "characters\"\n"
      ":Card 50 30\n"
      "{Title}\t1 2 3 4 centre Glitter points 14\n"
      "a line without a tab\n"
      "\n"
      "{Name}\t0 0 10 10 Left Right\n"
      ":Empty\t10 10 0 0\n");
  EXPECT_EQ(4, format.Page.Rows);
  EXPECT_EQ(2, format.Page.Columns);
  EXPECT_EQ(10, format.Page.TopMargin);  // unset keys keep the editor's defaults
  EXPECT_EQ("", format.Page.Font.Face);
  // The header is cut to its first 39 characters.
  EXPECT_EQ("A title that is longer than thirty-nine", format.Page.Header[kPrintCentre]);
  ASSERT_EQ(2u, format.Sections.size());
  EXPECT_EQ("Card", format.Sections[0].RecordType);
  EXPECT_EQ(50, format.Sections[0].CellWidth);
  EXPECT_EQ(30, format.Sections[0].CellHeight);
  ASSERT_EQ(2u, format.Sections[0].Elements.size());
  EXPECT_EQ(PrintAlign::kCentre, format.Sections[0].Elements[0].Align);
  EXPECT_EQ(14, format.Sections[0].Elements[0].Font.Points);
  EXPECT_EQ(PrintAlign::kRight, format.Sections[0].Elements[1].Align);  // the last one holds
  // A section without elements is read but not written.
  EXPECT_TRUE(format.Sections[1].Elements.empty());
  EXPECT_EQ(std::string::npos, EncodePrintFormat(format).find(":Empty"));
  // A centred element written and read again stays centred.
  const PrintFormat again = ParsePrintFormat(EncodePrintFormat(format));
  EXPECT_EQ(PrintAlign::kCentre, again.Sections[0].Elements[0].Align);
}

TEST(PrintFormatFile, LongTextsAreCut) {
  // 200 characters exceed both limits, so the element text and the font face are each cut to their
  // maximum.
  const std::string text(200, 'x');
  const PrintFormat format =
      ParsePrintFormat(":Book\t1 1 0 0\r\n" + text + "\t0 0 1 1 Font=\"" + text + "\"\r\n");
  ASSERT_EQ(1u, format.Sections.size());
  EXPECT_EQ(kMaxPrintElementText, format.Sections[0].Elements[0].Text.size());
  EXPECT_EQ(kMaxPrintFontFace, format.Sections[0].Elements[0].Font.Face.size());
}

TEST(PrintFormatFile, FailuresLeaveTheFormatAlone) {
  testing_support::TempDir dir;
  PrintFormat format = NewPrintFormat();
  // Rows is set to 7 so the check below can show that the failed read changed nothing.
  format.Page.Rows = 7;
  EXPECT_FALSE(ReadPrintFormatFile(dir.File("missing.prn"), &format));
  EXPECT_EQ(7, format.Page.Rows);
  // Writing into a folder that does not exist reports failure.
  EXPECT_FALSE(WritePrintFormatFile(dir.File("no/such/dir/f.prn"), format));
}

}  // namespace
}  // namespace definitions
