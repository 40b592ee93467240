// A database window's record drawn through the screen layout loaded in the window: every item of
// the record type's layout at its place, in pixels. Field items are FieldEdit widgets bound to
// the same headless editors the record view uses; command buttons run their command lines;
// labels, pictures, frames and rectangles are painted.
//
// While the layout is designed (the Layout menu's Design Layout) the items are drawn as boxes:
// a click selects one (the selection the Layout... commands act on), a drag moves it and a drag
// of its lower right corner sizes it, both on the snap grid; the place is then set with
// LayoutMoveItem. A double click edits the item's properties, Delete runs LayoutDeleteItem.
#pragma once

#include <QScrollArea>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/database.h"

namespace definitions {
struct TypeLayout;
struct LayoutItem;
}  // namespace definitions

namespace desktop {

class FieldEdit;
class LayoutCanvas;

// Whether layouts are being designed (one switch for every window).
[[nodiscard]] bool LayoutDesigning();
void SetLayoutDesigning(bool designing);

class LayoutView : public QScrollArea {
 public:
  // `db` must outlive the view. `run_line` runs a command line; `changed` is called when the
  // user changed text, caret or current field.
  LayoutView(storage::Database* db, std::function<void(std::string_view)> run_line,
             std::function<void()> changed, QWidget* parent);

  // Whether the window shows its record through a layout now: a layout is loaded and it has the
  // shown record's type, or it is being designed.
  [[nodiscard]] static bool Applies(const storage::Database& db);
  // Shows what the core holds now; the current field's editor gets the focus when `focus`.
  void Refresh(bool focus);

  // The editor of item `item` of the shown type layout; nullptr when that item is no field of
  // the record, or while designing.
  [[nodiscard]] FieldEdit* FieldOfItem(std::size_t item) const;
  // The widget the items are drawn on (item places are its coordinates).
  [[nodiscard]] QWidget* Canvas() const;
  // The shown type layout; nullptr when none.
  [[nodiscard]] const definitions::TypeLayout* Shown() const;
  // The item properties dialog for item `item` (from 0); its answer runs LayoutMoveItem and
  // LayoutProps.
  void EditProperties(int item);

 private:
  friend class LayoutCanvas;
  void Rebuild();
  [[nodiscard]] std::string Signature() const;

  storage::Database* db_;
  std::function<void(std::string_view)> run_line_;
  std::function<void()> changed_;
  LayoutCanvas* canvas_;
  std::vector<FieldEdit*> edits_;  // per item; nullptr for an item that is no shown field
  std::vector<QWidget*> widgets_;  // the child widgets of the items, to remove on a rebuild
  std::string signature_;          // what the widgets were made for
};

}  // namespace desktop
