/*
 * Shows a modal text prompt over the active window, preset with the code page number shown as
 * text, and writes the edited text back as code page bytes only when accepted.
 */
#include "ui/desktop/autodial_dialog.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>

#include "ui/desktop/code_page_text.h"

namespace desktop {
namespace {

constexpr int kMaxNumber = 63;

}  // namespace

bool AskAutodialNumber(std::string* number) {
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("autodial"));
  dialog.setWindowTitle(QObject::tr("Autodial"));
  dialog.setLabelText(QObject::tr("&Number to dial:"));
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setTextValue(FromCodePage(*number));
  // The dialog's own line edit, when found, caps the number at 63 characters.
  if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setMaxLength(kMaxNumber);
  if (dialog.exec() != QDialog::Accepted) return false;
  *number = CodePageText(dialog.textValue(), nullptr);
  return true;
}

}  // namespace desktop
