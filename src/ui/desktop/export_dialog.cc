/*
 * Builds the Export dialog and turns its choices into an Export command line. The constructor
 * seeds the record choice and the method from app::Settings and wires the enabling: the range
 * boxes only for the range choice, the format file only for the formatted method. CommandLine
 * reads the controls back into the command's seven arguments, taking the flags from the settings.
 */
#include "ui/desktop/export_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "app/messages.h"
#include "app/settings.h"
#include "ui/desktop/code_page_text.h"
#include "ui/desktop/command_text.h"
#include "ui/desktop/file_filters.h"

namespace desktop {
namespace {

// The message whose text lists the export method names separated by '|'. Empty entries are
// skipped, and a method's position in the list is the number sent in the command.
constexpr unsigned kMsgExportMethods = 461;
// Method 0 is the only one that uses a format file.
constexpr int kFormattedMethod = 0;
// ExportWhat is held with 1000 added; the command takes 1 to 4.
constexpr int kWhatOffset = 1000;
constexpr int kWhatRange = 4;

}  // namespace

ExportDialog::ExportDialog(std::uint32_t hits, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("exportDialog"));
  setWindowTitle(tr("Export"));
  auto* form = new QFormLayout(this);

  auto* what_box = new QVBoxLayout;
  what_ = new QButtonGroup(this);
  const char* const kWhat[] = {"&Current record", "&Hit list", "&All records", "Ra&nge of hits"};
  for (int i = 0; i < 4; ++i) {
    auto* button = new QRadioButton(tr(kWhat[i]), this);
    button->setObjectName(QStringLiteral("what%1").arg(i + 1));
    what_->addButton(button, i + 1);
    what_box->addWidget(button);
  }
  // Stored values outside 1001 to 1004 are clamped; for example, a stored 0 gives -1000 and then
  // 1, the current record.
  const int what = std::clamp(app::Settings().ExportWhat - kWhatOffset, 1, 4);
  what_->button(what)->setChecked(true);
  form->addRow(tr("Records:"), what_box);

  auto* range = new QHBoxLayout;
  // With zero hits both boxes still span 1 to 1.
  const int last = static_cast<int>(std::max<std::uint32_t>(hits, 1));
  from_ = new QSpinBox(this);
  from_->setRange(1, last);
  from_->setValue(1);
  to_ = new QSpinBox(this);
  to_->setRange(1, last);
  to_->setValue(last);
  range->addWidget(from_);
  range->addWidget(to_);
  form->addRow(tr("&From, to:"), range);
  auto enable_range = [this] {
    const bool on = what_->checkedId() == kWhatRange;
    from_->setEnabled(on);
    to_->setEnabled(on);
  };
  connect(what_, &QButtonGroup::idClicked, this, enable_range);
  enable_range();

  method_ = new QComboBox(this);
  method_->setObjectName(QStringLiteral("method"));
  for (const QString& name : FromCodePage(app::MessageText(kMsgExportMethods)).split(QChar('|'))) {
    if (!name.isEmpty()) method_->addItem(name);
  }
  // A stored method past the list's end falls back to the last entry.
  method_->setCurrentIndex(std::min<int>(app::Settings().ExportMethod, method_->count() - 1));
  form->addRow(tr("&Method:"), method_);

  // Adds a labelled line edit with a Browse button. The button opens a save chooser when save is
  // set and an open chooser otherwise, starting from the edit's current text; a cancelled chooser
  // leaves the text as it was.
  auto file_row = [this, form](const QString& label, QLineEdit** edit, const QString& name,
                               const QString& filter, bool save) {
    auto* row = new QHBoxLayout;
    *edit = new QLineEdit(this);
    (*edit)->setObjectName(name);
    (*edit)->setMinimumWidth(320);
    auto* browse = new QPushButton(tr("Browse..."), this);
    QLineEdit* target = *edit;
    connect(browse, &QPushButton::clicked, this, [this, target, filter, save] {
      const QString path =
          save ? QFileDialog::getSaveFileName(this, tr("Export"), target->text(), filter)
               : QFileDialog::getOpenFileName(this, tr("Export"), target->text(), filter);
      if (!path.isEmpty()) target->setText(path);
    });
    row->addWidget(*edit);
    row->addWidget(browse);
    form->addRow(label, row);
  };
  file_row(tr("&Format file:"), &format_, QStringLiteral("format"),
           ChooserFilter(kExportFormatFilter), false);
  file_row(tr("&Output file:"), &output_, QStringLiteral("output"),
           ChooserFilter(app::MessageText(kMsgImportSourceFilter)), true);
  output_->setPlaceholderText(tr("(the clipboard)"));

  auto enable_format = [this](int method) { format_->setEnabled(method == kFormattedMethod); };
  connect(method_, &QComboBox::currentIndexChanged, this, enable_format);
  enable_format(method_->currentIndex());

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

// Builds Export(what, from, to, format, output, flags, method). For example, the hit list with
// method 0 gives Export(2, 1, N, the quoted format path, the quoted output path, flags, 0). From
// and to are always sent, even when no range is chosen, and the format is sent empty for every
// method but 0.
std::string ExportDialog::CommandLine() const {
  const int method = method_->currentIndex();
  std::string line = "Export(" + std::to_string(what_->checkedId());
  line += ", " + std::to_string(from_->value()) + ", " + std::to_string(to_->value());
  line += ", " + QuotedArgument(method == kFormattedMethod ? CodePageText(format_->text(), nullptr)
                                                           : std::string());
  line += ", " + QuotedArgument(CodePageText(output_->text(), nullptr));
  line += ", " + std::to_string(app::Settings().ExportFlags);
  line += ", " + std::to_string(method) + ")";
  return line;
}

}  // namespace desktop
