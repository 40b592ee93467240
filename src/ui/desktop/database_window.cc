#include "ui/desktop/database_window.h"

#include <QCloseEvent>

#include "ui/desktop/code_page_text.h"
#include "ui/desktop/record_view.h"

namespace desktop {

DatabaseWindow::DatabaseWindow(storage::Database* db,
                               std::function<void(std::string_view)> run_line,
                               std::function<void()> changed, std::function<void()> close_asked)
    : db_(db),
      view_(new RecordView(db, std::move(run_line), std::move(changed), this)),
      close_asked_(std::move(close_asked)) {
  setWidget(view_);
  setWindowTitle(FromCodePage(db->Path));
  setAttribute(Qt::WA_DeleteOnClose, false);
  setMinimumSize(320, 200);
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
