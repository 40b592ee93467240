// Print runs over a small database into real PDF files, read back with pdftotext: every field in
// its cell, headers and footers substituted, pages as the grid says, what is chosen, copies,
// stopping, and the failures with their messages and no file left behind.
#include <cairo.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings.h"
#include "definition_test_support.h"
#include "definitions/data_type.h"
#include "definitions/definition_set.h"
#include "definitions/field_type.h"
#include "definitions/print_pdf.h"
#include "definitions/print_run.h"
#include "search/hit_list.h"
#include "storage/database.h"
#include "storage/database_open.h"
#include "storage/offset_table.h"
#include "storage/record_blocks.h"
#include "storage/record_codec.h"

namespace definitions {
namespace {

using definitions_testing::DefinitionFilesTest;

// A 2 by 3 grid of 60 by 40 mm cells with 5 and 3 mm gaps, margins 10, 20 and 15 mm.
constexpr std::string_view kGridFormat =
    " Columns=3\r\n Rows=2\r\n LeftMargin=10\r\n TopMargin=20\r\n BottomMargin=15\r\n"
    " LeftHeader=\"Catalogue\"\r\n Header=\"Page {@Page}\"\r\n RightFooter=\"{@Count} so far\"\r\n"
    ":Book\t60 40 5 3 Border\r\n"
    "{Title}\t2 2 56 8 Left\r\n"
    "{Author}\t2 12 56 8 Right\r\n"
    "{@Count}\t2 30 30 8 Left\r\n"
    "\"No. {@Count}\"\t30 30 30 8 Left\r\n"
    "{Missing}\t2 20 56 8 Border Left\r\n";

// What pdftotext reads from a PDF, or from one rectangle (tenths of a millimetre) of one page.
std::string PdfText(const std::string& path, int page = 0, const PrintRect* box = nullptr) {
  // -layout keeps each text at its place on the page, so a cell's fields come out on separate
  // lines and each field ends with a newline the tests can look for.
  std::string command = "pdftotext -layout";
  // Zero means the whole document; otherwise -f and -l both name the one page, so pages here count
  // from 1.
  if (page > 0) command += " -f " + std::to_string(page) + " -l " + std::to_string(page);
  if (box != nullptr) {
    // The box is in tenths of a millimetre, and pdftotext crops in pixels at its default 72 per
    // inch, so tenths × 72 / 254 gives points. The division truncates: 100 tenths (10 mm) becomes
    // 28, not 28.3.
    const auto points = [](std::int32_t tenths) { return std::to_string(tenths * 72 / 254); };
    command += " -x " + points(box->X) + " -y " + points(box->Y) + " -W " + points(box->Width) +
               " -H " + points(box->Height);
  }
  // Single quotes keep a path with spaces as one shell word; "-" sends the text to the pipe and
  // stderr is dropped.
  command += " '" + path + "' - 2>/dev/null";
  std::string text;
  // If popen fails or pdftotext prints nothing, the result is empty and the callers' Holds checks
  // fail.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

// The pages of a PDF's text (pdftotext ends each with a form feed).
std::vector<std::string> PdfPages(const std::string& path) {
  std::vector<std::string> pages;
  const std::string text = PdfText(path);
  std::size_t start = 0;
  // Each form feed closes a page. Text after the last one is not a page, and text with no form
  // feed gives no pages at all.
  for (std::size_t feed = text.find('\f'); feed != std::string::npos;
       feed = text.find('\f', start)) {
    pages.push_back(text.substr(start, feed - start));
    start = feed + 1;
  }
  return pages;
}

bool Holds(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

class PrintTest : public DefinitionFilesTest {
 protected:
  void SetUp() override {
    DefinitionFilesTest::SetUp();
    // The global definitions are copied before field types are appended and put back in TearDown,
    // so the types added here do not reach other tests.
    saved_globals_ = GlobalDefinitions();
    for (std::string_view name : {"Title", "Author", "Body", "Picture"}) {
      FieldType type;
      type.Name = std::string(name);
      // Add stores fields under the same FieldTypeCode of each name, which is how they match these
      // types. Only Picture gets a data type other than the default.
      type.Code = FieldTypeCode(name);
      if (name == "Picture") type.Type = kDataTypes[3];  // Graphic
      GlobalDefinitions().FieldTypes.push_back(type);
    }
    app::Settings().Stopwords = Write("stopword.lst", "");
    ASSERT_TRUE(storage::CreateDatabase(&db_, Dir.File("books.tex")));
    output_ = Dir.File("out.pdf");
  }
  void TearDown() override {
    (void)storage::CloseDatabase(&db_);
    GlobalDefinitions() = saved_globals_;
    DefinitionFilesTest::TearDown();
  }

  // Writes a record with Title and Author as text words, plus a graphic Picture field holding a
  // file path when one is given.
  void Add(std::string_view type, std::string_view title, std::string_view author,
           std::string_view picture = "") {
    storage::StoredRecord record;
    record.RecordType = std::string(type);
    for (auto [name, text] : {std::pair{std::string_view("Title"), title}, {"Author", author}}) {
      storage::StoredField stored;
      stored.TypeCode = FieldTypeCode(name);
      stored.DataType = kTextWord;
      stored.Text = std::string(text);
      record.Fields.push_back(stored);
    }
    if (!picture.empty()) {
      storage::StoredField stored;
      stored.TypeCode = FieldTypeCode("Picture");
      stored.DataType = kGraphicWord;
      stored.Text = std::string(picture);
      record.Fields.push_back(stored);
    }
    // The record is written first and then numbered at its offset; kNone from either step stops
    // the test.
    const std::uint32_t offset = storage::WriteNewRecord(&db_, record);
    ASSERT_NE(storage::kNone, offset);
    const std::uint32_t number = storage::AllocateRecordNumber(&db_, offset);
    ASSERT_NE(storage::kNone, number);
    // Appending to Hits.Entries in call order makes the hit list, and so the print order, follow
    // the order of Add calls.
    db_.Hits.Entries.push_back(number);
  }

  void AddBooks(int count) {
    for (int i = 1; i <= count; ++i) {
      Add("Book", "Title" + std::to_string(i), "Author" + std::to_string(i));
    }
  }

  PrintSettings Settings(std::string_view format_text) {
    PrintSettings settings;
    // An empty text gives an empty FormatPath. The plain-layout test prints with it, and the
    // failures test replaces it with a missing file.
    settings.FormatPath = format_text.empty() ? std::string() : Write("f.prn", format_text);
    return settings;
  }

  bool Print(const PrintSettings& settings, const PrintHooks& hooks = {}) {
    // The destination is the output file with an empty second member; the failures test shows that
    // leaving both empty fails as incomplete printer information.
    return RunPrint(&db_, settings, {output_, ""}, hooks, &outcome_);
  }

  // No PDF and no partial file beside it.
  void ExpectNothingWritten() {
    EXPECT_FALSE(std::filesystem::exists(output_));
    EXPECT_FALSE(std::filesystem::exists(output_ + ".part"));
  }

  storage::Database db_;
  DefinitionSet saved_globals_;
  std::string output_;
  PrintOutcome outcome_;
};

TEST_F(PrintTest, EveryFieldLandsInItsCellAndThePagesFollowTheGrid) {
  // Seven records on a grid of six cells per page: six fill page 1 and the seventh goes to page 2.
  AddBooks(7);
  ASSERT_TRUE(Print(Settings(kGridFormat)));
  EXPECT_EQ(7u, outcome_.Printed);
  EXPECT_EQ(2u, outcome_.Pages);
  const std::vector<std::string> pages = PdfPages(output_);
  ASSERT_EQ(2u, pages.size());
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i + 1);
    const int page = i / 6 + 1;
    const int column = (i % 6) % 3;
    const int row = (i % 6) / 3;
    // Cell origins in tenths of a millimetre: the left margin 100 plus 650 per column (60 mm cell
    // + 5 mm gap), and the top margin 200 plus 430 per row (40 + 3). Record 5 (i = 4) is page 1,
    // column 1, row 1: {750, 630, 600, 400}.
    const PrintRect cell{100 + column * 650, 200 + row * 430, 600, 400};
    const std::string text = PdfText(output_, page, &cell);
    // The newline means the field must end its line in the cropped text, so a title with a longer
    // number cannot pass for it.
    EXPECT_TRUE(Holds(text, "Title" + std::to_string(i + 1) + "\n")) << text;
    EXPECT_TRUE(Holds(text, "Author" + std::to_string(i + 1) + "\n")) << text;
    // A reference only where the text begins with it; elsewhere braces are literal.
    EXPECT_TRUE(Holds(text, "\n" + std::to_string(i + 1) + " ")) << text;
    EXPECT_TRUE(Holds(text, "No. {@Count}")) << text;
    // No other record's title may appear, which shows the crop box holds exactly one cell.
    for (int other = 1; other <= 7; ++other) {
      if (other != i + 1) {
        EXPECT_FALSE(Holds(text, "Title" + std::to_string(other) + "\n"));
      }
    }
  }
  // The seventh record starts page 2 at the top left cell.
  EXPECT_TRUE(Holds(PdfText(output_, 2, nullptr), "Title7"));
  // Headers and footers, with the page and the running count substituted.
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE(page);
    const std::string& text = pages[static_cast<std::size_t>(page - 1)];
    EXPECT_TRUE(Holds(text, "Catalogue")) << text;
    EXPECT_TRUE(Holds(text, "Page " + std::to_string(page))) << text;
    // RightFooter shows the running count when the footer is drawn: 6 after page 1's six records,
    // and 7 at the end of page 2.
    EXPECT_TRUE(Holds(text, (page == 1 ? "6" : "7") + std::string(" so far"))) << text;
  }
  // An element whose field is absent prints nothing, not even its frame's text.
  EXPECT_FALSE(Holds(pages[0], "Missing"));
}

TEST_F(PrintTest, WhatIsChosenAndCopies) {
  // Five books with Hits.Position at 3. Positions count from zero, so the current record is the
  // fourth.
  AddBooks(5);
  db_.Hits.Position = 3;
  struct Case {
    PrintWhat What;
    std::uint32_t From, To, Copies;
    std::vector<int> Titles;  // in print order
  };
  // From and To are one-based positions. A To past the end stops at the last record, and two
  // Copies repeat the whole chosen run in order (4 5 4 5) rather than printing each record twice.
  const Case cases[] = {
      {PrintWhat::kCurrentRecord, 0, 0, 1, {4}},
      {PrintWhat::kHitList, 0, 0, 1, {1, 2, 3, 4, 5}},
      {PrintWhat::kAllRecords, 0, 0, 1, {1, 2, 3, 4, 5}},
      {PrintWhat::kRange, 2, 3, 1, {2, 3}},
      {PrintWhat::kRange, 5, 2, 1, {2}},  // From is clamped to To
      {PrintWhat::kRange, 4, 99, 2, {4, 5, 4, 5}},
  };
  // One record per page, so the pages tell the order.
  const std::string format =
      " Rows=1\r\n Columns=1\r\n:Book\t100 20 0 0\r\n{Title}\t0 0 100 10 Left\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.What) << " " << c.From << "-" << c.To);
    PrintSettings settings = Settings(format);
    settings.What = c.What;
    settings.From = c.From;
    settings.To = c.To;
    settings.Copies = c.Copies;
    ASSERT_TRUE(Print(settings));
    const std::vector<std::string> pages = PdfPages(output_);
    // With one cell per page, the page count equals the number of records printed, copies
    // included.
    ASSERT_EQ(c.Titles.size(), pages.size());
    for (std::size_t p = 0; p < pages.size(); ++p) {
      EXPECT_TRUE(Holds(pages[p], "Title" + std::to_string(c.Titles[p]))) << pages[p];
    }
  }
}

TEST_F(PrintTest, NewPageAndTypesWithoutASection) {
  Add("Book", "Title1", "A");
  Add("Note", "Note1", "A");
  Add("Letter", "Letter1", "A");
  Add("Note", "Note2", "A");
  Add("Letter", "Letter2", "A");
  Add("Book", "Title2", "A");
  ASSERT_TRUE(
      Print(Settings(" Rows=3\r\n Columns=1\r\n"
                     ":Book\t100 20 0 0\r\n{Title}\t0 0 100 10 Left\r\n"
                     ":Letter\t100 20 0 0 NewPage\r\n{Title}\t0 0 100 10 Left\r\n")));
  // Book1 | Letter1 | Letter2 Book2 (the Notes are skipped, said once).
  const std::vector<std::string> pages = PdfPages(output_);
  ASSERT_EQ(3u, pages.size());
  EXPECT_TRUE(Holds(pages[0], "Title1"));
  EXPECT_TRUE(Holds(pages[1], "Letter1"));
  EXPECT_FALSE(Holds(pages[1], "Letter2"));
  EXPECT_TRUE(Holds(pages[2], "Letter2"));
  EXPECT_TRUE(Holds(pages[2], "Title2"));
  // Six records were added and the two Notes have no section, so four print.
  EXPECT_EQ(4u, outcome_.Printed);
  // There are two Note records but a single message: a missing section is reported once per record
  // type.
  EXPECT_EQ(std::vector<std::string>{"There is no format for record type 'Note'."}, Shown());
}

TEST_F(PrintTest, AStopRequestEndsTheRunAfterTheCurrentRecordWithItsPageFinished) {
  AddBooks(6);
  PrintHooks hooks;
  std::vector<std::string> progress;
  // The hook returns true while fewer than three texts have been reported, so the third call, for
  // record 3, asks to stop.
  hooks.Progress = [&progress](std::string_view text) {
    progress.emplace_back(text);
    return progress.size() < 3;
  };
  // Two cells per page put record 3 at the top of page 2.
  ASSERT_TRUE(Print(Settings(" Rows=2\r\n Columns=1\r\n Footer=\"end {@Page}\"\r\n"
                             ":Book\t100 20 0 0\r\n{Title}\t0 0 100 10 Left\r\n"),
                    hooks));
  EXPECT_TRUE(outcome_.Stopped);
  // Record 3 is still printed after the stop request, and none after it.
  EXPECT_EQ(3u, outcome_.Printed);
  EXPECT_EQ((std::vector<std::string>{"Printing 1", "Printing 2", "Printing 3"}), progress);
  const std::vector<std::string> pages = PdfPages(output_);
  ASSERT_EQ(2u, pages.size());
  EXPECT_TRUE(Holds(pages[1], "Title3"));
  EXPECT_TRUE(Holds(pages[1], "end 2"));  // the page is finished with its footer
  EXPECT_FALSE(Holds(pages[1], "Title4"));
}

TEST_F(PrintTest, FailuresSayWhyAndLeaveNoFile) {
  AddBooks(2);
  struct Case {
    const char* Name;
    std::string Format;  // empty: the file named does not exist
    std::string Output;  // empty: the test's output
    std::string Message;
  };
  const std::string missing_dir = Dir.File("no/such/dir/out.pdf");
  // Unset margins are 10 mm, as in the format-file tests. Three 80 mm cells need 10 + 240 = 250 mm
  // across, and two 200 mm rows reach 10 + 400 = 410 mm down. The page-font case uses only a
  // literal element, so the page's font is the only one named.
  const Case cases[] = {
      {"cells wider than the page", " Columns=3\r\n:Book\t80 20 0 0\r\n{Title}\t0 0 10 10\r\n", "",
       "does not fit on the page: the cells of record type 'Book' need 250 mm across"},
      {"cells taller than the page", " Rows=2\r\n:Book\t80 200 0 0\r\n{Title}\t0 0 10 10\r\n", "",
       "does not fit on the page: the cells of record type 'Book' reach 410 mm down"},
      {"unknown font", ":Book\t80 20 0 0\r\n{Title}\t0 0 10 10 Font=\"No Such Face 42\"\r\n", "",
       "The font 'No Such Face 42' named in the print format"},
      {"unknown page font", " Font=\"Zzyzx Grotesque\"\r\n:Book\t80 20 0 0\r\nx\t0 0 10 10\r\n", "",
       "The font 'Zzyzx Grotesque'"},
      {"no format file", "", "", "Cannot open '"},
      {"output in a missing folder", std::string(kGridFormat), missing_dir,
       "Cannot create '" + missing_dir + "'."},
      {"output is a folder", std::string(kGridFormat), Dir.Path.string(),
       "Cannot write to '" + Dir.Path.string() + "'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Shown texts are cleared for each case, so the check for exactly one message covers this case
    // alone.
    definitions_testing::ShownTexts().clear();
    PrintSettings settings = Settings(c.Format);
    // An empty Format would mean the plain layout; naming a file that does not exist makes the run
    // fail to open it instead.
    if (c.Format.empty()) settings.FormatPath = Dir.File("absent.prn");
    const std::string output = c.Output.empty() ? output_ : c.Output;
    EXPECT_FALSE(RunPrint(&db_, settings, {output, ""}, {}, &outcome_));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_TRUE(Holds(Shown()[0], c.Message)) << Shown()[0];
    // The partial file is checked beside the case's own output, which may differ from output_;
    // ExpectNothingWritten then checks output_ itself.
    EXPECT_FALSE(std::filesystem::exists(output + ".part"));
    ExpectNothingWritten();
  }
  // No file and no printer named.
  definitions_testing::ShownTexts().clear();
  // An empty destination, with neither file nor printer, is refused with that single message.
  EXPECT_FALSE(RunPrint(&db_, Settings(kGridFormat), {}, {}, &outcome_));
  EXPECT_EQ(std::vector<std::string>{"Incomplete printer information."}, Shown());
}

TEST_F(PrintTest, FacesFontconfigKnows) {
  // Lower-case names and the generic family 'monospace' count as installed. These expectations
  // assume the families are present on the machine running the tests.
  const std::pair<std::string_view, bool> cases[] = {
      {"Courier", true},   {"courier", true},     {"Arial", true},
      {"monospace", true}, {"DejaVu Sans", true}, {"No Such Face 42", false},
  };
  for (const auto& [face, known] : cases) {
    SCOPED_TRACE(face);
    EXPECT_EQ(known, FontFaceInstalled(face));
  }
}

TEST_F(PrintTest, WithoutAFormatRecordsPrintInThePlainLayout) {
  // Enough records to run past one page. With no format, each record prints its type name and then
  // a 'Name: text' line per field.
  AddBooks(60);
  ASSERT_TRUE(Print(Settings("")));
  const std::vector<std::string> pages = PdfPages(output_);
  ASSERT_GE(pages.size(), 2u);
  EXPECT_TRUE(Holds(pages[0], "Book"));
  EXPECT_TRUE(Holds(pages[0], "Title: Title1\n"));
  EXPECT_TRUE(Holds(pages[0], "Author: Author1\n"));
  EXPECT_TRUE(Holds(pages.back(), "Title: Title60\n"));
}

// A graphic field prints its picture into the rectangle; a file that is no picture prints
// nothing and the run goes on.
TEST_F(PrintTest, GraphicFieldsPrintTheirPicture) {
  const std::string png = Dir.File("red.png");
  // A 40 by 20 pixel image painted solid red is saved as PNG. The context is destroyed before
  // writing and the surface after it.
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 20);
  cairo_t* cr = cairo_create(image);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  ASSERT_EQ(CAIRO_STATUS_SUCCESS, cairo_surface_write_to_png(image, png.c_str()));
  cairo_surface_destroy(image);
  Add("Book", "Pictured", "A", png);
  // A file holding plain text stands in the Picture field as a picture that cannot be read.
  Add("Book", "Broken", "B", Write("not.png", "text"));
  ASSERT_TRUE(
      Print(Settings(":Book\t100 60 0 0\r\n{Title}\t0 0 100 10 Left\r\n"
                     "{Picture}\t0 10 80 40 Border Left\r\n")));
  EXPECT_EQ(2u, outcome_.Printed);
  std::string listing;
  // pdfimages -list prints a two-line table header and then one line per embedded image.
  if (FILE* pipe = popen(("pdfimages -list '" + output_ + "' 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) listing.append(buffer, n);
    pclose(pipe);
  }
  // A header of two lines, then one line per image: the red picture, 40 by 20 pixels.
  std::size_t lines = 0;
  for (char c : listing) lines += c == '\n';
  // Three lines mean exactly one image, so the unreadable picture embedded nothing.
  EXPECT_EQ(3u, lines) << listing;
  // These are the width and height columns of that line, padded the way pdfimages prints them.
  EXPECT_NE(std::string::npos, listing.find("   40    20 ")) << listing;
  // The record with the unreadable picture still printed its title.
  EXPECT_TRUE(Holds(PdfText(output_), "Broken"));
}

TEST_F(PrintTest, NothingChosenPrintsNothing) {
  // No record was added, so the hit list is empty: the run succeeds with zero pages and writes no
  // file.
  ASSERT_TRUE(Print(Settings(kGridFormat)));
  EXPECT_EQ(0u, outcome_.Pages);
  ExpectNothingWritten();
}

}  // namespace
}  // namespace definitions

// The leaks of fontconfig and cairo are theirs (see src/ui/leak_check_defaults.cc).
extern "C" const char* __lsan_default_suppressions() {
  // Each 'leak:' line tells LeakSanitizer to ignore leaks whose stack passes through the named
  // library.
  return "leak:libfontconfig.so\nleak:libcairo.so\n";
}
