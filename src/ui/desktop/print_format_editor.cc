/*
 * Edits one print format file: the page layout with headers and footers, one section per record
 * type with cell size, gaps and flags, and the elements placed in that cell. format_ is the single
 * model. Show* functions copy it into the controls with showing_ set, so the change signals they
 * raise are ignored. Take* functions copy the controls back on each user change and mark the
 * format modified. Section() finds the section for the chosen record type, creating it only on
 * request, and element_ records which element the element controls show.
 */
#include "ui/desktop/print_format_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>
#include <utility>

#include "app/show_message.h"
#include "commands/workspace.h"
#include "ui/desktop/code_page_text.h"
#include "ui/desktop/file_filters.h"
#include "ui/desktop/print_preview.h"

namespace desktop {
namespace {

// The message number passed to app::ShowMessage when the editor closes with unsaved changes; the
// answer is one of the Yes, No or Cancel bits.
constexpr unsigned kMsgPrintFormatChanged = 458;
constexpr std::string_view kPrintFormatFilter = "Print Formats (.prn)|*.prn|";
// This is the upper bound of every millimetre spin box. The point spin boxes stop at kMaxPoints
// and show 0 as "(default)".
constexpr int kMaxMillimetres = 2000;
constexpr int kMaxPoints = 144;

// Every caller passes 0 as the low bound.
QSpinBox* Millimetres(const QString& name, int low, QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  spin->setRange(low, kMaxMillimetres);
  spin->setSuffix(QStringLiteral(" mm"));
  return spin;
}

// Each edit is capped at the limit constant the format defines for the field it feeds.
QLineEdit* Limited(std::size_t limit, const QString& name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setMaxLength(static_cast<int>(limit));
  return edit;
}

// The caption shows the text and position. An element with text "{Title}" at X 10, Y 6 reads
// "{Title}  (10, 6)". TakeElement refreshes it after each edit.
QString ElementCaption(const definitions::PrintElement& element) {
  return QStringLiteral("%1  (%2, %3)")
      .arg(FromCodePage(element.Text))
      .arg(element.X)
      .arg(element.Y);
}

}  // namespace

PrintFormatEditor::PrintFormatEditor(const std::string& path,
                                     std::vector<definitions::RecordType> record_types,
                                     QWidget* parent)
    : QDialog(parent), record_types_(std::move(record_types)) {
  setObjectName(QStringLiteral("printFormatEditor"));
  auto* outer = new QVBoxLayout(this);

  auto* file_row = new QHBoxLayout;
  path_edit_ = new QLineEdit(this);
  path_edit_->setObjectName(QStringLiteral("path"));
  auto* open = new QPushButton(tr("&Open..."), this);
  auto* save = new QPushButton(tr("&Save"), this);
  save->setObjectName(QStringLiteral("save"));
  auto* preview = new QPushButton(tr("Pre&view"), this);
  preview->setObjectName(QStringLiteral("preview"));
  // Preview is enabled only if a database is open when the editor is built; Preview() checks again
  // when clicked.
  preview->setEnabled(commands::ActiveDatabase() != nullptr);
  file_row->addWidget(new QLabel(tr("File:"), this));
  file_row->addWidget(path_edit_, 1);
  file_row->addWidget(open);
  file_row->addWidget(save);
  file_row->addWidget(preview);
  outer->addLayout(file_row);

  auto* page_box = new QGroupBox(tr("Page"), this);
  auto* page = new QGridLayout(page_box);
  rows_ = new QSpinBox(page_box);
  rows_->setObjectName(QStringLiteral("rows"));
  rows_->setRange(1, 99);
  columns_ = new QSpinBox(page_box);
  columns_->setObjectName(QStringLiteral("columns"));
  columns_->setRange(1, 99);
  left_margin_ = Millimetres(QStringLiteral("leftMargin"), 0, page_box);
  top_margin_ = Millimetres(QStringLiteral("topMargin"), 0, page_box);
  bottom_margin_ = Millimetres(QStringLiteral("bottomMargin"), 0, page_box);
  page->addWidget(new QLabel(tr("&Rows:"), page_box), 0, 0);
  page->addWidget(rows_, 0, 1);
  page->addWidget(new QLabel(tr("Col&umns:"), page_box), 0, 2);
  page->addWidget(columns_, 0, 3);
  page->addWidget(new QLabel(tr("Margins (left, top, bottom):"), page_box), 1, 0);
  page->addWidget(left_margin_, 1, 1);
  page->addWidget(top_margin_, 1, 2);
  page->addWidget(bottom_margin_, 1, 3);
  const char* const kSides[] = {"left", "centre", "right"};
  page->addWidget(new QLabel(tr("Header:"), page_box), 2, 0);
  page->addWidget(new QLabel(tr("Footer:"), page_box), 3, 0);
  for (int side = 0; side < 3; ++side) {
    // Object names follow the side, for example "header_left" and "footer_right".
    headers_[side] =
        Limited(definitions::kMaxPrintHeaderText,
                QStringLiteral("header_%1").arg(QString::fromLatin1(kSides[side])), page_box);
    footers_[side] =
        Limited(definitions::kMaxPrintHeaderText,
                QStringLiteral("footer_%1").arg(QString::fromLatin1(kSides[side])), page_box);
    page->addWidget(headers_[side], 2, side + 1);
    page->addWidget(footers_[side], 3, side + 1);
  }
  page_font_ = Limited(definitions::kMaxPrintFontFace, QStringLiteral("pageFont"), page_box);
  page_points_ = new QSpinBox(page_box);
  page_points_->setObjectName(QStringLiteral("pagePoints"));
  page_points_->setRange(0, kMaxPoints);
  page_points_->setSpecialValueText(tr("(default)"));
  page->addWidget(new QLabel(tr("Font, points:"), page_box), 4, 0);
  page->addWidget(page_font_, 4, 1, 1, 2);
  page->addWidget(page_points_, 4, 3);
  outer->addWidget(page_box);

  auto* cell_box = new QGroupBox(tr("Record type"), this);
  auto* cell = new QGridLayout(cell_box);
  record_type_ = new QComboBox(cell_box);
  record_type_->setObjectName(QStringLiteral("recordType"));
  for (const definitions::RecordType& type : record_types_) {
    record_type_->addItem(FromCodePage(type.Name));
  }
  cell->addWidget(record_type_, 0, 0);
  const char* const kCell[] = {"cellWidth", "cellHeight", "gapX", "gapY"};
  const char* const kCellCaption[] = {"Width:", "Height:", "Gap across:", "Gap down:"};
  for (int i = 0; i < 4; ++i) {
    cell_[i] = Millimetres(QString::fromLatin1(kCell[i]), 0, cell_box);
    cell->addWidget(new QLabel(tr(kCellCaption[i]), cell_box), 1, i);
    cell->addWidget(cell_[i], 2, i);
  }
  cell_border_ = new QCheckBox(tr("&Border"), cell_box);
  cell_border_->setObjectName(QStringLiteral("cellBorder"));
  new_page_ = new QCheckBox(tr("New &page"), cell_box);
  new_page_->setObjectName(QStringLiteral("newPage"));
  cell->addWidget(cell_border_, 0, 1);
  cell->addWidget(new_page_, 0, 2);
  outer->addWidget(cell_box);

  auto* element_box = new QGroupBox(tr("Elements"), this);
  auto* element_row = new QHBoxLayout(element_box);
  auto* list_column = new QVBoxLayout;
  elements_ = new QListWidget(element_box);
  elements_->setObjectName(QStringLiteral("elements"));
  list_column->addWidget(elements_);
  auto* add_row = new QHBoxLayout;
  auto* add = new QPushButton(tr("&Add"), element_box);
  add->setObjectName(QStringLiteral("addElement"));
  auto* remove = new QPushButton(tr("Remo&ve"), element_box);
  remove->setObjectName(QStringLiteral("removeElement"));
  field_ = new QComboBox(element_box);
  field_->setObjectName(QStringLiteral("field"));
  auto* add_field = new QPushButton(tr("Add &Field"), element_box);
  add_field->setObjectName(QStringLiteral("addField"));
  add_row->addWidget(add);
  add_row->addWidget(remove);
  add_row->addWidget(field_, 1);
  add_row->addWidget(add_field);
  list_column->addLayout(add_row);
  element_row->addLayout(list_column, 1);
  auto* element_form = new QFormLayout;
  text_ = Limited(definitions::kMaxPrintElementText, QStringLiteral("text"), element_box);
  element_form->addRow(tr("&Text:"), text_);
  auto* rect_row = new QHBoxLayout;
  const char* const kRect[] = {"x", "y", "width", "height"};
  for (int i = 0; i < 4; ++i) {
    rect_[i] = Millimetres(QString::fromLatin1(kRect[i]), 0, element_box);
    rect_row->addWidget(rect_[i]);
  }
  element_form->addRow(tr("X, Y, width, height:"), rect_row);
  align_ = new QComboBox(element_box);
  align_->setObjectName(QStringLiteral("align"));
  align_->addItems({tr("Left"), tr("Centre"), tr("Right")});
  element_form->addRow(tr("A&lignment:"), align_);
  element_font_ =
      Limited(definitions::kMaxPrintFontFace, QStringLiteral("elementFont"), element_box);
  element_form->addRow(tr("F&ont:"), element_font_);
  element_points_ = new QSpinBox(element_box);
  element_points_->setObjectName(QStringLiteral("elementPoints"));
  element_points_->setRange(0, kMaxPoints);
  element_points_->setSpecialValueText(tr("(default)"));
  element_form->addRow(tr("Poi&nts:"), element_points_);
  auto* style_row = new QHBoxLayout;
  element_border_ = new QCheckBox(tr("Bor&der"), element_box);
  element_border_->setObjectName(QStringLiteral("elementBorder"));
  element_bold_ = new QCheckBox(tr("Bold"), element_box);
  element_bold_->setObjectName(QStringLiteral("elementBold"));
  element_italic_ = new QCheckBox(tr("Italic"), element_box);
  element_italic_->setObjectName(QStringLiteral("elementItalic"));
  style_row->addWidget(element_border_);
  style_row->addWidget(element_bold_);
  style_row->addWidget(element_italic_);
  element_form->addRow(style_row);
  element_row->addLayout(element_form, 1);
  outer->addWidget(element_box, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  outer->addWidget(buttons);

  connect(open, &QPushButton::clicked, this, &PrintFormatEditor::OpenFile);
  connect(save, &QPushButton::clicked, this, &PrintFormatEditor::Save);
  connect(preview, &QPushButton::clicked, this, &PrintFormatEditor::Preview);
  connect(add, &QPushButton::clicked, this, [this] { AddElement(std::string()); });
  connect(add_field, &QPushButton::clicked, this, [this] {
    // Add Field does nothing when the record type offers no fields. Otherwise it adds an element
    // whose text is the field name in braces.
    if (field_->currentIndex() < 0) return;
    AddElement("{" + CodePageText(field_->currentText(), nullptr) + "}");
  });
  connect(remove, &QPushButton::clicked, this, &PrintFormatEditor::RemoveElement);
  // Switching record type only redisplays, because the old section's values were already taken on
  // each change.
  connect(record_type_, &QComboBox::currentIndexChanged, this, [this] { ShowSection(); });
  // TakeElement runs first, while element_ still names the previously shown row, so that row's
  // control values are stored before ShowElement loads the new one.
  connect(elements_, &QListWidget::currentRowChanged, this, [this](int row) {
    TakeElement();
    ShowElement(row);
  });
  // Every change of a control is taken into the format at once, so that Save and Preview see it.
  auto page_changed = [this] {
    // showing_ is set while the Show* functions fill the controls. Without this guard, their
    // setValue and setChecked calls would write back into the format and mark it modified.
    // TakeSection would also create an empty section for every record type that was merely
    // displayed.
    if (showing_) return;
    TakePage();
    Changed();
  };
  auto section_changed = [this] {
    if (showing_) return;
    TakeSection();
    Changed();
  };
  auto element_changed = [this] {
    if (showing_) return;
    TakeElement();
    Changed();
  };
  // valueChanged fires on each step or keystroke, so the model follows the spin boxes
  // continuously.
  for (QSpinBox* spin : {rows_, columns_, left_margin_, top_margin_, bottom_margin_, page_points_})
    connect(spin, &QSpinBox::valueChanged, this, page_changed);
  for (int side = 0; side < 3; ++side) {
    connect(headers_[side], &QLineEdit::textEdited, this, page_changed);
    connect(footers_[side], &QLineEdit::textEdited, this, page_changed);
  }
  connect(page_font_, &QLineEdit::textEdited, this, page_changed);
  for (QSpinBox* spin : cell_) connect(spin, &QSpinBox::valueChanged, this, section_changed);
  connect(cell_border_, &QCheckBox::toggled, this, section_changed);
  connect(new_page_, &QCheckBox::toggled, this, section_changed);
  for (QSpinBox* spin : rect_) connect(spin, &QSpinBox::valueChanged, this, element_changed);
  connect(element_points_, &QSpinBox::valueChanged, this, element_changed);
  connect(text_, &QLineEdit::textEdited, this, element_changed);
  connect(element_font_, &QLineEdit::textEdited, this, element_changed);
  connect(align_, &QComboBox::currentIndexChanged, this, element_changed);
  for (QCheckBox* box : {element_border_, element_bold_, element_italic_})
    connect(box, &QCheckBox::toggled, this, element_changed);

  // Load fills the controls only after every signal is connected. ShowPage, ShowSection and
  // ShowElement set showing_, so this first fill does not mark the format modified.
  Load(path);
  resize(760, 720);
}

void PrintFormatEditor::Load(const std::string& path) {
  // An empty path or a missing file yields a new format while path_ still keeps the path, so Save
  // writes a new file there. An existing file that fails to read is replaced by a new format
  // rather than a partly read one.
  definitions::PrintFormat format = definitions::NewPrintFormat();
  if (!path.empty() && QFileInfo::exists(FromCodePage(path)) &&
      !definitions::ReadPrintFormatFile(path, &format)) {
    format = definitions::NewPrintFormat();
  }
  // Whatever was being edited is replaced here without asking, and modified_ starts false for the
  // loaded format.
  format_ = std::move(format);
  path_ = path;
  modified_ = false;
  showing_ = true;
  path_edit_->setText(FromCodePage(path));
  showing_ = false;
  setWindowTitle(tr("Print Format") +
                 (path.empty() ? QString() : QStringLiteral(" - ") + FromCodePage(path)));
  ShowPage();
  ShowSection();
}

// Returns the in-memory format, including edits not yet saved.
const definitions::PrintFormat& PrintFormatEditor::Format() { return format_; }

void PrintFormatEditor::Changed() { modified_ = true; }

void PrintFormatEditor::ShowPage() {
  // The flag covers every setter below, so the page lambdas ignore the signals they raise.
  showing_ = true;
  const definitions::PrintPage& page = format_.Page;
  rows_->setValue(page.Rows);
  columns_->setValue(page.Columns);
  left_margin_->setValue(page.LeftMargin);
  top_margin_->setValue(page.TopMargin);
  bottom_margin_->setValue(page.BottomMargin);
  for (int side = 0; side < 3; ++side) {
    headers_[side]->setText(FromCodePage(page.Header[side]));
    footers_[side]->setText(FromCodePage(page.Footer[side]));
  }
  page_font_->setText(FromCodePage(page.Font.Face));
  page_points_->setValue(page.Font.Points);
  showing_ = false;
}

void PrintFormatEditor::TakePage() {
  definitions::PrintPage& page = format_.Page;
  page.Rows = rows_->value();
  page.Columns = columns_->value();
  page.LeftMargin = left_margin_->value();
  page.TopMargin = top_margin_->value();
  page.BottomMargin = bottom_margin_->value();
  for (int side = 0; side < 3; ++side) {
    // Header, footer and font texts go back from the edits' Unicode to code page bytes, the
    // encoding the format stores.
    page.Header[side] = CodePageText(headers_[side]->text(), nullptr);
    page.Footer[side] = CodePageText(footers_[side]->text(), nullptr);
  }
  page.Font.Face = CodePageText(page_font_->text(), nullptr);
  page.Font.Points = page_points_->value();
}

// Returns the section whose RecordType matches the selected record type's name. With no record
// types the index is -1 and the result is null. A missing section is appended only when make is
// true. That push_back can move the other sections, so a pointer from an earlier call must not be
// kept across a call that creates one.
definitions::PrintSection* PrintFormatEditor::Section(bool make) {
  const int index = record_type_->currentIndex();
  if (index < 0) return nullptr;
  const std::string& name = record_types_[static_cast<std::size_t>(index)].Name;
  if (const definitions::PrintSection* found = definitions::FindPrintSection(format_, name)) {
    // FindPrintSection yields a const pointer; its offset in Sections is used to return the same
    // section as writable.
    return &format_.Sections[static_cast<std::size_t>(found - format_.Sections.data())];
  }
  if (!make) return nullptr;
  definitions::PrintSection section;
  section.RecordType = name;
  format_.Sections.push_back(std::move(section));
  return &format_.Sections.back();
}

void PrintFormatEditor::ShowSection() {
  showing_ = true;
  // element_ is cleared before elements_->clear(), because clearing emits currentRowChanged.
  // Otherwise TakeElement would write the old element's controls into an element of the newly
  // chosen section.
  element_ = -1;
  const definitions::PrintSection* section = Section(false);
  // A record type without a section is shown with a default PrintSection. Nothing is added to the
  // format until the user changes a cell control.
  const definitions::PrintSection empty;
  const definitions::PrintSection& shown = section != nullptr ? *section : empty;
  const std::int32_t values[] = {shown.CellWidth, shown.CellHeight, shown.GapX, shown.GapY};
  for (int i = 0; i < 4; ++i) cell_[i]->setValue(values[i]);
  cell_border_->setChecked(shown.Border);
  new_page_->setChecked(shown.NewPage);
  elements_->clear();
  for (const definitions::PrintElement& element : shown.Elements) {
    elements_->addItem(ElementCaption(element));
  }
  field_->clear();
  const int index = record_type_->currentIndex();
  if (index >= 0) {
    for (const std::string& name : record_types_[static_cast<std::size_t>(index)].FieldNames) {
      // Each field name is added once; findText skips repeats.
      if (field_->findText(FromCodePage(name)) < 0) field_->addItem(FromCodePage(name));
    }
  }
  showing_ = false;
  // setCurrentRow(0) runs after showing_ is cleared and reaches ShowElement through
  // currentRowChanged. With no elements, the element controls are disabled directly.
  if (elements_->count() > 0) {
    elements_->setCurrentRow(0);
  } else {
    ShowElement(-1);
  }
}

void PrintFormatEditor::TakeSection() {
  // The first cell edit for a record type creates its section here.
  definitions::PrintSection* section = Section(true);
  if (section == nullptr) return;
  section->CellWidth = cell_[0]->value();
  section->CellHeight = cell_[1]->value();
  section->GapX = cell_[2]->value();
  section->GapY = cell_[3]->value();
  section->Border = cell_border_->isChecked();
  section->NewPage = new_page_->isChecked();
}

void PrintFormatEditor::ShowElement(int row) {
  definitions::PrintSection* section = Section(false);
  // With no section or an out-of-range row, every element control is disabled and element_ stays
  // -1, so TakeElement writes nothing.
  const bool valid =
      section != nullptr && row >= 0 && static_cast<std::size_t>(row) < section->Elements.size();
  element_ = valid ? row : -1;
  for (QWidget* widget : std::initializer_list<QWidget*>{
           text_, rect_[0], rect_[1], rect_[2], rect_[3], align_, element_font_, element_points_,
           element_border_, element_bold_, element_italic_}) {
    widget->setEnabled(valid);
  }
  if (!valid) return;
  const definitions::PrintElement& element = section->Elements[static_cast<std::size_t>(row)];
  showing_ = true;
  text_->setText(FromCodePage(element.Text));
  const std::int32_t values[] = {element.X, element.Y, element.Width, element.Height};
  for (int i = 0; i < 4; ++i) rect_[i]->setValue(values[i]);
  // The combo index and the PrintAlign value are treated as the same number here and in
  // TakeElement, in the order Left, Centre, Right.
  align_->setCurrentIndex(static_cast<int>(element.Align));
  element_font_->setText(FromCodePage(element.Font.Face));
  element_points_->setValue(element.Font.Points);
  element_border_->setChecked(element.Border);
  element_bold_->setChecked(element.Font.Bold);
  element_italic_->setChecked(element.Font.Italic);
  showing_ = false;
}

void PrintFormatEditor::TakeElement() {
  definitions::PrintSection* section = Section(false);
  if (section == nullptr || element_ < 0 ||
      static_cast<std::size_t>(element_) >= section->Elements.size()) {
    return;
  }
  definitions::PrintElement& element = section->Elements[static_cast<std::size_t>(element_)];
  element.Text = CodePageText(text_->text(), nullptr);
  element.X = rect_[0]->value();
  element.Y = rect_[1]->value();
  element.Width = rect_[2]->value();
  element.Height = rect_[3]->value();
  // An empty combo reports index -1, which is clamped to 0.
  element.Align = static_cast<definitions::PrintAlign>(std::max(align_->currentIndex(), 0));
  element.Font.Face = CodePageText(element_font_->text(), nullptr);
  element.Font.Points = element_points_->value();
  element.Border = element_border_->isChecked();
  element.Font.Bold = element_bold_->isChecked();
  element.Font.Italic = element_italic_->isChecked();
  // This keeps the list caption in step with the edited text and position.
  if (QListWidgetItem* item = elements_->item(element_)) item->setText(ElementCaption(element));
}

void PrintFormatEditor::AddElement(const std::string& text) {
  // The shown element's controls are stored before the section list is rebuilt.
  TakeElement();
  const bool had_section = Section(false) != nullptr;
  definitions::PrintSection* section = Section(true);
  if (section == nullptr) return;
  // A section created just now takes the cell values shown on screen. The new element's width then
  // follows what the user sees rather than a fresh section's defaults.
  if (!had_section) TakeSection();
  // A new element goes below the last one, as wide as the cell.
  definitions::PrintElement element;
  element.Text = text;
  element.Height = 6;
  // If the last element sits at Y 12 with height 6, the new one gets Y 18 and height 6, and a cell
  // 20 high grows to 24. With a cell width of 0 the element is 60 wide. The first element keeps
  // PrintElement's default Y.
  element.Width = section->CellWidth > 0 ? section->CellWidth : 60;
  if (!section->Elements.empty()) {
    const definitions::PrintElement& last = section->Elements.back();
    element.Y = last.Y + last.Height;
  }
  if (section->CellHeight < element.Y + element.Height) {
    section->CellHeight = element.Y + element.Height;
  }
  section->Elements.push_back(std::move(element));
  Changed();
  // Rebuilding the list and then selecting the last row shows the new element, and focus moves to
  // its text.
  ShowSection();
  elements_->setCurrentRow(elements_->count() - 1);
  text_->setFocus();
}

void PrintFormatEditor::RemoveElement() {
  definitions::PrintSection* section = Section(false);
  const int row = elements_->currentRow();
  // Nothing is removed without a section and a selected row within range.
  if (section == nullptr || row < 0 || static_cast<std::size_t>(row) >= section->Elements.size()) {
    return;
  }
  section->Elements.erase(section->Elements.begin() + row);
  Changed();
  // The list is rebuilt and its first element, if any, is shown. element_ was reset first, so no
  // shifted index is written.
  ShowSection();
}

bool PrintFormatEditor::SaveAs(const std::string& path) {
  // Control values are taken first. A failed write leaves path_ and modified_ as they were, which
  // done() relies on.
  TakeElement();
  if (!definitions::WritePrintFormatFile(path, format_)) return false;
  path_ = path;
  modified_ = false;
  path_edit_->setText(FromCodePage(path));
  return true;
}

void PrintFormatEditor::Save() {
  // The path box is read, so a path typed there is where Save writes. Only an empty box opens the
  // chooser, and cancelling it saves nothing.
  std::string path = CodePageText(path_edit_->text(), nullptr);
  if (path.empty()) {
    const QString chosen = QFileDialog::getSaveFileName(this, tr("Save Print Format"), QString(),
                                                        ChooserFilter(kPrintFormatFilter));
    if (chosen.isEmpty()) return;
    path = CodePageText(chosen, nullptr);
  }
  (void)SaveAs(path);
}

void PrintFormatEditor::OpenFile() {
  const QString chosen = QFileDialog::getOpenFileName(this, tr("Open Print Format"), QString(),
                                                      ChooserFilter(kPrintFormatFilter));
  // A cancelled chooser leaves the editor as it is.
  if (!chosen.isEmpty()) Load(CodePageText(chosen, nullptr));
}

void PrintFormatEditor::Preview() {
  storage::Database* db = commands::ActiveDatabase();
  if (db == nullptr) return;
  // The preview shows the hit list with format_ as edited, without saving it, on the paper from
  // page setup.
  TakeElement();
  definitions::PrintSettings settings;
  settings.What = definitions::PrintWhat::kHitList;
  settings.Paper = SetupPaper();
  PrintPreviewDialog preview(db, settings, &format_, this);
  preview.exec();
}

// Closing by the Close button, Escape or the window frame all goes through reject() and then here,
// so each way of closing is checked for unsaved changes.
void PrintFormatEditor::done(int result) {
  if (modified_) {
    const std::uint32_t answer = app::ShowMessage(
        app::kButtonYes | app::kButtonNo | app::kButtonCancel, kMsgPrintFormatChanged);
    // Cancel keeps the editor open; No closes and drops the changes.
    if (answer == app::kButtonCancel) return;
    if (answer == app::kButtonYes) {
      // Save can be cancelled in its chooser or fail to write; either way modified_ stays set.
      Save();
      if (modified_) return;  // not saved: the user keeps the editor
    }
  }
  QDialog::done(result);
}

}  // namespace desktop
