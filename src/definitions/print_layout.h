// Page and cell geometry of a print format, and the texts its headers, footers and elements
// print. Everything here is arithmetic on the format: no database, no drawing. Positions are in
// tenths of a millimetre from the top left corner of the paper, y growing down the page.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/print_format_file.h"

namespace definitions {

struct PrintRect {
  std::int32_t X = 0, Y = 0, Width = 0, Height = 0;
  bool operator==(const PrintRect&) const = default;
};

// The paper, in tenths of a millimetre (already turned for landscape).
struct PaperSize {
  std::int32_t Width = 2100;
  std::int32_t Height = 2970;
};

// Rows and columns of the grid; values below 1 count as 1.
[[nodiscard]] std::int32_t GridRows(const PrintPage& page);
[[nodiscard]] std::int32_t GridColumns(const PrintPage& page);
[[nodiscard]] std::int32_t CellsPerPage(const PrintPage& page);

// The header band runs from the top of the paper to the top margin, the footer band from the
// bottom margin to the foot of the paper; both span the paper between the left margin and the
// same margin on the right.
[[nodiscard]] PrintRect HeaderBand(const PrintPage& page, PaperSize paper);
[[nodiscard]] PrintRect FooterBand(const PrintPage& page, PaperSize paper);

// Where the records of a run go. A page is started only when a record needs it, so a run never
// ends with an empty page.
struct PageCursor {
  std::uint32_t Page = 0;    // the page being filled, from 1; 0 before the first
  bool Open = false;         // a page is started and its footer not yet printed
  std::uint32_t OnPage = 0;  // records placed on the open page
  std::int32_t Row = 0, Column = 0;
  std::int32_t X = 0, Y = 0;  // top left of the next cell
};

// What placing one record does: the pages to end and start before it, and its cell.
struct CellPlacement {
  bool EndPage = false;    // end the open page first (footer): NewPage on a page in use
  bool StartPage = false;  // start a page (header) before drawing the cell
  PrintRect Cell;
};

// Places the next record of `section` and moves the cursor past its cell: to the right until
// the columns are used, then to the next row at the left margin; after the last row the page
// is ended (the caller prints the footer at once when *page_full).
[[nodiscard]] CellPlacement PlaceCell(const PrintPage& page, const PrintSection& section,
                                      PageCursor* cursor, bool* page_full);

// Why a section's grid does not fit on the paper, as a sentence naming the record type; empty
// when it fits (every cell of the grid, with its gaps, inside the margins).
[[nodiscard]] std::string GridProblem(const PrintPage& page, const PrintSection& section,
                                      PaperSize paper);

// The rectangle of an element inside a cell.
[[nodiscard]] PrintRect ElementRect(const PrintRect& cell, const PrintElement& element);

// Expands one @-variable reference (it may begin with "{"); see print_engine.h for who does it.
using VariableExpander = std::function<std::string(std::string_view reference)>;

// A header or footer text: literal, except that each "{...}" is replaced by the expansion of
// the @-variable it names; the result is cut at 39 characters.
[[nodiscard]] std::string SubstituteHeaderText(std::string_view text,
                                               const VariableExpander& expand);

// What an element prints.
enum class ElementKind : std::uint8_t { kLiteral, kField, kVariable };
// The kind of an element text, and for a reference the text between the braces (to the next
// "}" or the end).
[[nodiscard]] ElementKind ClassifyElement(std::string_view text, std::string_view* reference);

// The lines of a text as printed: split at CR, LF and their pairs, tabs expanded to the next
// multiple of `tab_size` columns (8 when 0).
[[nodiscard]] std::vector<std::string> PrintLines(std::string_view text, std::uint32_t tab_size);

}  // namespace definitions
