// The record view of a database window: the shown record's fields top to bottom, each with its
// field type's name and a FieldEdit bound to the field's headless editor. It rebuilds itself when
// another record (or another list of fields) is shown and otherwise only refreshes the editors.
#pragma once

#include <QScrollArea>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "storage/database.h"

class QGridLayout;
class QLabel;

namespace desktop {

class FieldEdit;

class RecordView : public QScrollArea {
 public:
  // `db` must outlive the view. `run_line` runs a command line for the editors; `changed` is
  // called when the user changed text, caret or current field.
  RecordView(storage::Database* db, std::function<void(std::string_view)> run_line,
             std::function<void()> changed, QWidget* parent);

  // Shows what the core holds now; the current field's editor gets the focus when `focus`.
  void Refresh(bool focus);
  [[nodiscard]] FieldEdit* Field(std::size_t index) const;
  [[nodiscard]] std::size_t FieldCount() const { return edits_.size(); }

 private:
  void Rebuild();
  [[nodiscard]] bool SameShape() const;

  storage::Database* db_;
  std::function<void(std::string_view)> run_line_;
  std::function<void()> changed_;
  QWidget* body_ = nullptr;
  QGridLayout* grid_ = nullptr;
  QLabel* empty_ = nullptr;  // shown when no record is
  std::vector<QLabel*> names_;
  std::vector<FieldEdit*> edits_;
  // What the editors were made for: the record number and each field's type code and kind.
  std::uint32_t number_ = 0xFFFFFFFFu;
  bool present_ = false;
  std::vector<std::uint32_t> shape_;
};

}  // namespace desktop
