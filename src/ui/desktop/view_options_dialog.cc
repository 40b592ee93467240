/*
 * Shows the View Options dialog as a modal child of the active window and edits a flags word
 * through it. Each row of kOptions becomes a check box preset from its own bit in *flags, and the
 * boxes are kept with their bits so that, after OK, each box sets or clears exactly that bit.
 * Cancel leaves *flags as it was, and bits that have no row are never touched.
 */
#include "ui/desktop/view_options_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>
#include <utility>
#include <vector>

namespace desktop {
namespace {

struct ViewOption {
  std::uint32_t Bit;
  const char* Caption;
};

constexpr ViewOption kOptions[] = {
    {0x1, "Show the &button bar"},
    {0x1000, "Hide the &menu bar"},
    {0x200, "&Justify numbers"},
    {0x2000, "Always write &fractions (.00)"},
};

}  // namespace

bool EditViewOptions(std::uint32_t* flags) {
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("viewOptions"));
  dialog.setWindowTitle(QStringLiteral("View Options"));
  auto* layout = new QVBoxLayout(&dialog);
  std::vector<std::pair<std::uint32_t, QCheckBox*>> boxes;
  for (const ViewOption& option : kOptions) {
    auto* box = new QCheckBox(QString::fromLatin1(option.Caption), &dialog);
    // The bit is written in hexadecimal without padding, so 0x1000 gives "viewOption1000" and 0x1
    // gives "viewOption1".
    box->setObjectName(QStringLiteral("viewOption%1").arg(option.Bit, 0, 16));
    box->setChecked((*flags & option.Bit) != 0);
    layout->addWidget(box);
    boxes.emplace_back(option.Bit, box);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The boxes are read while the dialog still lives on the stack; it owns them and deletes them
  // when the function returns.
  for (const auto& [bit, box] : boxes) {
    if (box->isChecked()) {
      *flags |= bit;
    } else {
      *flags &= ~bit;
    }
  }
  return true;
}

}  // namespace desktop
