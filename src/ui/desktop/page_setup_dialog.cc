/*
 * Lets the user choose where printing goes, the paper and the orientation, editing an
 * app::PrinterSettings owned by the caller. The constructor fills the controls from the settings
 * and keeps the destination radio in step with whichever field the user edits. accept() writes the
 * controls back, keeping only one destination, before closing. Cancel leaves the settings
 * untouched.
 */
#include "ui/desktop/page_setup_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/desktop/code_page_text.h"

namespace desktop {

PageSetupDialog::PageSetupDialog(app::PrinterSettings* settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
  setObjectName(QStringLiteral("pageSetup"));
  setWindowTitle(tr("Page Setup"));
  auto* form = new QFormLayout(this);

  auto* where = new QButtonGroup(this);
  to_file_ = new QRadioButton(tr("PDF &file:"), this);
  to_file_->setObjectName(QStringLiteral("toFile"));
  to_printer_ = new QRadioButton(tr("P&rinter:"), this);
  to_printer_->setObjectName(QStringLiteral("toPrinter"));
  where->addButton(to_file_);
  where->addButton(to_printer_);
  output_ = new QLineEdit(QString::fromStdString(settings->Output), this);
  output_->setObjectName(QStringLiteral("output"));
  output_->setMinimumWidth(300);
  auto* browse = new QPushButton(tr("&Browse..."), this);
  // A cancelled chooser returns an empty path and leaves the field alone. A chosen path also
  // selects the file destination, because setText does not emit textEdited.
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getSaveFileName(this, tr("Print to File"), output_->text(),
                                                      tr("PDF files (*.pdf);;All files (*)"));
    if (path.isEmpty()) return;
    output_->setText(path);
    to_file_->setChecked(true);
  });
  auto* file_row = new QHBoxLayout;
  file_row->addWidget(output_, 1);
  file_row->addWidget(browse);
  form->addRow(to_file_, file_row);
  printer_ = new QLineEdit(QString::fromStdString(settings->Printer), this);
  printer_->setObjectName(QStringLiteral("printer"));
  printer_->setPlaceholderText(tr("a CUPS printer's name"));
  form->addRow(to_printer_, printer_);
  (settings->Printer.empty() ? to_file_ : to_printer_)->setChecked(true);
  // textEdited fires only on typing, so filling the fields above did not move the radio. The
  // starting choice is the printer when settings->Printer is non-empty, else the file.
  connect(output_, &QLineEdit::textEdited, this, [this] { to_file_->setChecked(true); });
  connect(printer_, &QLineEdit::textEdited, this, [this] { to_printer_->setChecked(true); });

  paper_ = new QComboBox(this);
  paper_->setObjectName(QStringLiteral("paper"));
  for (const app::PaperRow& paper : app::kPapers) {
    paper_->addItem(
        QString::fromLatin1(paper.Name.data(), static_cast<qsizetype>(paper.Name.size())));
  }
  // The combo index is the row's offset in app::kPapers. For a paper name FindPaper does not know,
  // the first entry stays selected, and accept() then stores that entry's name.
  if (const app::PaperRow* paper = app::FindPaper(settings->Paper)) {
    paper_->setCurrentIndex(static_cast<int>(paper - app::kPapers));
  }
  form->addRow(tr("&Paper:"), paper_);

  auto* orientation = new QHBoxLayout;
  portrait_ = new QRadioButton(tr("P&ortrait"), this);
  portrait_->setObjectName(QStringLiteral("portrait"));
  landscape_ = new QRadioButton(tr("&Landscape"), this);
  landscape_->setObjectName(QStringLiteral("landscape"));
  orientation->addWidget(portrait_);
  orientation->addWidget(landscape_);
  (settings->Landscape ? landscape_ : portrait_)->setChecked(true);
  form->addRow(tr("Orientation:"), orientation);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

void PageSetupDialog::accept() {
  // One destination: the other is cleared, as the command's arguments do.
  if (to_file_->isChecked()) {
    // A blank field stores an empty path. Otherwise the trimmed text is made absolute against the
    // current directory, so "out.pdf" becomes that name under the working directory.
    const QString output = output_->text().trimmed();
    settings_->Output =
        output.isEmpty() ? std::string() : QFileInfo(output).absoluteFilePath().toStdString();
    settings_->Printer.clear();
  } else {
    // The printer name is stored trimmed, and clearing Output below keeps a single destination.
    settings_->Printer = printer_->text().trimmed().toStdString();
    settings_->Output.clear();
  }
  // The paper is stored by the name shown in the combo, which is always one of the kPapers names.
  settings_->Paper = paper_->currentText().toStdString();
  settings_->Landscape = landscape_->isChecked();
  QDialog::accept();
}

}  // namespace desktop
