// One database window: a child of the frame's MDI area, titled with the database's path, showing
// the database's current record in a RecordView. The window never owns the database (the
// workspace does); the frame removes the window when the database closes.
#pragma once

#include <QMdiSubWindow>
#include <QStackedWidget>
#include <functional>
#include <string_view>

#include "storage/database.h"
#include "storage/header.h"

namespace desktop {

class ButtonBarWidget;
class LayoutView;
class RecordView;

class DatabaseWindow : public QMdiSubWindow {
 public:
  // `db` must outlive the window. `run_line` runs a command line; `changed` tells the frame that
  // the user changed the record; `close_asked` asks the frame to close this database.
  DatabaseWindow(storage::Database* db, std::function<void(std::string_view)> run_line,
                 std::function<void()> changed, std::function<void()> close_asked);

  [[nodiscard]] storage::Database* Db() const { return db_; }
  [[nodiscard]] RecordView* View() const { return view_; }
  // The record drawn through the record type's screen layout, when the window has one.
  [[nodiscard]] LayoutView* Layout() const { return layout_; }
  // The database's own button bar, above the record.
  [[nodiscard]] ButtonBarWidget* Bar() const { return bar_; }
  // Shows what the core holds now: the bar, and the record through its layout when there is one,
  // else in the record view. The current field gets the focus when `focus`.
  void Refresh(bool focus);
  // The frame is about to remove the window: its close is no longer a user's request.
  void Release() { released_ = true; }
  // Shows the window where the database's header says it stood when last closed; `alone` (the
  // only window) opens maximised when the header knows no placement.
  void ShowPlaced(bool alone);
  // The window's normal rectangle and show state, as the database header keeps them.
  [[nodiscard]] storage::WindowPlacementData Placement() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  storage::Database* db_;
  RecordView* view_;
  LayoutView* layout_;
  ButtonBarWidget* bar_;
  QStackedWidget* pages_;
  std::function<void()> close_asked_;
  bool released_ = false;
  // The rectangle of the last normal state: a child window keeps no normal geometry of its own.
  QRect normal_;
  void NoteNormal();
};

}  // namespace desktop
