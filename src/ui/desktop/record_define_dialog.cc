/*
 * Edits a caller's list of record type drafts in place: the record types, the fields of the chosen
 * type, and the field types that can be added to it. The types list mirrors drafts_ row for row,
 * so a row index is a draft index, and Chosen maps the current row back to its draft. Each change
 * goes through a definitions draft function. When that function reports success, the lists are
 * redrawn through ShowTypes or ShowFields with the row that should stay selected.
 */
#include "ui/desktop/record_define_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>
#include <utility>

#include "definitions/record_type_editor.h"
#include "ui/desktop/code_page_text.h"
#include "ui/desktop/definition_import_chooser.h"

namespace desktop {

RecordDefineDialog::RecordDefineDialog(const commands::EditorFrame& frame,
                                       std::span<const std::string> offered,
                                       std::span<const std::string> shown_fields,
                                       std::vector<definitions::RecordType>* drafts,
                                       QWidget* parent)
    : QDialog(parent), shown_fields_(shown_fields.begin(), shown_fields.end()), drafts_(drafts) {
  setObjectName(QStringLiteral("recordDefine"));
  setWindowTitle(FromCodePage(frame.Title));
  auto* grid = new QGridLayout(this);
  auto list = [this, grid](const QString& caption, const QString& name, int column) {
    grid->addWidget(new QLabel(caption, this), 0, column);
    auto* widget = new QListWidget(this);
    widget->setObjectName(name);
    grid->addWidget(widget, 1, column);
    return widget;
  };
  types_ = list(tr("Record types:"), QStringLiteral("recordTypes"), 0);
  fields_ = list(tr("Fields:"), QStringLiteral("fields"), 1);
  offered_ = list(tr("Field types:"), QStringLiteral("offered"), 2);
  for (const std::string& name : offered) offered_->addItem(FromCodePage(name));
  // Selecting the first field type lets Insert and Append work before the user clicks in that
  // list.
  if (offered_->count() > 0) offered_->setCurrentRow(0);

  auto buttons_under = [this, grid](int column,
                                    std::initializer_list<std::pair<QString, QString>> captions) {
    auto* box = new QVBoxLayout;
    std::vector<QPushButton*> made;
    for (const auto& [caption, name] : captions) {
      auto* button = new QPushButton(caption, this);
      button->setObjectName(name);
      box->addWidget(button);
      made.push_back(button);
    }
    box->addStretch();
    grid->addLayout(box, 2, column);
    // The buttons come back in caption order, and the indices used in the connections below depend
    // on that order.
    return made;
  };
  const auto type_buttons = buttons_under(0, {{tr("&Add..."), QStringLiteral("add")},
                                              {tr("&Make..."), QStringLiteral("make")},
                                              {tr("&Delete"), QStringLiteral("delete")},
                                              {tr("&Import..."), QStringLiteral("import")}});
  const auto field_buttons = buttons_under(1, {{tr("&Remove"), QStringLiteral("remove")},
                                               {tr("Move &Up"), QStringLiteral("up")},
                                               {tr("Move Do&wn"), QStringLiteral("down")}});
  const auto offer_buttons = buttons_under(
      2, {{tr("&Insert"), QStringLiteral("insert")}, {tr("A&ppend"), QStringLiteral("append")}});
  connect(type_buttons[0], &QPushButton::clicked, this, [this] { AddType(false); });
  connect(type_buttons[1], &QPushButton::clicked, this, [this] { AddType(true); });
  // Make builds a type from the shown fields, so it is disabled when there are none.
  type_buttons[1]->setEnabled(!shown_fields_.empty());
  connect(type_buttons[2], &QPushButton::clicked, this, &RecordDefineDialog::DeleteType);
  connect(type_buttons[3], &QPushButton::clicked, this, [this] {
    // The row is saved before importing because ShowTypes rebuilds the list. If the import leaves
    // no draft at the saved row, no type stays selected.
    const int row = types_->currentRow();
    (void)ImportRecordTypesFrom(this, drafts_);
    ShowTypes(static_cast<std::size_t>(std::max(row, 0)));
  });
  connect(field_buttons[0], &QPushButton::clicked, this, &RecordDefineDialog::RemoveField);
  connect(field_buttons[1], &QPushButton::clicked, this, [this] { MoveField(-1); });
  connect(field_buttons[2], &QPushButton::clicked, this, [this] { MoveField(+1); });
  connect(offer_buttons[0], &QPushButton::clicked, this, [this] { InsertField(false); });
  connect(offer_buttons[1], &QPushButton::clicked, this, [this] { InsertField(true); });
  // A double click offers the field type as Append does.
  connect(offered_, &QListWidget::itemActivated, this, [this] { InsertField(true); });
  // Any change of type shows that type's fields with the first one selected.
  connect(types_, &QListWidget::currentRowChanged, this, [this] { ShowFields(0); });

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // For a read-only frame, OK is disabled and Cancel is relabelled Close.
  if (frame.ReadOnly) {
    box->button(QDialogButtonBox::Ok)->setEnabled(false);
    box->button(QDialogButtonBox::Cancel)->setText(tr("Close"));
  }
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  grid->addWidget(box, 3, 0, 1, 3);
  ShowTypes(0);
}

definitions::RecordType* RecordDefineDialog::Chosen() {
  const int row = types_->currentRow();
  // Returns null when nothing is selected (row -1) or when the row lies past the end of drafts_.
  if (row < 0 || static_cast<std::size_t>(row) >= drafts_->size()) return nullptr;
  return &(*drafts_)[static_cast<std::size_t>(row)];
}

void RecordDefineDialog::ShowTypes(std::size_t selected) {
  // Signals are blocked so that clearing and refilling the list does not run ShowFields on each
  // row change. ShowFields is called once at the end instead.
  const QSignalBlocker quiet(types_);
  types_->clear();
  for (const definitions::RecordType& type : *drafts_) types_->addItem(FromCodePage(type.Name));
  if (selected < drafts_->size()) types_->setCurrentRow(static_cast<int>(selected));
  ShowFields(0);
}

void RecordDefineDialog::ShowFields(int selected) {
  fields_->clear();
  const definitions::RecordType* type = Chosen();
  if (type == nullptr) return;
  for (const std::string& name : type->FieldNames) fields_->addItem(FromCodePage(name));
  // The selection is clamped to the last field, so a row left past the end after a removal selects
  // the new last field.
  if (fields_->count() > 0) fields_->setCurrentRow(std::min(selected, fields_->count() - 1));
}

void RecordDefineDialog::AddType(bool make) {
  QInputDialog ask(this);
  ask.setObjectName(QStringLiteral("defineRecordType"));
  ask.setWindowTitle(tr("Define Record Type"));
  ask.setLabelText(tr("&Type:"));
  if (auto* edit = ask.findChild<QLineEdit*>()) {
    // The edit is limited to the maximum length of a record type name.
    edit->setMaxLength(static_cast<int>(definitions::kRecordTypeNameChars));
  }
  if (ask.exec() != QDialog::Accepted) return;
  const std::string name = CodePageText(ask.textValue(), nullptr);
  std::size_t selected = 0;
  // Make also passes the shown fields. Both functions report the new draft's index through
  // selected, and that row is then shown selected.
  const bool added = make
                         ? definitions::MakeRecordTypeDraft(name, shown_fields_, drafts_, &selected)
                         : definitions::AddRecordTypeDraft(name, drafts_, &selected);
  // When the draft function returns false, the lists are left as they are.
  if (added) ShowTypes(selected);
}

void RecordDefineDialog::DeleteType() {
  const int row = types_->currentRow();
  if (row < 0 || !definitions::DeleteRecordTypeDraft(static_cast<std::size_t>(row), drafts_)) {
    return;
  }
  // The previous row is selected: deleting row 2 selects row 1, and deleting row 0 selects the new
  // row 0 if any draft remains.
  ShowTypes(static_cast<std::size_t>(std::max(row - 1, 0)));
}

void RecordDefineDialog::InsertField(bool append) {
  definitions::RecordType* type = Chosen();
  QListWidgetItem* offered = offered_->currentItem();
  if (type == nullptr || offered == nullptr) return;
  const std::string name = CodePageText(offered->text(), nullptr);
  const int at = fields_->currentRow();
  // Insert goes before the selected field, and Append, or no selection, goes at the end. With
  // fields A, B and C and B selected, inserting X gives A, X, B, C with X selected.
  const std::size_t before =
      append || at < 0 ? type->FieldNames.size() : static_cast<std::size_t>(at);
  if (!definitions::InsertDraftField(before, name, type)) return;
  ShowFields(static_cast<int>(before));
}

void RecordDefineDialog::RemoveField() {
  definitions::RecordType* type = Chosen();
  const int row = fields_->currentRow();
  if (type == nullptr || row < 0) return;
  // Reselecting the same row selects the field that moved into its place, or the new last field
  // when the last one was removed.
  if (definitions::RemoveDraftField(static_cast<std::size_t>(row), type)) ShowFields(row);
}

void RecordDefineDialog::MoveField(int step) {
  definitions::RecordType* type = Chosen();
  const int row = fields_->currentRow();
  const int to = row + step;
  // Moves off either end are ignored, for example Move Up on row 0.
  if (type == nullptr || row < 0 || to < 0 || to >= static_cast<int>(type->FieldNames.size())) {
    return;
  }
  // Swapping with the neighbour moves the field one place, and ShowFields(to) makes the selection
  // follow it to its new row.
  std::swap(type->FieldNames[static_cast<std::size_t>(row)],
            type->FieldNames[static_cast<std::size_t>(to)]);
  ShowFields(to);
}

}  // namespace desktop
