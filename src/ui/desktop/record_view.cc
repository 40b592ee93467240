/*
 * A scroll area that shows the database's current record as one row per field, with the field
 * type's name on the left and a FieldEdit on the right. Refresh compares a signature of each field
 * with the signature the editors were built for. It rebuilds the rows only when the record, its
 * presence or that signature has changed. Otherwise the existing editors only redraw their state.
 */
#include "ui/desktop/record_view.h"

#include <QGridLayout>
#include <QLabel>

#include "ui/desktop/code_page_text.h"
#include "ui/desktop/field_edit.h"

namespace desktop {
namespace {

std::uint32_t ShapeOf(const storage::FieldSlot& slot) {
  const bool editable = slot.Editor.has_value() && !slot.Editor->ReadOnly && !slot.Raw;
  // Packs the field type's code into the low bits, the kind byte of its type at bit 16 and the
  // editable flag at bit 24; for example, code 3, kind 2 and editable gives 0x01020003.
  return static_cast<std::uint32_t>(slot.Type.Code) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(slot.Type.Type.Code)) << 16) |
         (editable ? 0x1000000u : 0u);
}

}  // namespace

RecordView::RecordView(storage::Database* db, std::function<void(std::string_view)> run_line,
                       std::function<void()> changed, QWidget* parent)
    : QScrollArea(parent), db_(db), run_line_(std::move(run_line)), changed_(std::move(changed)) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  Rebuild();
}

FieldEdit* RecordView::Field(std::size_t index) const {
  return index < edits_.size() ? edits_[index] : nullptr;
}

bool RecordView::SameShape() const {
  const storage::CurrentRecord& record = db_->Record;
  // A change of record, of presence, of field count or of any single field's signature calls for
  // new editors.
  if (record.Present != present_ || record.Number != number_) return false;
  if (record.Fields.size() != shape_.size()) return false;
  for (std::size_t i = 0; i < shape_.size(); ++i) {
    if (ShapeOf(record.Fields[i]) != shape_[i]) return false;
  }
  return true;
}

void RecordView::Rebuild() {
  // The old editors may be inside their own key handler (a field move): delete them later.
  if (body_ != nullptr) {
    body_->hide();
    // takeWidget detaches the old body first, because setWidget would otherwise delete it at once.
    takeWidget()->deleteLater();
  }
  names_.clear();
  edits_.clear();
  shape_.clear();
  body_ = new QWidget;
  grid_ = new QGridLayout(body_);
  grid_->setColumnStretch(1, 1);
  grid_->setVerticalSpacing(4);
  const storage::CurrentRecord& record = db_->Record;
  present_ = record.Present;
  number_ = record.Number;
  int row = 0;
  if (!record.Present) {
    empty_ = new QLabel(tr("No record is shown."), body_);
    empty_->setObjectName(QStringLiteral("noRecord"));
    grid_->addWidget(empty_, row++, 0, 1, 2);
  } else {
    for (std::size_t i = 0; i < record.Fields.size(); ++i) {
      const storage::FieldSlot& slot = record.Fields[i];
      shape_.push_back(ShapeOf(slot));
      auto* name = new QLabel(FromCodePage(slot.Type.Name), body_);
      name->setAlignment(Qt::AlignRight | Qt::AlignTop);
      name->setContentsMargins(0, 4, 0, 0);
      auto* edit = new FieldEdit(db_, i, run_line_, changed_, body_);
      name->setBuddy(edit);
      grid_->addWidget(name, row, 0);
      grid_->addWidget(edit, row, 1);
      names_.push_back(name);
      edits_.push_back(edit);
      ++row;
    }
  }
  // The stretch below the last row keeps the rows at the top of the view.
  grid_->setRowStretch(row, 1);
  setWidget(body_);
}

void RecordView::Refresh(bool focus) {
  if (!SameShape()) {
    Rebuild();
  } else {
    for (FieldEdit* edit : edits_) edit->ShowState();
  }
  // With no record, edits_ is empty, so no editor gets the focus.
  if (focus && db_->Record.Current < edits_.size()) {
    FieldEdit* current = edits_[db_->Record.Current];
    current->setFocus(Qt::OtherFocusReason);
    ensureWidgetVisible(current);
  }
}

}  // namespace desktop
