// The print engine's drawing interface on QPainter: each page is recorded as the list of what
// the engine asked to draw, in its units (tenths of a millimetre, y down the page), and drawn
// on a painter at any scale later. Lines are placed, wrapped and clipped as the PDF back-end places them; the texts each
// page received are kept too, for whoever needs what a page says rather than how it looks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "definitions/print_engine.h"

class QPainter;

namespace desktop {

struct PrintedPages {
  definitions::PaperSize Paper;
  // Per page, what draws it onto a painter whose units are the engine's.
  std::vector<std::vector<std::function<void(QPainter*)>>> Pages;
  std::vector<std::vector<std::string>> Texts;  // per page: every line drawn, in code page
  bool Open = false;                            // between BeginPage and EndPage
};

// Draws page `page` of `pages` (white paper first) onto `painter`, which is set to the
// engine's units.
void DrawPrintedPage(const PrintedPages& pages, std::size_t page, QPainter* painter);

// The canvas that records into `pages`, which must outlive it.
[[nodiscard]] definitions::PrintCanvas QtPrintCanvas(PrintedPages* pages);

// Draws one line set into `box` on `painter` in the engine's units, as the canvas does; exposed
// for the format editor's own drawing.
void DrawPrintLines(QPainter* painter, const definitions::PrintRect& box,
                    const std::vector<std::string>& lines, const definitions::PrintTextStyle& style,
                    definitions::PrintAlign align, definitions::PrintVertical vertical);

}  // namespace desktop
