// One database window: a child of the frame's MDI area, titled with the database's path, showing
// the database's current record in a RecordView. The window never owns the database (the
// workspace does); the frame removes the window when the database closes.
#pragma once

#include <QMdiSubWindow>
#include <functional>
#include <string_view>

#include "storage/database.h"

namespace desktop {

class RecordView;

class DatabaseWindow : public QMdiSubWindow {
 public:
  // `db` must outlive the window. `run_line` runs a command line; `changed` tells the frame that
  // the user changed the record; `close_asked` asks the frame to close this database.
  DatabaseWindow(storage::Database* db, std::function<void(std::string_view)> run_line,
                 std::function<void()> changed, std::function<void()> close_asked);

  [[nodiscard]] storage::Database* Db() const { return db_; }
  [[nodiscard]] RecordView* View() const { return view_; }
  // The frame is about to remove the window: its close is no longer a user's request.
  void Release() { released_ = true; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  storage::Database* db_;
  RecordView* view_;
  std::function<void()> close_asked_;
  bool released_ = false;
};

}  // namespace desktop
