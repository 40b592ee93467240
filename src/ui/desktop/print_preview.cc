/*
 * Renders a print run once into recorded pages and shows them one page at a time. RenderPrintPages
 * fills a PrintedPages through the QPainter canvas. PrintPreviewDialog owns that PrintedPages and
 * gives its PageView a pointer to it, and the view replays the current page's recorded drawing
 * scaled to fit. The view reports page changes through its PageChanged callback, which the dialog
 * uses to refresh the page label and to enable or disable the Previous and Next buttons.
 * SetupPaper reads the printer setting from the configuration directory and falls back to the A4
 * row when the named paper is not found.
 */
#include "ui/desktop/print_preview.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/printer_settings.h"
#include "platform/paths.h"

namespace desktop {

definitions::PaperSize SetupPaper() {
  const app::PrinterSettings printer = app::ReadPrinterSettings(platform::ConfigDirectory());
  const app::PaperRow* paper = app::FindPaper(printer.Paper);
  if (paper == nullptr) paper = app::FindPaper("A4");
  // Landscape swaps the row's width and height, so a 2100 by 2970 paper becomes 2970 by 2100.
  return printer.Landscape ? definitions::PaperSize{paper->Height, paper->Width}
                           : definitions::PaperSize{paper->Width, paper->Height};
}

bool RenderPrintPages(storage::Database* db, const definitions::PrintSettings& settings,
                      const definitions::PrintFormat* format, PrintedPages* pages) {
  // The paper comes from the settings and is set before drawing, so the sheet has its size even
  // when the run draws nothing.
  pages->Paper = settings.Paper;
  const std::vector<definitions::ChosenRecord> records =
      definitions::ChoosePrintRecords(*db, settings);
  definitions::PrintOutcome outcome;
  const bool drawn =
      definitions::DrawPrintRun(db, settings, format, records, QtPrintCanvas(pages), {}, &outcome);
  pages->Open = false;  // a failed run may leave its page open; what it drew is shown
  return drawn;
}

PageView::PageView(const PrintedPages* pages, QWidget* parent) : QWidget(parent), pages_(pages) {
  setObjectName(QStringLiteral("pageView"));
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(300, 400);
}

void PageView::ShowPage(int page) {
  const int last = static_cast<int>(pages_->Pages.size()) - 1;
  // With no pages, last is -1 and the range is 0..0, so the view stays on page 0. With 3 pages, a
  // request for 5 gives 2 and a request for -1 gives 0.
  page = std::clamp(page, 0, std::max(last, 0));
  // When the page is unchanged, for example Page Down on the last page, nothing is repainted and
  // PageChanged is not called.
  if (page == page_) return;
  page_ = page;
  update();
  if (PageChanged) PageChanged();
}

void PageView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_PageDown:
    case Qt::Key_Right:
      ShowPage(page_ + 1);
      break;
    case Qt::Key_PageUp:
    case Qt::Key_Left:
      ShowPage(page_ - 1);
      break;
    case Qt::Key_Home:
      ShowPage(0);
      break;
    case Qt::Key_End:
      // End on an empty page list asks for page -1, which ShowPage clamps to 0.
      ShowPage(static_cast<int>(pages_->Pages.size()) - 1);
      break;
    default:
      QWidget::keyPressEvent(event);
  }
}

void PageView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
  const definitions::PaperSize paper = pages_->Paper;
  if (paper.Width <= 0 || paper.Height <= 0) return;
  constexpr int kMargin = 12;
  // The smaller of the two ratios fits the whole sheet inside a 12 pixel border. A 324 by 424
  // widget and a 2100 by 2970 paper give min(300/2100, 400/2970), about 0.135.
  const double scale =
      std::min((width() - 2.0 * kMargin) / paper.Width, (height() - 2.0 * kMargin) / paper.Height);
  // A widget no wider or taller than the two margins gives a scale of zero or less, so only the
  // grey background is drawn.
  if (scale <= 0) return;
  const QSizeF shown(paper.Width * scale, paper.Height * scale);
  const QPointF origin((width() - shown.width()) / 2, (height() - shown.height()) / 2);
  // A darker copy, offset 4 pixels down and right and drawn before the white sheet, shows as the
  // sheet's shadow.
  painter.fillRect(QRectF(origin + QPointF(4, 4), shown), QColor(0x40, 0x40, 0x40));
  painter.fillRect(QRectF(origin, shown), Qt::white);
  // Past the last page, and also when there are no pages, the blank sheet is left as it is.
  if (static_cast<std::size_t>(page_) >= pages_->Pages.size()) return;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setClipRect(QRectF(origin, shown));
  // After the translate and scale, the painter works in the engine's units, which DrawPrintedPage
  // expects.
  painter.translate(origin);
  painter.scale(scale, scale);
  DrawPrintedPage(*pages_, static_cast<std::size_t>(page_), &painter);
}

PrintPreviewDialog::PrintPreviewDialog(storage::Database* db,
                                       const definitions::PrintSettings& settings,
                                       const definitions::PrintFormat* format, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("printPreview"));
  setWindowTitle(tr("Print Preview"));
  (void)RenderPrintPages(db, settings, format, &pages_);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  previous_ = new QPushButton(tr("&Previous Page"), this);
  previous_->setObjectName(QStringLiteral("previousPage"));
  next_ = new QPushButton(tr("&Next Page"), this);
  next_->setObjectName(QStringLiteral("nextPage"));
  page_label_ = new QLabel(this);
  page_label_->setObjectName(QStringLiteral("pageNumber"));
  auto* close = new QPushButton(tr("&Close"), this);
  bar->addWidget(previous_);
  bar->addWidget(next_);
  bar->addWidget(page_label_, 1);
  bar->addWidget(close);
  layout->addLayout(bar);
  // The view keeps a pointer to pages_, a member of this dialog, and the dialog also owns the
  // view.
  view_ = new PageView(&pages_, this);
  layout->addWidget(view_, 1);
  connect(previous_, &QPushButton::clicked, this, [this] { view_->ShowPage(view_->Page() - 1); });
  connect(next_, &QPushButton::clicked, this, [this] { view_->ShowPage(view_->Page() + 1); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  view_->PageChanged = [this] { ShowPageNumber(); };
  ShowPageNumber();
  view_->setFocus();
  resize(620, 820);
}

void PrintPreviewDialog::ShowPageNumber() {
  const int count = static_cast<int>(pages_.Pages.size());
  page_label_->setText(count == 0 ? tr("Nothing to print")
                                  : tr("Page %1 of %2").arg(view_->Page() + 1).arg(count));
  previous_->setEnabled(view_->Page() > 0);
  // With no pages the count is 0, so both Previous and Next are disabled.
  next_->setEnabled(view_->Page() + 1 < count);
}

}  // namespace desktop
