// The frame: the main window with the menu bar (items carry menu command identifiers), the
// keyboard accelerators, the search tool bar, the MDI area of database windows, the overview of
// the hit list and the status line. Every user act becomes a menu identifier or a command line for
// the dispatcher; after it the frame shows what the core holds (Refresh). No rule of the system
// lives here.
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/shell_state.h"
#include "storage/database.h"
#include "storage/header.h"

class QAction;
class QDockWidget;
class QLabel;
class QListWidget;
class QMdiArea;

namespace desktop {

class DatabaseWindow;
struct HandedStart;
class RecordView;
class SearchBox;

class MainWindow : public QMainWindow {
 public:
  MainWindow();
  ~MainWindow() override;

  // Runs a command line as the user's act: now, or queued when a command is running (a dialog
  // is open). Then shows the result.
  void RunLine(std::string_view line);
  // A menu item or accelerator.
  void RunMenu(std::int32_t id);
  // Shows what the core holds: database windows, records, hit count, status line, menus.
  void Refresh();
  // A later start's command line: opens its database (when it names one) and runs its search
  // there, and comes to the front.
  void OpenHanded(const HandedStart& start);
  // Applies what commands changed in the shell state: the main window's rectangle and show
  // state (Maximize, Minimize, Restore, MoveWindow) and the active database window's show state.
  void ApplyShellState();
  // MoveWindow with a database path: places that database's window; false when none shows it.
  bool MoveDatabaseWindow(std::string_view path, const QRect& rect);
  // WindowCascade and the WindowTile commands: arranges the database windows.
  void Arrange(commands::WindowArrangement how);
  // HelpAbout: the About box.
  void ShowAbout();
  // Moves by `step` hits (+1 next, -1 previous; with Shift to the last or first).
  void Page(int step);

  [[nodiscard]] SearchBox* Search() const { return search_; }
  [[nodiscard]] QMdiArea* Area() const { return area_; }
  [[nodiscard]] QListWidget* Overview() const { return overview_list_; }
  [[nodiscard]] QListWidget* HitWords() const { return hit_words_list_; }
  [[nodiscard]] RecordView* ActiveView() const;
  [[nodiscard]] QLabel* StatusText() const { return status_; }
  [[nodiscard]] QAction* MenuAction(std::int32_t id) const;
  // The placement of the window of `db`, for its header at close (also while the frame closes,
  // after its windows went); false when it has none.
  [[nodiscard]] bool PlacementOf(const storage::Database& db,
                                 storage::WindowPlacementData* placement) const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void SyncWindows();
  void RefreshStatus();
  void RefreshOverview();
  void ShowOverview();
  void RefreshHitWords();
  [[nodiscard]] DatabaseWindow* WindowOf(const storage::Database* db) const;
  // The few menu items whose chooser or window belongs to the shell; false when `id` is not one.
  bool RunShellItem(std::int32_t id);
  void AskAndRun(std::string_view command, bool create);
  // ViewMode: batch mode on or off for the active database (its fields shown as raw text).
  void ToggleViewMode();

  QMdiArea* area_;
  SearchBox* search_;
  QLabel* status_;
  QDockWidget* overview_;
  QListWidget* overview_list_;
  std::vector<std::uint32_t> overview_entries_;  // the hits the overview lists
  const storage::Database* overview_db_ = nullptr;
  QDockWidget* hit_words_;
  QListWidget* hit_words_list_;
  std::vector<std::pair<std::int32_t, QAction*>> actions_;
  QString title_;  // the caption last set, without what the MDI area adds
  bool syncing_ = false;
  bool shutting_down_ = false;
  // Where the windows stood when the frame began to close, for the databases' headers.
  std::vector<std::pair<const storage::Database*, storage::WindowPlacementData>> closed_at_;
};

}  // namespace desktop
