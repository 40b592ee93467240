/*
 * Edits an export format as one text per record type of the given set, plus a left margin and a
 * text width, and writes it through definitions::WriteExportFormatFile. Load reads a file into
 * texts_, which holds one code page string per record type, and shows the section picked in the
 * record type box. Switching record types first stores the shown text back with TakeSection, and
 * then ShowSection puts up the next one. The showing_ flag is raised while the code itself fills
 * widgets, so only the user's edits set modified_. Format gathers the widgets and texts_ into
 * sections, SaveAs writes them, and done asks before closing over unsaved changes.
 */
#include "ui/desktop/export_format_editor.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <utility>

#include "app/show_message.h"
#include "ui/desktop/code_page_text.h"
#include "ui/desktop/file_filters.h"

namespace desktop {
namespace {

// Message that done shows when the format has unsaved changes; the reply is Yes, No or Cancel.
constexpr unsigned kMsgExportFormatChanged = 457;

}  // namespace

// The record type box is filled before any connection is made. The text and option widgets must
// exist before Load shows the first section.
ExportFormatEditor::ExportFormatEditor(const std::string& path,
                                       std::vector<definitions::RecordType> record_types,
                                       QWidget* parent)
    : QDialog(parent), record_types_(std::move(record_types)) {
  setObjectName(QStringLiteral("exportFormatEditor"));
  auto* outer = new QVBoxLayout(this);
  auto* file_row = new QHBoxLayout;
  path_ = new QLineEdit(this);
  path_->setObjectName(QStringLiteral("path"));
  auto* open = new QPushButton(tr("&Open..."), this);
  auto* save = new QPushButton(tr("&Save"), this);
  save->setObjectName(QStringLiteral("save"));
  file_row->addWidget(new QLabel(tr("File:"), this));
  file_row->addWidget(path_, 1);
  file_row->addWidget(open);
  file_row->addWidget(save);
  outer->addLayout(file_row);

  auto* options = new QHBoxLayout;
  left_margin_ = new QSpinBox(this);
  left_margin_->setObjectName(QStringLiteral("leftMargin"));
  // The spin box itself keeps the left margin between 0 and definitions::kMaxLeftMargin.
  left_margin_->setRange(0, static_cast<int>(definitions::kMaxLeftMargin));
  text_width_ = new QSpinBox(this);
  text_width_->setObjectName(QStringLiteral("textWidth"));
  text_width_->setRange(0, 9999);
  // A text width of 0 shows this caption instead of the number, and Format stores it as 0.
  text_width_->setSpecialValueText(tr("(lines not cut)"));
  record_type_ = new QComboBox(this);
  record_type_->setObjectName(QStringLiteral("recordType"));
  for (const definitions::RecordType& type : record_types_) {
    record_type_->addItem(FromCodePage(type.Name));
  }
  options->addWidget(new QLabel(tr("&Record type:"), this));
  options->addWidget(record_type_, 1);
  options->addWidget(new QLabel(tr("Left &margin:"), this));
  options->addWidget(left_margin_);
  options->addWidget(new QLabel(tr("Text &width:"), this));
  options->addWidget(text_width_);
  outer->addLayout(options);

  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("formatText"));
  QFont courier(QStringLiteral("Courier"));
  courier.setStyleHint(QFont::TypeWriter);
  text_->setFont(courier);
  // Each format line stays on one row, so with the fixed-pitch font its columns line up as they
  // will be written.
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  outer->addWidget(text_, 1);

  auto* insert_row = new QHBoxLayout;
  field_ = new QComboBox(this);
  field_->setObjectName(QStringLiteral("field"));
  auto* insert = new QPushButton(tr("&Insert Field"), this);
  insert->setObjectName(QStringLiteral("insertField"));
  insert_row->addWidget(field_, 1);
  insert_row->addWidget(insert);
  outer->addLayout(insert_row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  outer->addWidget(buttons);

  connect(open, &QPushButton::clicked, this, [this] {
    const QString chosen = QFileDialog::getOpenFileName(this, tr("Open Export Format"), QString(),
                                                        ChooserFilter(kExportFormatFilter));
    // Loading another file replaces every section's text and clears modified_ without asking about
    // unsaved edits.
    if (!chosen.isEmpty()) Load(CodePageText(chosen, nullptr));
  });
  connect(save, &QPushButton::clicked, this, &ExportFormatEditor::Save);
  connect(insert, &QPushButton::clicked, this, &ExportFormatEditor::InsertField);
  // The section being left is stored into texts_ before the new one replaces the editor's text;
  // otherwise the edits to the section being left would be lost.
  connect(record_type_, &QComboBox::currentIndexChanged, this, [this](int index) {
    TakeSection();
    ShowSection(index);
  });
  // The text box and both spin boxes share this handler. Changes made while showing_ is set come
  // from Load or ShowSection and do not count as user edits.
  auto changed = [this] {
    if (!showing_) modified_ = true;
  };
  connect(text_, &QPlainTextEdit::textChanged, this, changed);
  connect(left_margin_, &QSpinBox::valueChanged, this, changed);
  connect(text_width_, &QSpinBox::valueChanged, this, changed);
  Load(path);
  resize(640, 520);
}

void ExportFormatEditor::Load(const std::string& path) {
  std::vector<std::string> names;
  for (const definitions::RecordType& type : record_types_) names.push_back(type.Name);
  definitions::ExportFormat format;
  // A missing file or an empty path leaves `format` at its defaults, so every section opens empty.
  // The open call's result is not checked.
  if (!path.empty() && QFileInfo::exists(FromCodePage(path))) {
    (void)definitions::OpenExportFormatForEditor(path, names, &format);
  }
  // Sections are matched to record types by name. A section naming a record type outside the set
  // is dropped, and a record type with no section gets empty text. For example, with record types
  // A and B and a file holding sections B and C, texts_ becomes an empty string followed by B's
  // text.
  texts_.assign(record_types_.size(), std::string());
  for (const definitions::ExportSection& section : format.Sections) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == section.RecordType) texts_[i] = section.Text;
    }
  }
  // Setting the path and the spin boxes fires their change signals; showing_ keeps those from
  // marking the format changed.
  showing_ = true;
  path_->setText(FromCodePage(path));
  left_margin_->setValue(static_cast<int>(format.LeftMargin));
  text_width_->setValue(static_cast<int>(format.TextWidth));
  showing_ = false;
  setWindowTitle(tr("Export Format") +
                 (path.empty() ? QString() : QStringLiteral(" - ") + FromCodePage(path)));
  shown_ = -1;
  ShowSection(record_type_->currentIndex());
  // This is cleared last, so that showing the new section cannot leave a freshly loaded format
  // marked as changed.
  modified_ = false;
}

// index is the record type box's row. It is -1 when the set has no record types, which shows an
// empty text and an empty field list.
void ExportFormatEditor::ShowSection(int index) {
  shown_ = index;
  showing_ = true;
  text_->setPlainText(index >= 0 ? ShownText(texts_[static_cast<std::size_t>(index)]) : QString());
  field_->clear();
  if (index >= 0) {
    for (const std::string& name : record_types_[static_cast<std::size_t>(index)].FieldNames) {
      // A field name listed more than once for the record type is offered only once.
      if (field_->findText(FromCodePage(name)) < 0) field_->addItem(FromCodePage(name));
    }
  }
  showing_ = false;
}

void ExportFormatEditor::TakeSection() {
  // Nothing is stored before a section has been shown, or when the set has no record types.
  if (shown_ < 0 || static_cast<std::size_t>(shown_) >= texts_.size()) return;
  // Paragraphs become CR LF line breaks, as the file's lines are joined.
  texts_[static_cast<std::size_t>(shown_)] = CodePageText(text_->toPlainText(), nullptr);
}

void ExportFormatEditor::InsertField() {
  // Does nothing while the field box is empty, as when no record type is shown.
  if (field_->currentIndex() < 0) return;
  // A field reference as the editor builds it: the name in braces (the first occurrence).
  text_->insertPlainText(QStringLiteral("{%1}").arg(field_->currentText()));
  text_->setFocus();
}

// This is not const because it first stores the shown editor text through TakeSection. That way
// the result includes edits made since the last section switch.
definitions::ExportFormat ExportFormatEditor::Format() {
  TakeSection();
  definitions::ExportFormat format;
  format.LeftMargin = static_cast<std::uint32_t>(left_margin_->value());
  format.TextWidth = static_cast<std::uint32_t>(text_width_->value());
  for (std::size_t i = 0; i < record_types_.size(); ++i) {
    format.Sections.push_back({record_types_[i].Name, texts_[i]});
  }
  return format;
}

// When the write fails, the path box and modified_ stay as they were, so after a Yes, done keeps
// the dialog open.
bool ExportFormatEditor::SaveAs(const std::string& path) {
  if (!definitions::WriteExportFormatFile(path, Format())) return false;
  path_->setText(FromCodePage(path));
  modified_ = false;
  return true;
}

// The save chooser opens only when the path box is empty. Cancelling it returns with modified_
// still set.
void ExportFormatEditor::Save() {
  std::string path = CodePageText(path_->text(), nullptr);
  if (path.empty()) {
    const QString chosen = QFileDialog::getSaveFileName(this, tr("Save Export Format"), QString(),
                                                        ChooserFilter(kExportFormatFilter));
    if (chosen.isEmpty()) return;
    path = CodePageText(chosen, nullptr);
  }
  (void)SaveAs(path);
}

// Closes at once when nothing changed. On Yes it saves, but stays open if modified_ is still set,
// meaning the chooser was cancelled or the write failed. Cancel stays open, and No closes without
// saving.
void ExportFormatEditor::done(int result) {
  if (modified_) {
    const std::uint32_t answer = app::ShowMessage(
        app::kButtonYes | app::kButtonNo | app::kButtonCancel, kMsgExportFormatChanged);
    if (answer == app::kButtonCancel) return;
    if (answer == app::kButtonYes) {
      Save();
      if (modified_) return;
    }
  }
  QDialog::done(result);
}

}  // namespace desktop
