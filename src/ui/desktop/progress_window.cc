/*
 * Keeps one application-modal progress dialog open across all the reports of an operation.
 * ReportProgress makes the dialog on its first call and EndProgress tears it down. A guarded
 * pointer holds the dialog and turns null if the dialog is destroyed, so the next report opens a
 * new one.
 */
#include "ui/desktop/progress_window.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>

#include "ui/desktop/code_page_text.h"

namespace desktop {
namespace {

QPointer<QProgressDialog>& Window() {
  static QPointer<QProgressDialog> window;
  return window;
}

}  // namespace

bool ReportProgress(std::string_view text) {
  QPointer<QProgressDialog>& window = Window();
  if (window.isNull()) {
    window = new QProgressDialog(QApplication::activeWindow());
    window->setObjectName(QStringLiteral("progressWindow"));
    window->setWindowTitle(QStringLiteral("Orvalion"));
    window->setWindowModality(Qt::ApplicationModal);
    window->setRange(0, 0);  // the count of what is left is not known
    window->setMinimumDuration(0);
    window->setAutoClose(false);
    window->setAutoReset(false);
    window->show();
  }
  // A Cancel pressed before this report returns false without changing the text. The second check,
  // after processEvents, catches a Cancel that arrived during that event pass.
  if (window->wasCanceled()) return false;
  window->setLabelText(FromCodePage(text));
  QApplication::processEvents();
  return !window->wasCanceled();
}

void EndProgress() {
  QPointer<QProgressDialog>& window = Window();
  if (window.isNull()) return;
  window->close();
  window->deleteLater();
  // Deletion waits for the event loop, and the cleared pointer makes the next report open a new
  // window.
  window = nullptr;
}

}  // namespace desktop
