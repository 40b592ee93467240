/*
 * Builds the Import dialog's form and composes an Import command line from it. The form holds a
 * method combo filled from message 418's bar-separated names, source and format-file rows with
 * Browse buttons, an editable record-type combo filled from the active database's definitions, and
 * an ignore-characters box. The format row is enabled only for the two methods that read a format
 * file, and CommandLine sends an empty format argument for the others. The saved method and the
 * import flags come from app::Settings, not from the dialog.
 */
#include "ui/desktop/import_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "app/messages.h"
#include "app/settings.h"
#include "commands/workspace.h"
#include "definitions/definition_set.h"
#include "definitions/record_type.h"
#include "ui/desktop/code_page_text.h"
#include "ui/desktop/command_text.h"
#include "ui/desktop/file_filters.h"

namespace desktop {
namespace {

// The message whose text holds the method names, separated by '|'.
constexpr unsigned kMsgImportMethods = 418;
// The methods (from 0) that read an import format file: Inflected (Tagged) and Non-inflected.
constexpr int kTaggedMethod = 2;
constexpr int kUntaggedMethod = 3;

}  // namespace

ImportDialog::ImportDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("importDialog"));
  setWindowTitle(tr("Import"));
  auto* form = new QFormLayout(this);

  method_ = new QComboBox(this);
  method_->setObjectName(QStringLiteral("method"));
  // Empty pieces are skipped, so a text such as "A|B|" gives two items rather than three.
  for (const QString& name : FromCodePage(app::MessageText(kMsgImportMethods)).split(QChar('|'))) {
    if (!name.isEmpty()) method_->addItem(name);
  }
  // The saved method is clamped to the last item. With no items, the index becomes -1 and nothing
  // is selected.
  method_->setCurrentIndex(std::min<int>(app::Settings().ImportMethod, method_->count() - 1));
  form->addRow(tr("&Method:"), method_);

  // Builds one row of an edit plus a Browse button. It writes the new edit through `edit`, so
  // source_ and format_ are set before enable_format and CommandLine use them.
  auto file_row = [this, form](const QString& label, QLineEdit** edit, const QString& name,
                               const QString& filter) {
    auto* row = new QHBoxLayout;
    *edit = new QLineEdit(this);
    (*edit)->setObjectName(name);
    (*edit)->setMinimumWidth(320);
    auto* browse = new QPushButton(tr("Browse..."), this);
    QLineEdit* target = *edit;
    connect(browse, &QPushButton::clicked, this,
            [this, target, filter] { Browse(target, filter); });
    row->addWidget(*edit);
    row->addWidget(browse);
    form->addRow(label, row);
  };
  file_row(tr("&Source:"), &source_, QStringLiteral("source"),
           ChooserFilter(app::MessageText(kMsgImportSourceFilter)));
  file_row(tr("&Format file:"), &format_, QStringLiteral("format"),
           ChooserFilter(kImportFormatFilter));

  record_type_ = new QComboBox(this);
  record_type_->setObjectName(QStringLiteral("recordType"));
  // Editable, so a type not in the list can be typed. With no active database, the list stays
  // empty.
  record_type_->setEditable(true);
  if (const storage::Database* db = commands::ActiveDatabase()) {
    for (const definitions::RecordType& type :
         definitions::RecordTypesOf(definitions::CurrentDefinitions(*db))) {
      record_type_->addItem(FromCodePage(type.Name));
    }
  }
  form->addRow(tr("&Record type:"), record_type_);

  ignore_ = new QLineEdit(this);
  ignore_->setObjectName(QStringLiteral("ignore"));
  ignore_->setMaxLength(9);
  form->addRow(tr("&Ignore characters:"), ignore_);

  auto enable_format = [this](int method) {
    format_->setEnabled(method == kTaggedMethod || method == kUntaggedMethod);
  };
  connect(method_, &QComboBox::currentIndexChanged, this, enable_format);
  // Run once by hand because the signal fires only on a change, not for the restored method.
  enable_format(method_->currentIndex());

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

void ImportDialog::Browse(QLineEdit* edit, const QString& filter) {
  // The chooser opens at the box's current text; cancelling leaves the box as it was.
  const QString path = QFileDialog::getOpenFileName(this, tr("Import"), edit->text(), filter);
  if (!path.isEmpty()) edit->setText(path);
}

std::string ImportDialog::CommandLine() const {
  const int method = method_->currentIndex();
  const bool uses_format = method == kTaggedMethod || method == kUntaggedMethod;
  // The combo counts from 0 while the command counts from 1. For example, the third item (index 2,
  // the tagged method) starts the line "Import(3"; source, format, record type and ignore
  // characters follow as quoted arguments, then the flags number.
  std::string line = "Import(" + std::to_string(method + 1);
  line += ", " + QuotedArgument(CodePageText(source_->text(), nullptr));
  line +=
      ", " + QuotedArgument(uses_format ? CodePageText(format_->text(), nullptr) : std::string());
  line += ", " + QuotedArgument(CodePageText(record_type_->currentText(), nullptr));
  line += ", " + QuotedArgument(CodePageText(ignore_->text(), nullptr));
  // The flags come from the saved settings; the dialog has no control for them.
  line += ", " + std::to_string(app::Settings().ImportFlags) + ")";
  return line;
}

}  // namespace desktop
