/*
 * Implements the print engine's canvas by recording closures instead of drawing at once. Each
 * BeginPage opens a new drawing list and a new text list. DrawText, DrawFrame and DrawPicture
 * append a closure that captures their arguments to the last page, and they are ignored while no
 * page is open. DrawPrintedPage later replays one page's closures on any painter already scaled to
 * the engine's units. DrawPrintLines does the actual font setup, wrapping and placement of the
 * text.
 */
#include "ui/desktop/qt_print_canvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/desktop/code_page_text.h"

namespace desktop {
namespace {

// A point is 1/72 inch and the engine's unit is a tenth of a millimetre, so one point is 254/72,
// about 3.53 units.
constexpr double kTenthsPerPoint = 254.0 / 72.0;

// The colour is packed with red in the low byte: 0x0000FF gives pure red and 0xFF0000 gives pure
// blue.
QColor ColorOf(std::uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

QRectF RectOf(const definitions::PrintRect& box) {
  return QRectF(box.X, box.Y, box.Width, box.Height);
}

// A line cut at blanks into pieces no wider than `width`; a word wider than that stands alone.
void WrapLine(const QFontMetricsF& metrics, const QString& line, double width, QStringList* out) {
  // If "ab cd" fits but "ab cd ef" does not, the pieces are "ab cd" and "ef". An empty line still
  // yields one empty piece, so a blank line keeps its height.
  QString piece;
  for (const QString& word : line.split(QChar(' '))) {
    const QString longer = piece.isEmpty() ? word : piece + QChar(' ') + word;
    if (!piece.isEmpty() && metrics.horizontalAdvance(longer) > width) {
      out->append(piece);
      piece = word;
    } else {
      piece = longer;
    }
  }
  out->append(piece);
}

}  // namespace

void DrawPrintLines(QPainter* painter, const definitions::PrintRect& box,
                    const std::vector<std::string>& lines, const definitions::PrintTextStyle& style,
                    definitions::PrintAlign align, definitions::PrintVertical vertical) {
  painter->save();
  painter->setClipRect(RectOf(box));
  const QString face = FromCodePage(style.Face);
  QFont font(face);
  // A face that is not installed is found as fontconfig finds it for the PDF; only Courier needs
  // telling that it is a typewriter face, the others are matched by name.
  if (face.contains(QStringLiteral("Courier"), Qt::CaseInsensitive)) {
    font.setStyleHint(QFont::TypeWriter);
  }
  // The size is set in pixels, which are engine units on the scaled painter: 10 points give
  // lround(35.28) = 35. Points below 1 count as 1.
  font.setPixelSize(
      std::max(1, static_cast<int>(std::lround(std::max(style.Points, 1) * kTenthsPerPoint))));
  font.setBold(style.Bold);
  font.setItalic(style.Italic);
  font.setUnderline(style.Underline);
  font.setStrikeOut(style.StrikeOut);
  painter->setFont(font);
  painter->setPen(ColorOf(style.Color));
  const QFontMetricsF metrics(font, painter->device());
  QStringList shown;
  for (const std::string& line : lines) {
    const QString text = FromCodePage(line);
    // Lines are wrapped only when the box can hold at least two of them. A one-line box keeps each
    // line whole, and the clip cuts off what overflows.
    if (box.Height >= 2 * metrics.height()) {
      WrapLine(metrics, text, box.Width, &shown);
    } else {
      shown.append(text);
    }
  }
  // The first baseline sits one ascent below the top of the box.
  double y = box.Y + metrics.ascent();
  if (vertical == definitions::PrintVertical::kMiddle) {
    // Middle centres the whole block: in a 100-unit box, two 35-unit lines move down by (100 - 70)
    // / 2 = 15.
    y += (box.Height - metrics.height() * static_cast<double>(shown.size())) / 2;
  }
  for (const QString& text : shown) {
    const double advance = metrics.horizontalAdvance(text);
    double x = box.X;
    // Text wider than the box gets a negative offset for centre or right alignment, and the clip
    // rect trims it.
    if (align == definitions::PrintAlign::kCentre) x += (box.Width - advance) / 2;
    if (align == definitions::PrintAlign::kRight) x += box.Width - advance;
    painter->drawText(QPointF(x, y), text);
    y += metrics.height();
  }
  painter->restore();
}

void DrawPrintedPage(const PrintedPages& pages, std::size_t page, QPainter* painter) {
  // The paper is whitened even when the page index is out of range, so a missing page shows blank.
  painter->fillRect(QRectF(0, 0, pages.Paper.Width, pages.Paper.Height), Qt::white);
  if (page >= pages.Pages.size()) return;
  for (const std::function<void(QPainter*)>& draw : pages.Pages[page]) draw(painter);
}

definitions::PrintCanvas QtPrintCanvas(PrintedPages* pages) {
  definitions::PrintCanvas canvas;
  canvas.BeginPage = [pages] {
    // Pages and Texts grow together, so back() of each refers to the same page.
    pages->Pages.emplace_back();
    pages->Texts.emplace_back();
    pages->Open = true;
    return true;
  };
  canvas.EndPage = [pages] {
    // EndPage returns false when no page was open, for example on a second EndPage in a row.
    const bool was_open = pages->Open;
    pages->Open = false;
    return was_open;
  };
  canvas.DrawText = [pages](const definitions::PrintRect& box,
                            const std::vector<std::string>& lines,
                            const definitions::PrintTextStyle& style,
                            definitions::PrintAlign align, definitions::PrintVertical vertical) {
    if (!pages->Open) return;
    pages->Pages.back().push_back([box, lines, style, align, vertical](QPainter* painter) {
      DrawPrintLines(painter, box, lines, style, align, vertical);
    });
    // Texts receives the lines as given, before any wrapping done at draw time.
    pages->Texts.back().insert(pages->Texts.back().end(), lines.begin(), lines.end());
  };
  canvas.DrawFrame = [pages](const definitions::PrintRect& box) {
    if (!pages->Open) return;
    pages->Pages.back().push_back([box](QPainter* painter) {
      painter->save();
      painter->setPen(QPen(Qt::black, 2));  // 0.2 mm
      painter->setBrush(Qt::NoBrush);
      painter->drawRect(RectOf(box));
      painter->restore();
    });
  };
  canvas.DrawPicture = [pages](const definitions::PrintRect& box, std::string_view path) {
    if (!pages->Open) return false;
    // The image is read and decoded here, once, and the decoded copy is captured, so replaying the
    // page does not read the file again.
    QImageReader reader(FromCodePage(path));
    const QImage image = reader.read();
    // It returns false, and records nothing, for an unreadable image or a box with no area.
    if (image.isNull() || box.Width <= 0 || box.Height <= 0) return false;
    pages->Pages.back().push_back([box, image](QPainter* painter) {
      // The image is scaled to fit inside the box, keeping its aspect ratio, and anchored at the
      // top-left corner: a 200 by 100 image in a 500 by 500 box is drawn 500 by 250.
      const QSizeF size = QSizeF(image.size()).scaled(box.Width, box.Height, Qt::KeepAspectRatio);
      painter->save();
      painter->setClipRect(RectOf(box));
      painter->drawImage(QRectF(QPointF(box.X, box.Y), size), image);
      painter->restore();
    });
    return true;
  };
  return canvas;
}

}  // namespace desktop
