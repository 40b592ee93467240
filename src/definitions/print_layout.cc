/*
 * Turns the file's whole millimetres into tenths for page geometry and prepares the texts the
 * engine draws. PlaceCell walks a PageCursor across the grid one cell at a time and reports page
 * starts and ends, while GridProblem checks the same grid against the paper before drawing.
 */
#include "definitions/print_layout.h"

#include <algorithm>

namespace definitions {
namespace {

constexpr std::int32_t kTenths = 10;  // the file's millimetres to the engine's tenths

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string Millimetres(std::int64_t tenths) { return std::to_string(tenths / kTenths) + " mm"; }

}  // namespace

// Rows or Columns of 0 or less count as 1, so every page holds at least one cell.
std::int32_t GridRows(const PrintPage& page) { return std::max(page.Rows, 1); }
std::int32_t GridColumns(const PrintPage& page) { return std::max(page.Columns, 1); }
std::int32_t CellsPerPage(const PrintPage& page) { return GridRows(page) * GridColumns(page); }

// The left margin is also taken off the right side: paper 2100 wide with LeftMargin 15 gives x 150
// and width 1800.
PrintRect HeaderBand(const PrintPage& page, PaperSize paper) {
  const std::int32_t left = page.LeftMargin * kTenths;
  return {left, 0, std::max(paper.Width - 2 * left, 0), std::max(page.TopMargin * kTenths, 0)};
}

PrintRect FooterBand(const PrintPage& page, PaperSize paper) {
  const std::int32_t left = page.LeftMargin * kTenths;
  const std::int32_t height = std::max(page.BottomMargin * kTenths, 0);
  return {left, paper.Height - height, std::max(paper.Width - 2 * left, 0), height};
}

// A NewPage section closes a page that already holds cells; a closed cursor opens the next page at
// the margins. With 2 columns, 2 rows, margins 10, cells 90 by 40 and gaps 5, cells land at
// (100,100), (1050,100), (100,550) and (1050,550), and the fourth sets page_full.
CellPlacement PlaceCell(const PrintPage& page, const PrintSection& section, PageCursor* cursor,
                        bool* page_full) {
  CellPlacement out;
  *page_full = false;
  const std::int32_t width = section.CellWidth * kTenths;
  const std::int32_t height = section.CellHeight * kTenths;
  if (cursor->Open && section.NewPage && cursor->OnPage > 0) {
    out.EndPage = true;
    cursor->Open = false;
  }
  if (!cursor->Open) {
    out.StartPage = true;
    cursor->Open = true;
    ++cursor->Page;
    cursor->OnPage = 0;
    cursor->Row = 0;
    cursor->Column = 0;
    cursor->X = page.LeftMargin * kTenths;
    cursor->Y = page.TopMargin * kTenths;
  }
  out.Cell = {cursor->X, cursor->Y, width, height};
  ++cursor->OnPage;
  if (++cursor->Column < GridColumns(page)) {
    cursor->X += width + section.GapX * kTenths;
    return out;
  }
  cursor->Column = 0;
  cursor->X = page.LeftMargin * kTenths;
  cursor->Y += height + section.GapY * kTenths;
  if (++cursor->Row >= GridRows(page)) {
    cursor->Open = false;
    *page_full = true;
  }
  return out;
}

// Sums in 64 bits; the width is checked first, and only the left margin is added to it. Margin 10
// and two 95 columns with a gap of 5 need 2050 tenths.
std::string GridProblem(const PrintPage& page, const PrintSection& section, PaperSize paper) {
  const std::int64_t columns = GridColumns(page);
  const std::int64_t rows = GridRows(page);
  const std::int64_t across = std::int64_t{page.LeftMargin} * kTenths +
                              columns * section.CellWidth * kTenths +
                              (columns - 1) * section.GapX * kTenths;
  if (across > paper.Width) {
    return "the cells of record type '" + section.RecordType + "' need " + Millimetres(across) +
           " across with the left margin, and the paper is " + Millimetres(paper.Width) + " wide";
  }
  const std::int64_t down = std::int64_t{page.TopMargin} * kTenths +
                            rows * section.CellHeight * kTenths +
                            (rows - 1) * section.GapY * kTenths;
  const std::int64_t room = std::int64_t{paper.Height} - std::int64_t{page.BottomMargin} * kTenths;
  if (down > room) {
    return "the cells of record type '" + section.RecordType + "' reach " + Millimetres(down) +
           " down the page, and the bottom margin begins at " + Millimetres(room);
  }
  return std::string();
}

PrintRect ElementRect(const PrintRect& cell, const PrintElement& element) {
  return {cell.X + element.X * kTenths, cell.Y + element.Y * kTenths, element.Width * kTenths,
          element.Height * kTenths};
}

// Each '{...}', braces included, goes whole to the expander, and an unclosed one runs to the end
// of the text; with no expander it is dropped. An expansion can overshoot 39, hence the final cut.
std::string SubstituteHeaderText(std::string_view text, const VariableExpander& expand) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size() && out.size() < kMaxPrintHeaderText) {
    if (text[i] != '{') {
      out.push_back(text[i++]);
      continue;
    }
    std::size_t close = text.find('}', i);
    close = close == std::string_view::npos ? text.size() : close + 1;
    if (expand) out += expand(text.substr(i, close - i));
    i = close;
  }
  if (out.size() > kMaxPrintHeaderText) out.resize(kMaxPrintHeaderText);
  return out;
}

// *reference is set only for text starting '{'. A reference starting with a letter, digit or
// underscore is a field: '{Name}' is a field, while '{@Page}' and '{}' are variables.
ElementKind ClassifyElement(std::string_view text, std::string_view* reference) {
  if (text.empty() || text[0] != '{') return ElementKind::kLiteral;
  const std::size_t close = text.find('}');
  *reference = text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
  return !reference->empty() && IsNameChar((*reference)[0]) ? ElementKind::kField
                                                            : ElementKind::kVariable;
}

// CR LF, LF CR, or a lone CR or LF each end a line, so a trailing newline adds an empty last line;
// with tab_size 8, 'abc' followed by a tab gains 5 spaces.
std::vector<std::string> PrintLines(std::string_view text, std::uint32_t tab_size) {
  if (tab_size == 0) tab_size = 8;
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (i + 1 < text.size() && text[i + 1] == (c == '\r' ? '\n' : '\r')) ++i;
      lines.emplace_back();
      continue;
    }
    std::string& line = lines.back();
    if (c == '\t') {
      line.append(tab_size - line.size() % tab_size, ' ');
      continue;
    }
    line.push_back(c);
  }
  return lines;
}

}  // namespace definitions
