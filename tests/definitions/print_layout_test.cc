// Page geometry of print formats: where cells fall, when pages end, the header and footer bands,
// what does not fit, and the texts headers, footers and elements print.
#include "definitions/print_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace definitions {
namespace {

// Margins in mm: left 10, top 20, bottom 15. At ten tenths per mm, the first cell's corner is
// {100, 200}.
PrintPage Grid(std::int32_t rows, std::int32_t columns) {
  PrintPage page;
  page.Rows = rows;
  page.Columns = columns;
  page.LeftMargin = 10;
  page.TopMargin = 20;
  page.BottomMargin = 15;
  return page;
}

PrintSection Cell(std::int32_t width, std::int32_t height, std::int32_t gap_x, std::int32_t gap_y,
                  bool new_page = false) {
  PrintSection section;
  section.RecordType = "Book";
  section.CellWidth = width;
  section.CellHeight = height;
  section.GapX = gap_x;
  section.GapY = gap_y;
  section.NewPage = new_page;
  return section;
}

struct Placed {
  std::uint32_t Page;
  PrintRect Cell;
  bool Start, End, Full;
};

// One cursor is carried through all sections in order. Page is read after placing, so it is the
// page the cell landed on, and full tells whether that cell filled the page.
std::vector<Placed> PlaceAll(const PrintPage& page, const std::vector<PrintSection>& sections) {
  std::vector<Placed> out;
  PageCursor cursor;
  for (const PrintSection& section : sections) {
    bool full = false;
    const CellPlacement placement = PlaceCell(page, section, &cursor, &full);
    out.push_back({cursor.Page, placement.Cell, placement.StartPage, placement.EndPage, full});
  }
  return out;
}

TEST(PrintLayout, TwoRowsOfThreeFillAPageAndTheSeventhStartsTheNext) {
  const PrintPage page = Grid(2, 3);
  EXPECT_EQ(6, CellsPerPage(page));
  const std::vector<Placed> placed =
      PlaceAll(page, std::vector<PrintSection>(7, Cell(60, 40, 5, 3)));
  // Columns advance by 650 tenths (60 + 5 mm) and rows by 430 (40 + 3 mm). StartPage is set on
  // each page's first cell and Full on the sixth. EndPage stays false, because a page filled by
  // the grid is reported through Full instead.
  const Placed expected[] = {
      {1, {100, 200, 600, 400}, true, false, false},
      {1, {750, 200, 600, 400}, false, false, false},
      {1, {1400, 200, 600, 400}, false, false, false},
      {1, {100, 630, 600, 400}, false, false, false},
      {1, {750, 630, 600, 400}, false, false, false},
      {1, {1400, 630, 600, 400}, false, false, true},
      {2, {100, 200, 600, 400}, true, false, false},
  };
  ASSERT_EQ(std::size(expected), placed.size());
  for (std::size_t i = 0; i < placed.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(expected[i].Page, placed[i].Page);
    EXPECT_EQ(expected[i].Cell, placed[i].Cell);
    EXPECT_EQ(expected[i].Start, placed[i].Start);
    EXPECT_EQ(expected[i].End, placed[i].End);
    EXPECT_EQ(expected[i].Full, placed[i].Full);
  }
}

TEST(PrintLayout, NewPageRecordsStartAtTheTopOfAPage) {
  const PrintPage page = Grid(3, 1);
  const std::vector<Placed> placed =
      PlaceAll(page, {Cell(50, 30, 0, 0), Cell(50, 30, 0, 0, true), Cell(50, 30, 0, 0),
                      Cell(50, 30, 0, 0, true), Cell(50, 30, 0, 0, true)});
  // In Grid(3, 1), a NewPage record ends the page before it and lands at the top, {100, 200, 500,
  // 300}. This happens even when that page holds a single record: the fourth and fifth records
  // give pages 3 and 4.
  const std::uint32_t pages[] = {1, 2, 2, 3, 4};
  const bool ends[] = {false, true, false, true, true};
  for (std::size_t i = 0; i < placed.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pages[i], placed[i].Page);
    EXPECT_EQ(ends[i], placed[i].End);
    if (ends[i]) {
      EXPECT_EQ((PrintRect{100, 200, 500, 300}), placed[i].Cell);
    }
  }
  // The first record of a run needs no page ended before it, NewPage or not.
  EXPECT_FALSE(PlaceAll(page, {Cell(50, 30, 0, 0, true)})[0].End);
}

TEST(PrintLayout, GridsBelowOneCountAsOne) {
  // Zero rows and negative columns are both taken as one, so each record gets a page of its own.
  const PrintPage page = Grid(0, -3);
  EXPECT_EQ(1, CellsPerPage(page));
  const std::vector<Placed> placed = PlaceAll(page, {Cell(10, 10, 0, 0), Cell(10, 10, 0, 0)});
  EXPECT_EQ(2u, placed[1].Page);
}

TEST(PrintLayout, HeaderAndFooterBands) {
  const PaperSize a4;
  const PrintPage page = Grid(1, 1);
  // On the default paper, 210 by 297 mm, the header runs from the left margin to the same distance
  // from the right edge (2100 - 200 = 1900) and is as high as the top margin. The footer is the
  // bottom margin's 150 tenths ending at 2970.
  EXPECT_EQ((PrintRect{100, 0, 1900, 200}), HeaderBand(page, a4));
  EXPECT_EQ((PrintRect{100, 2820, 1900, 150}), FooterBand(page, a4));
}

TEST(PrintLayout, GridsThatDoNotFitAreNamed) {
  struct Case {
    std::int32_t Rows, Columns, Width, Height, GapX, GapY;
    std::string_view Problem;  // a part of the sentence; empty: fits
  };
  // Across, cells may reach the paper's edge at 210 mm: 10 + 200 fits, but 10 + 201 = 211 does
  // not. Down, they must stop at the bottom margin, 297 - 15 = 282: 20 + 2 × 130 + 3 = 283 is too
  // far, while with a 2 mm gap it is exactly 282. Only gaps between cells count.
  const Case cases[] = {
      {1, 1, 200, 262, 0, 0, ""},  // exactly to the paper's edge and the bottom margin
      {1, 1, 201, 10, 0, 0, "need 211 mm across"},
      {1, 3, 60, 10, 5, 0, ""},  // 10 + 180 + 10
      {1, 3, 64, 10, 5, 0, "need 212 mm across"},
      {2, 1, 10, 130, 0, 3, "reach 283 mm down"},
      {2, 1, 10, 130, 0, 2, ""},
  };
  const PaperSize a4;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Rows << "x" << c.Columns << " " << c.Width);
    const std::string problem =
        GridProblem(Grid(c.Rows, c.Columns), Cell(c.Width, c.Height, c.GapX, c.GapY), a4);
    if (c.Problem.empty()) {
      EXPECT_EQ("", problem);
    } else {
      EXPECT_NE(std::string::npos, problem.find(c.Problem)) << problem;
      EXPECT_NE(std::string::npos, problem.find("'Book'")) << problem;
    }
  }
}

TEST(PrintLayout, HeaderTextsSubstituteVariables) {
  // The expander receives the whole reference with its braces, or up to the end of the text when
  // it is unclosed. Its empty answer makes a reference vanish.
  const VariableExpander expand = [](std::string_view reference) -> std::string {
    if (reference.starts_with("{@Page")) return "7";  // an unclosed reference has no "}"
    if (reference == "{@Database}") return std::string(40, 'd');
    return "";
  };
  struct Case {
    std::string_view Text;
    std::string Expected;
  };
  const Case cases[] = {
      {"Page {@Page}", "Page 7"},
      {"{@Page}/{@Unknown}/", "7//"},
      {"no braces", "no braces"},
      {"open {@Page", "open 7"},  // an unclosed reference runs to the end
      {"x{@Database}", "x" + std::string(38, 'd')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(c.Expected, SubstituteHeaderText(c.Text, expand));
  }
  // An empty expander substitutes nothing for every reference.
  EXPECT_EQ("Page ", SubstituteHeaderText("Page {@Page}", VariableExpander()));
}

TEST(PrintLayout, ElementKinds) {
  struct Case {
    std::string_view Text;
    ElementKind Kind;
    std::string_view Reference;
  };
  // A text starting with '{' is a reference. In these cases '@', '#' or nothing inside make a
  // variable, while a name, even with an underscore or a FROM clause, makes a field; a missing '}'
  // takes the rest of the text. Anything else is a literal with no reference.
  const Case cases[] = {
      {"Title:", ElementKind::kLiteral, ""},
      {"{Title}", ElementKind::kField, "Title"},
      {"{Author[2] FROM Parents}", ElementKind::kField, "Author[2] FROM Parents"},
      {"{_x}", ElementKind::kField, "_x"},
      {"{@Count}", ElementKind::kVariable, "@Count"},
      {"{#}", ElementKind::kVariable, "#"},
      {"{Title", ElementKind::kField, "Title"},
      {"{}", ElementKind::kVariable, ""},
      {"", ElementKind::kLiteral, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    std::string_view reference;
    EXPECT_EQ(c.Kind, ClassifyElement(c.Text, &reference));
    EXPECT_EQ(c.Reference, reference);
  }
}

TEST(PrintLayout, LinesKeepTheirBreaksAndExpandTabs) {
  // \r\n, \n and a lone \r each end a line, so \r\r leaves an empty line. Tabs pad to the next
  // multiple of the width (ab plus 2 spaces at width 4), and width 0 pads as 8.
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "", "d"}), PrintLines("a\r\nb\nc\r\rd", 8));
  EXPECT_EQ((std::vector<std::string>{"ab  c", "    d"}), PrintLines("ab\tc\n\td", 4));
  EXPECT_EQ((std::vector<std::string>{"x       y"}), PrintLines("x\ty", 0));
}

TEST(PrintLayout, ElementsSitInsideTheirCell) {
  PrintElement element;
  element.X = 5;
  element.Y = 7;
  element.Width = 20;
  element.Height = 4;
  // Element offsets in mm become tenths added to the cell's corner: 100 + 50 = 150 and 200 + 70 =
  // 270. The 20 by 4 mm size becomes 200 by 40.
  EXPECT_EQ((PrintRect{150, 270, 200, 40}), ElementRect({100, 200, 600, 400}, element));
}

}  // namespace
}  // namespace definitions
