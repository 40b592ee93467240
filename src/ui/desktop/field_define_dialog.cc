/*
 * Edits a definitions::FieldTypeDraft, a list of field types, in a dialog whose list picks the
 * type shown in a form of data type, font, size, style and attribute flags. The text and spin
 * fields are not tied to the draft while they are edited. TakeShown copies them into the type at
 * shown_ before any step that shows another row, adds, imports or accepts, and ShowType fills them
 * from a type. Data type and attribute changes instead go straight into the draft and are redrawn
 * by ShowFlags. The showing_ flag marks widget updates made by the code, which the handlers then
 * ignore. EditCommentFile edits a type's comment attribute file separately.
 */
#include "ui/desktop/field_define_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

#include "definitions/attribute_files.h"
#include "definitions/field_type_rules.h"
#include "ui/desktop/code_page_text.h"
#include "ui/desktop/definition_import_chooser.h"

namespace desktop {
namespace {

// Upper bound of the Points box. A stored size outside 1 to 144 is shown clamped, and TakeShown
// writes back the clamped value.
constexpr int kMaxPoints = 144;
// Upper bound of the Tab size box, whose lower bound is 1.
constexpr int kMaxTabSize = 64;

// A line edit that holds at most `limit` characters, so TakeShown never copies a longer font,
// format or default into the type.
QLineEdit* LimitedEdit(int limit, const QString& name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setMaxLength(limit);
  return edit;
}

}  // namespace

// Makes sure the attribute file exists, shows its text read as UTF-8 and, on Save, writes the
// edited text back. It returns false when the file cannot be created, opened or written, or when
// the user cancels.
bool EditCommentFile(const std::string& path, QWidget* parent) {
  if (!definitions::EnsureAttributeFile(path)) return false;
  const QString name = QString::fromStdString(path);
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QString text = QString::fromUtf8(file.readAll());
  file.close();

  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("commentFile"));
  dialog.setWindowTitle(name);
  auto* layout = new QVBoxLayout(&dialog);
  auto* edit = new QPlainTextEdit(text, &dialog);
  edit->setObjectName(QStringLiteral("commentText"));
  layout->addWidget(edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.resize(520, 320);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The whole file or nothing: a failed save keeps the comment the user had.
  QSaveFile out(name);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(edit->toPlainText().toUtf8());
  return out.commit();
}

// frame supplies the title, the read-only state and the directory of attribute files. draft is
// edited in place through the stored pointer, so it must outlive the dialog.
FieldDefineDialog::FieldDefineDialog(const commands::EditorFrame& frame,
                                     definitions::FieldTypeDraft* draft, QWidget* parent)
    : QDialog(parent), frame_(frame), draft_(draft) {
  setObjectName(QStringLiteral("fieldDefine"));
  setWindowTitle(FromCodePage(frame.Title));
  auto* top = new QHBoxLayout;

  auto* left = new QVBoxLayout;
  types_ = new QListWidget(this);
  types_->setObjectName(QStringLiteral("types"));
  for (const definitions::FieldType& type : draft_->Listed)
    types_->addItem(FromCodePage(type.Name));
  left->addWidget(types_);
  auto* list_buttons = new QHBoxLayout;
  auto* add = new QPushButton(tr("&Add..."), this);
  add->setObjectName(QStringLiteral("add"));
  delete_ = new QPushButton(tr("&Delete"), this);
  delete_->setObjectName(QStringLiteral("delete"));
  auto* import = new QPushButton(tr("&Import..."), this);
  import->setObjectName(QStringLiteral("import"));
  list_buttons->addWidget(add);
  list_buttons->addWidget(delete_);
  list_buttons->addWidget(import);
  left->addLayout(list_buttons);
  top->addLayout(left);

  auto* right = new QVBoxLayout;
  auto* form = new QFormLayout;
  data_type_ = new QComboBox(this);
  data_type_->setObjectName(QStringLiteral("dataType"));
  // The rows follow definitions::kDataTypes, so a row index is also the table index used when the
  // data type changes.
  for (const definitions::DataType& type : definitions::kDataTypes) {
    data_type_->addItem(FromCodePage(type.Name));
  }
  form->addRow(tr("Data &type:"), data_type_);
  font_ = LimitedEdit(static_cast<int>(definitions::kMaxFontLength), QStringLiteral("font"), this);
  form->addRow(tr("F&ont:"), font_);
  points_ = new QSpinBox(this);
  points_->setObjectName(QStringLiteral("points"));
  points_->setRange(1, kMaxPoints);
  form->addRow(tr("P&oints:"), points_);
  tab_size_ = new QSpinBox(this);
  tab_size_->setObjectName(QStringLiteral("tabSize"));
  tab_size_->setRange(1, kMaxTabSize);
  form->addRow(tr("Ta&b size:"), tab_size_);
  max_chars_ = new QSpinBox(this);
  max_chars_->setObjectName(QStringLiteral("maxChars"));
  max_chars_->setRange(0, 64000);
  // A maximum of 0 is shown with this caption, and TakeShown stores it as 0.
  max_chars_->setSpecialValueText(tr("(the data type's)"));
  form->addRow(tr("Ma&x characters:"), max_chars_);
  format_ =
      LimitedEdit(static_cast<int>(definitions::kMaxFormatLength), QStringLiteral("format"), this);
  form->addRow(tr("Fo&rmat template:"), format_);
  default_ = LimitedEdit(static_cast<int>(definitions::kMaxDefaultLength),
                         QStringLiteral("default"), this);
  form->addRow(tr("D&efault:"), default_);
  right->addLayout(form);

  auto* style = new QHBoxLayout;
  auto style_box = [this, style](const QString& caption, const QString& name) {
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(name);
    style->addWidget(box);
    return box;
  };
  bold_ = style_box(tr("Bold"), QStringLiteral("bold"));
  italic_ = style_box(tr("Italic"), QStringLiteral("italic"));
  underline_ = style_box(tr("Underline"), QStringLiteral("underline"));
  strikeout_ = style_box(tr("Strikeout"), QStringLiteral("strikeout"));
  right->addLayout(style);

  auto* flags_box = new QGroupBox(tr("Attributes"), this);
  auto* grid = new QGridLayout(flags_box);
  // The attribute boxes fill a three-column grid in kFlagBoxes order: box i goes to row i / 3 and
  // column i % 3, so box 4 sits in row 1, column 1. flags_[i] always belongs to kFlagBoxes[i].
  for (std::size_t i = 0; i < kFlagBoxes.size(); ++i) {
    auto* box = new QCheckBox(tr(kFlagBoxes[i].Caption), flags_box);
    box->setObjectName(QStringLiteral("flag%1").arg(kFlagBoxes[i].Flag));
    flags_[i] = box;
    grid->addWidget(box, static_cast<int>(i / 3), static_cast<int>(i % 3));
    const std::uint16_t flag = kFlagBoxes[i].Flag;
    // Checking a box hands its flag to definitions::SetExclusiveFlag, and unchecking removes only
    // this bit. ShowFlags then redraws every box from the type, in case other flags changed too.
    connect(box, &QCheckBox::toggled, this, [this, flag](bool on) {
      definitions::FieldType* type = Shown();
      if (showing_ || type == nullptr) return;
      if (on) {
        definitions::SetExclusiveFlag(flag, type);
      } else {
        type->Flags = static_cast<std::uint16_t>(type->Flags & ~flag);
      }
      ShowFlags();
    });
  }
  right->addWidget(flags_box);
  comment_ = new QPushButton(tr("Edit Co&mment..."), this);
  comment_->setObjectName(QStringLiteral("editComment"));
  right->addWidget(comment_);
  top->addLayout(right);

  auto* outer = new QVBoxLayout(this);
  outer->addLayout(top);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // For a read-only frame OK is disabled, so accept, which finishes the types, cannot run; Cancel
  // is relabelled Close.
  if (frame_.ReadOnly) {
    buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Close"));
  }
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  outer->addWidget(buttons);

  connect(add, &QPushButton::clicked, this, &FieldDefineDialog::AddType);
  connect(delete_, &QPushButton::clicked, this, &FieldDefineDialog::DeleteType);
  connect(import, &QPushButton::clicked, this, &FieldDefineDialog::ImportTypes);
  connect(comment_, &QPushButton::clicked, this, &FieldDefineDialog::EditComment);
  // Stores the row being left, then shows the new one. Every row change goes through here,
  // including those caused by AddType, ImportTypes and DeleteType.
  connect(types_, &QListWidget::currentRowChanged, this, [this](int row) {
    TakeShown();
    ShowType(row);
  });
  connect(data_type_, &QComboBox::currentIndexChanged, this, [this](int index) {
    definitions::FieldType* type = Shown();
    if (showing_ || type == nullptr || index < 0) return;
    // Another data type replaces the row only; the attributes stay.
    type->Type = definitions::kDataTypes[static_cast<std::size_t>(index)];
    // ShowFlags runs because the new data type may fix or free the Unindexed box.
    ShowFlags();
  });
  // Selecting row 0 emits currentRowChanged, whose handler shows the first type. An empty draft
  // instead gets a disabled form.
  if (!draft_->Listed.empty()) {
    types_->setCurrentRow(0);
  } else {
    ShowType(-1);
  }
}

// Returns null when no row is shown or when shown_ no longer indexes draft_->Listed.
definitions::FieldType* FieldDefineDialog::Shown() {
  if (shown_ < 0 || static_cast<std::size_t>(shown_) >= draft_->Listed.size()) return nullptr;
  return &draft_->Listed[static_cast<std::size_t>(shown_)];
}

// The form is enabled only for a real type. With none, every flag box is disabled as well, and the
// widgets keep their old values.
void FieldDefineDialog::ShowType(int row) {
  shown_ = row;
  const definitions::FieldType* type = Shown();
  for (QWidget* widget : std::initializer_list<QWidget*>{
           data_type_, font_, points_, tab_size_, max_chars_, format_, default_, bold_, italic_,
           underline_, strikeout_, comment_, delete_}) {
    widget->setEnabled(type != nullptr);
  }
  if (type == nullptr) {
    for (QCheckBox* box : flags_) box->setEnabled(false);
    return;
  }
  showing_ = true;
  // The data type row is found by Code. A code missing from kDataTypes leaves the box on its
  // previous row.
  for (std::size_t i = 0; i < definitions::kDataTypeCount; ++i) {
    if (definitions::kDataTypes[i].Code == type->Type.Code) {
      data_type_->setCurrentIndex(static_cast<int>(i));
    }
  }
  font_->setText(FromCodePage(type->Font));
  points_->setValue(type->Points);
  tab_size_->setValue(type->TabSize);
  max_chars_->setValue(static_cast<int>(type->MaxChars));
  format_->setText(FromCodePage(type->Format));
  default_->setText(FromCodePage(type->Default));
  // Any weight at or above kWeightBold shows as bold. TakeShown writes back only kWeightBold or
  // kWeightNormal.
  bold_->setChecked(type->Weight >= definitions::kWeightBold);
  italic_->setChecked(type->Italic);
  underline_->setChecked(type->Underline);
  strikeout_->setChecked(type->Strikeout);
  // The kTextCode type cannot be deleted, overriding the general enabling above.
  delete_->setEnabled(type->Code != definitions::kTextCode);
  showing_ = false;
  // This runs after showing_ is cleared, since ShowFlags sets and clears the flag itself.
  ShowFlags();
}

void FieldDefineDialog::ShowFlags() {
  const definitions::FieldType* type = Shown();
  if (type == nullptr) return;
  showing_ = true;
  // A data type that is never indexed shows Unindexed set, and it cannot be cleared.
  const bool never_indexed = definitions::IsCalculated(type->Type);
  for (std::size_t i = 0; i < kFlagBoxes.size(); ++i) {
    // Only the Unindexed box of a never-indexed data type is fixed: it is shown checked and
    // disabled, whatever the type's own flag says.
    const bool fixed = never_indexed && kFlagBoxes[i].Flag == definitions::kFlagUnindexed;
    flags_[i]->setEnabled(!fixed);
    flags_[i]->setChecked(fixed || definitions::HasFlag(*type, kFlagBoxes[i].Flag));
  }
  showing_ = false;
}

// Copies only the free-form fields and the style boxes. The data type and flags were already
// written by their own handlers.
void FieldDefineDialog::TakeShown() {
  definitions::FieldType* type = Shown();
  if (type == nullptr) return;
  type->Font = CodePageText(font_->text(), nullptr);
  type->Points = points_->value();
  type->TabSize = static_cast<std::uint16_t>(tab_size_->value());
  type->MaxChars = static_cast<std::uint32_t>(max_chars_->value());
  type->Format = CodePageText(format_->text(), nullptr);
  type->Default = CodePageText(default_->text(), nullptr);
  type->Weight = bold_->isChecked() ? definitions::kWeightBold : definitions::kWeightNormal;
  type->Italic = italic_->isChecked();
  type->Underline = underline_->isChecked();
  type->Strikeout = strikeout_->isChecked();
}

// The shown type's widgets are stored before the name prompt, because the new row is shown without
// taking them.
void FieldDefineDialog::AddType() {
  TakeShown();
  QInputDialog ask(this);
  ask.setObjectName(QStringLiteral("defineFieldType"));
  ask.setWindowTitle(tr("Define Field Type"));
  ask.setLabelText(tr("&Type:"));
  if (auto* edit = ask.findChild<QLineEdit*>()) {
    // Names are limited to kFieldTypeNameChars. If AddFieldTypeDraft refuses the name, nothing
    // changes.
    edit->setMaxLength(static_cast<int>(definitions::kFieldTypeNameChars));
  }
  if (ask.exec() != QDialog::Accepted) return;
  std::size_t index = 0;
  if (!definitions::AddFieldTypeDraft(CodePageText(ask.textValue(), nullptr), draft_, &index)) {
    return;
  }
  shown_ = -1;  // the new row is shown, with nothing of the old one taken again
  types_->addItem(FromCodePage(draft_->Listed[index].Name));
  types_->setCurrentRow(static_cast<int>(index));
}

void FieldDefineDialog::ImportTypes() {
  TakeShown();
  // The row is remembered so that the same position is shown again after the list is rebuilt.
  const int row = types_->currentRow();
  (void)ImportFieldTypesFrom(this, draft_);
  // Imported types are appended and replaced ones keep their place: the list is shown again.
  shown_ = -1;
  {
    // Signals are blocked while the list is cleared and refilled, so that currentRowChanged
    // neither stores nor shows rows while the list is torn down.
    const QSignalBlocker quiet(types_);
    types_->clear();
    for (const definitions::FieldType& type : draft_->Listed) {
      types_->addItem(FromCodePage(type.Name));
    }
  }
  // After the blocked clear the current row is -1, so selecting a row emits the change and shows
  // it. With an empty draft nothing is selected, and the explicit ShowType(-1) disables the form.
  types_->setCurrentRow(std::max(row, 0));
  ShowType(types_->currentRow());
}

void FieldDefineDialog::DeleteType() {
  const int row = types_->currentRow();
  // A delete that DeleteFieldTypeDraft refuses leaves the list and the draft as they were.
  if (row < 0 || !definitions::DeleteFieldTypeDraft(static_cast<std::size_t>(row), draft_)) return;
  // After the deletion, draft_->Listed[row] is the next type. Resetting shown_ stops takeItem's
  // row change from copying the deleted type's widget values onto it.
  shown_ = -1;
  delete types_->takeItem(row);
  // The type is also shown explicitly, because takeItem may leave the same row number current
  // without emitting a row change.
  ShowType(types_->currentRow());
}

void FieldDefineDialog::EditComment() {
  definitions::FieldType* type = Shown();
  if (type == nullptr) return;
  // The comment file is located from the frame's directory and the type's name.
  const std::string path = definitions::AttributeFilePath(frame_.Directory, type->Name,
                                                          definitions::AttributeFile::kComment);
  (void)EditCommentFile(path, this);
  // Editing the comment is choosing it.
  type->Flags |= definitions::kFlagComment;
  ShowFlags();
}

void FieldDefineDialog::accept() {
  // The shown type is stored first, so that its edits are included when FinishEditedFieldType runs
  // on every listed type.
  TakeShown();
  for (definitions::FieldType& type : draft_->Listed) definitions::FinishEditedFieldType(&type);
  QDialog::accept();
}

}  // namespace desktop
