// The print preview: the pages a print run would give, drawn by the print engine through the
// QPainter canvas, shown one at a time on the paper of the printer setting. Page Down and Page
// Up (or the buttons) page through them.
#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>

#include "definitions/print_engine.h"
#include "ui/desktop/qt_print_canvas.h"

class QLabel;
class QPushButton;

namespace storage {
struct Database;
}

namespace desktop {

// The paper of the printer setting, turned for landscape.
[[nodiscard]] definitions::PaperSize SetupPaper();

// Draws the pages of a print run of `db` into *pages: `format` (nullptr: the plain layout) over
// the records `settings` choose. False when the engine could not draw them.
[[nodiscard]] bool RenderPrintPages(storage::Database* db,
                                    const definitions::PrintSettings& settings,
                                    const definitions::PrintFormat* format, PrintedPages* pages);

// One page of *pages at a time, scaled to the widget.
class PageView : public QWidget {
 public:
  PageView(const PrintedPages* pages, QWidget* parent);
  [[nodiscard]] int Page() const { return page_; }
  void ShowPage(int page);
  std::function<void()> PageChanged;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const PrintedPages* pages_;
  int page_ = 0;
};

class PrintPreviewDialog : public QDialog {
 public:
  // Renders at once; the dialog owns the pages.
  PrintPreviewDialog(storage::Database* db, const definitions::PrintSettings& settings,
                     const definitions::PrintFormat* format, QWidget* parent);

  [[nodiscard]] const PrintedPages& Pages() const { return pages_; }
  [[nodiscard]] PageView* View() const { return view_; }

 private:
  void ShowPageNumber();

  PrintedPages pages_;
  PageView* view_;
  QLabel* page_label_;
  QPushButton* previous_;
  QPushButton* next_;
};

}  // namespace desktop
