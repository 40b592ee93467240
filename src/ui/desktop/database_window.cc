#include "ui/desktop/database_window.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "commands/button_bar.h"
#include "ui/desktop/button_bar_widget.h"
#include "ui/desktop/code_page_text.h"
#include "ui/desktop/layout_view.h"
#include "ui/desktop/record_view.h"

namespace desktop {
namespace {

// Child State of the database header: stored in the file, never renumber.
constexpr std::uint16_t kStateNormal = 1;
constexpr std::uint16_t kStateMinimized = 2;
constexpr std::uint16_t kStateMaximized = 3;

}  // namespace

DatabaseWindow::DatabaseWindow(storage::Database* db,
                               std::function<void(std::string_view)> run_line,
                               std::function<void()> changed, std::function<void()> close_asked)
    : db_(db),
      view_(new RecordView(db, run_line, changed, this)),
      layout_(new LayoutView(db, run_line, changed, this)),
      bar_(new ButtonBarWidget([db] { return commands::DatabaseButtonBar(*db); }, run_line, this)),
      pages_(new QStackedWidget(this)),
      close_asked_(std::move(close_asked)) {
  // The database's bar above the record, which shows in the record view or through a layout.
  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  bar_->setObjectName(QStringLiteral("databaseBar"));
  column->addWidget(bar_);
  pages_->addWidget(view_);
  pages_->addWidget(layout_);
  column->addWidget(pages_, 1);
  setWidget(body);
  setWindowTitle(FromCodePage(db->Path));
  setAttribute(Qt::WA_DeleteOnClose, false);
  setMinimumSize(320, 200);
}

void DatabaseWindow::Refresh(bool focus) {
  bar_->Refresh();
  if (LayoutView::Applies(*db_)) {
    pages_->setCurrentWidget(layout_);
    layout_->Refresh(focus);
  } else {
    pages_->setCurrentWidget(view_);
    view_->Refresh(focus);
  }
}

void DatabaseWindow::ShowPlaced(bool alone) {
  const storage::TexHeader& header = db_->Header;
  // A new database's header holds no rectangle: its window takes the default placement.
  const bool known = header.ChildWidth > 0 && header.ChildHeight > 0;
  if (known) setGeometry(header.ChildX, header.ChildY, header.ChildWidth, header.ChildHeight);
  switch (known ? header.ChildState : 0) {
    case kStateMaximized:
      showMaximized();
      break;
    case kStateMinimized:
      showMinimized();
      break;
    case kStateNormal:
      show();
      break;
    default:
      if (alone) {
        showMaximized();
      } else {
        show();
      }
      break;
  }
}

storage::WindowPlacementData DatabaseWindow::Placement() const {
  storage::WindowPlacementData placement;
  // The rectangle a minimised or maximised window returns to.
  const QRect rect = isMaximized() || isMinimized() ? normal_ : geometry();
  placement.X = static_cast<std::int16_t>(rect.x());
  placement.Y = static_cast<std::int16_t>(rect.y());
  placement.Width = static_cast<std::int16_t>(rect.width());
  placement.Height = static_cast<std::int16_t>(rect.height());
  placement.State = isMaximized()   ? kStateMaximized
                    : isMinimized() ? kStateMinimized
                                    : kStateNormal;
  return placement;
}

void DatabaseWindow::NoteNormal() {
  if (!isMaximized() && !isMinimized()) normal_ = geometry();
}

void DatabaseWindow::moveEvent(QMoveEvent* event) {
  QMdiSubWindow::moveEvent(event);
  NoteNormal();
}

void DatabaseWindow::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  NoteNormal();
}

void DatabaseWindow::closeEvent(QCloseEvent* event) {
  if (released_) {
    QMdiSubWindow::closeEvent(event);
    return;
  }
  // Closing a database saves its record and may ask questions: the core decides, and the frame
  // removes this window once the database is gone.
  event->ignore();
  if (close_asked_) close_asked_();
}

}  // namespace desktop
