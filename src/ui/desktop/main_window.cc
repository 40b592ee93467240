#include "ui/desktop/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <map>

#include "app/flag_commands.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/show_message.h"
#include "app/startup/hit_overview.h"
#include "app/startup/startup.h"
#include "commands/button_bar.h"
#include "commands/command_table.h"
#include "commands/dispatcher.h"
#include "commands/seams.h"
#include "commands/shell_state.h"
#include "commands/status_word.h"
#include "commands/workspace.h"
#include "definitions/definition_set.h"
#include "search/term_key.h"
#include "search/term_set.h"
#include "storage/file_names.h"
#include "storage/record_ops.h"
#include "storage/record_seams.h"
#include "storage/shared_locks.h"
#include "ui/desktop/button_bar_widget.h"
#include "ui/desktop/code_page_text.h"
#include "ui/desktop/command_text.h"
#include "ui/desktop/database_window.h"
#include "ui/desktop/editor_hooks.h"
#include "ui/desktop/export_dialog.h"
#include "ui/desktop/field_edit.h"
#include "ui/desktop/file_filters.h"
#include "ui/desktop/import_dialog.h"
#include "ui/desktop/layout_menu.h"
#include "ui/desktop/menu_table.h"
#include "ui/desktop/progress_window.h"
#include "ui/desktop/record_view.h"
#include "ui/desktop/search_box.h"
#include "ui/desktop/single_instance.h"

namespace desktop {
namespace {

// Message numbers Page shows when it stops at the last or first hit because wrapping is off.
constexpr unsigned kMsgEndOfHits = 449;
constexpr unsigned kMsgStartOfHits = 448;
// ViewFlags bit: Next and Prev wrap around the hit list. Stored in settings files.
constexpr std::uint32_t kViewWrapHits = 0x100;

// Menu identifiers the frame knows by name.
constexpr std::int32_t kIdFileNew = 1001;
constexpr std::int32_t kIdFileOpen = 1002;
constexpr std::int32_t kIdImport = 1008;
constexpr std::int32_t kIdExport = 1009;
constexpr std::int32_t kIdFind = 1201;
constexpr std::int32_t kIdWiden = 1202;
constexpr std::int32_t kIdNarrow = 1203;
constexpr std::int32_t kIdExclude = 1204;
// Next, Prev and the view mode switch are handled in the frame only while IsBuilt reports their
// commands as unbuilt.
constexpr std::int32_t kIdNext = 1301;
constexpr std::int32_t kIdPrev = 1302;
constexpr std::int32_t kIdOverview = 1303;
constexpr std::int32_t kIdViewMode = 1321;

// True only when the command table has a row for `id` without kNotBuiltYet; an id with no row
// counts as unbuilt, so RunShellItem's fallback switch gets it.
bool IsBuilt(std::int32_t id) {
  const commands::CommandRow* row = commands::LookupMenuCommand(id);
  return row != nullptr && (row->Flags & commands::kNotBuiltYet) == 0;
}

// "Num+" followed by exactly one character becomes that keypad key with KeypadModifier, e.g.
// "Num+-" gives keypad minus; any character other than + - * becomes keypad slash. Other text,
// including a bare "Num+", is parsed by QKeySequence's portable format from Latin-1 bytes.
QKeySequence KeysOf(std::string_view text) {
  constexpr std::string_view kKeypad = "Num+";
  if (text.substr(0, kKeypad.size()) == kKeypad && text.size() == kKeypad.size() + 1) {
    int key = 0;
    switch (text.back()) {
      case '+':
        key = Qt::Key_Plus;
        break;
      case '-':
        key = Qt::Key_Minus;
        break;
      case '*':
        key = Qt::Key_Asterisk;
        break;
      default:
        key = Qt::Key_Slash;
        break;
    }
    return QKeySequence(QKeyCombination(Qt::KeypadModifier, static_cast<Qt::Key>(key)));
  }
  return QKeySequence(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

// Gathers every accelerator row with this id, so one action can carry several shortcuts; an id
// with no rows gets an empty list and no shortcut.
QList<QKeySequence> ShortcutsOf(std::int32_t id) {
  QList<QKeySequence> keys;
  for (const AcceleratorRow& row : AcceleratorTable()) {
    if (row.Id == id) keys << KeysOf(row.Keys);
  }
  return keys;
}

// The window rectangles of a tiling: `count` windows side by side (vertical) or stacked.
void Tile(QMdiArea* area, bool side_by_side) {
  const QList<QMdiSubWindow*> windows = area->subWindowList();
  if (windows.isEmpty()) return;
  const QRect all = area->viewport()->rect();
  const int n = static_cast<int>(windows.size());
  for (int i = 0; i < n; ++i) {
    QMdiSubWindow* window = windows[i];
    // A maximised or minimised subwindow is made normal first so that the geometry set next takes
    // effect.
    window->showNormal();
    if (side_by_side) {
      // Integer division: a viewport 1000 pixels wide with 3 windows gives each 333, leaving the
      // last pixel column unused.
      const int width = all.width() / n;
      window->setGeometry(i * width, 0, width, all.height());
    } else {
      const int height = all.height() / n;
      window->setGeometry(0, i * height, all.width(), height);
    }
  }
}

}  // namespace

MainWindow::MainWindow() {
  setObjectName(QStringLiteral("frame"));
  setWindowTitle(QStringLiteral("Orvalion"));
  area_ = new QMdiArea(this);
  area_->setObjectName(QStringLiteral("databases"));
  setCentralWidget(area_);
  // Each subwindow is a DatabaseWindow, as SyncWindows is the only place that adds one. syncing_
  // keeps SyncWindows' own setActiveSubWindow from running this, and the equality check skips the
  // refresh when the core already has that database active.
  connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
    if (syncing_ || shutting_down_ || window == nullptr) return;
    auto* database_window = static_cast<DatabaseWindow*>(window);
    if (database_window->Db() == commands::ActiveDatabase()) return;
    commands::ActivateDatabase(database_window->Db());
    Refresh();
  });

  search_ = new SearchBox([this](std::string_view line) { RunLine(line); },
                          [this](int step) { Page(step); }, this);
  addToolBar(search_);
  // The global button bar, in a row of its own under the search box.
  auto* global_bar = new ButtonBarWidget([] { return commands::GlobalButtonBar(); },
                                         [this](std::string_view line) { RunLine(line); }, this);
  global_bar->setObjectName(QStringLiteral("globalBar"));
  addToolBarBreak();
  addToolBar(global_bar);

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("statusLine"));
  statusBar()->addWidget(status_, 1);

  // The panel starts hidden; RefreshOverview returns early while it is hidden, so
  // visibilityChanged fills it when it is shown.
  overview_ = new QDockWidget(tr("Overview"), this);
  overview_->setObjectName(QStringLiteral("overview"));
  overview_list_ = new QListWidget(overview_);
  overview_list_->setObjectName(QStringLiteral("overviewList"));
  overview_->setWidget(overview_list_);
  addDockWidget(Qt::LeftDockWidgetArea, overview_);
  overview_->hide();
  connect(overview_, &QDockWidget::visibilityChanged, this, [this](bool) { RefreshOverview(); });
  connect(overview_list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    storage::Database* db = commands::ActiveDatabase();
    const int row = overview_list_->row(item);
    if (db == nullptr || row < 0) return;
    // The shown record is saved, with validation, before another is shown.
    if (db->Record.Present && !storage::SaveRecord(db, true)) {
      // A refused save keeps the current record. If the save left no record present, it is loaded
      // again so the window is not empty. Otherwise the list row index is the hit position given
      // to ShowHit.
      if (!db->Record.Present) (void)storage::LoadRecord(db);
    } else {
      (void)commands::seam::ShowHit(static_cast<std::uint32_t>(row));
    }
    Refresh();
  });

  hit_words_ = new QDockWidget(tr("Hit Words"), this);
  hit_words_->setObjectName(QStringLiteral("hitWords"));
  hit_words_list_ = new QListWidget(hit_words_);
  hit_words_list_->setObjectName(QStringLiteral("hitWordsList"));
  hit_words_->setWidget(hit_words_list_);
  addDockWidget(Qt::LeftDockWidgetArea, hit_words_);
  hit_words_->hide();
  connect(hit_words_, &QDockWidget::visibilityChanged, this, [this](bool) { RefreshHitWords(); });

  // The menus must exist before Refresh, as RefreshStatus enables and disables the actions listed
  // in actions_.
  BuildMenus();
  const app::WindowPlacement& place = app::Settings().WindowPos;
  // A saved placement is used only when it is known and has positive size; otherwise the frame
  // opens at 960 by 640.
  if (place.Known && place.Width > 0 && place.Height > 0) {
    setGeometry(place.Left, place.Top, place.Width, place.Height);
  } else {
    resize(960, 640);
  }
  Refresh();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildMenus() {
  // Menus are created in the order their names first appear in the menu table; the map finds a
  // menu already made for later rows.
  std::map<std::string_view, QMenu*> menus;
  for (const MenuRow& row : MenuTable()) {
    QMenu*& menu = menus[row.Menu];
    if (menu == nullptr) {
      menu = menuBar()->addMenu(tr(std::string(row.Menu).c_str()));
    }
    // A row with id 0 stands for a separator.
    if (row.Id == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(tr(std::string(row.Caption).c_str()));
    action->setObjectName(QStringLiteral("menu%1").arg(row.Id));
    action->setShortcuts(ShortcutsOf(row.Id));
    // The action's data holds the status bits the item needs; RefreshStatus enables it only when
    // all of them are set.
    action->setData(static_cast<uint>(row.Needs));
    const std::int32_t id = row.Id;
    connect(action, &QAction::triggered, this, [this, id] { RunMenu(id); });
    actions_.emplace_back(id, action);
  }
  // The shell's own panels.
  if (QMenu* view = menus["&View"]) {
    view->addSeparator();
    QAction* words = hit_words_->toggleViewAction();
    words->setText(tr("Hit &Words"));
    words->setObjectName(QStringLiteral("showHitWords"));
    view->addAction(words);
    // The picture of the current Graphic field.
    QAction* picture = view->addAction(tr("&Picture"));
    picture->setObjectName(QStringLiteral("showPicture"));
    connect(picture, &QAction::triggered, this, [this] { RunLine("ViewImage"); });
  }
  if (QMenu* file = menus["&File"]) AddEditorMenuItems(file, this);
  if (QMenu* layout = menus["&Layout"]) AddLayoutDesignItem(layout, [this] { Refresh(); });
  // The Window menu ends with the open database windows; choosing one brings it to the front.
  if (QMenu* windows = menus["&Window"]) {
    QAction* separator = windows->addSeparator();
    // Each time the menu opens, every action after the separator is removed and the list is
    // rebuilt from the current subwindows, numbered &1, &2, and so on, with the active one
    // checked.
    connect(windows, &QMenu::aboutToShow, this, [this, windows, separator] {
      const QList<QAction*> all = windows->actions();
      for (qsizetype i = all.indexOf(separator) + 1; i < all.size(); ++i) {
        windows->removeAction(all[i]);
        // deleteLater, as the menu is in its aboutToShow signal while the actions are dropped.
        all[i]->deleteLater();
      }
      int n = 0;
      for (QMdiSubWindow* window : area_->subWindowList()) {
        QAction* item =
            windows->addAction(QStringLiteral("&%1 %2").arg(++n).arg(window->windowTitle()));
        item->setCheckable(true);
        item->setChecked(window == area_->activeSubWindow());
        connect(item, &QAction::triggered, this,
                [this, window] { area_->setActiveSubWindow(window); });
      }
    });
  }
  // Accelerators whose command has no menu item of its own.
  for (const AcceleratorRow& row : AcceleratorTable()) {
    // actions_ grows inside this loop, so a second accelerator row for the same id finds the first
    // one's action and is skipped; ShortcutsOf already gave that action every key.
    if (MenuAction(row.Id) != nullptr) continue;
    auto* action = new QAction(this);
    action->setObjectName(QStringLiteral("menu%1").arg(row.Id));
    action->setShortcuts(ShortcutsOf(row.Id));
    // Data 0 needs no status bits: (status & 0) == 0 keeps such an action always enabled.
    action->setData(0u);
    const std::int32_t id = row.Id;
    connect(action, &QAction::triggered, this, [this, id] { RunMenu(id); });
    addAction(action);
    actions_.emplace_back(id, action);
  }
}

// Linear search; the first action stored for the id wins, which is the menu item's when both
// exist.
QAction* MainWindow::MenuAction(std::int32_t id) const {
  for (const auto& [action_id, action] : actions_) {
    if (action_id == id) return action;
  }
  return nullptr;
}

void MainWindow::RunLine(std::string_view line) {
  // While a command runs, the line is posted for later and no refresh happens here.
  if (commands::CommandDepth() > 0) {
    // A dialog of a running command is open: the line waits for it.
    commands::PostCommandLine(commands::kNoWindow, line);
    return;
  }
  // Failures are cleared first so that LastCommandFailure reports only this line; lines the
  // command posted run before the refresh.
  commands::ClearCommandFailures();
  (void)commands::RunCommandLine(line);
  if (commands::CommandsPending()) (void)commands::RunPostedCommands();
  Refresh();
}

void MainWindow::RunMenu(std::int32_t id) {
  // Unlike RunLine, a menu item chosen while a command runs is dropped, not queued.
  if (commands::CommandDepth() > 0) return;
  if (RunShellItem(id)) return;
  commands::ClearCommandFailures();
  // A false result means the core did not take the id, and the frame is not refreshed.
  if (!commands::RunMenuCommand(id)) return;
  if (commands::CommandsPending()) (void)commands::RunPostedCommands();
  const commands::CommandFailure& failure = commands::LastCommandFailure();
  if (failure.Kind == commands::FailureKind::kNotBuilt) {
    commands::SetStatusLine("'" + failure.Command + "' is not built yet");
  }
  Refresh();
}

void MainWindow::AskAndRun(std::string_view command, bool create) {
  const QString path = create ? QFileDialog::getSaveFileName(this, tr("New Database"), QString(),
                                                             ChooserFilter(kDatabaseFilter))
                              : QFileDialog::getOpenFileName(this, tr("Open Database"), QString(),
                                                             ChooserFilter(kDatabaseFilter));
  // An empty path means the user cancelled, and nothing runs; otherwise the path is converted to
  // the code page and quoted as the command's argument.
  if (path.isEmpty()) return;
  RunLine(QuotedCommand(command, CodePageText(path, nullptr)));
}

bool MainWindow::RunShellItem(std::int32_t id) {
  switch (id) {
    case kIdFileNew:
      AskAndRun("FileNew", true);
      return true;
    case kIdFileOpen:
      AskAndRun("FileOpen", false);
      return true;
    case kIdExport: {
      // True even with no active database, so the core does not run Export without one.
      if (commands::ActiveDatabase() == nullptr) return true;
      ExportDialog dialog(commands::seam::HitCount(), this);
      if (dialog.exec() == QDialog::Accepted) RunLine(dialog.CommandLine());
      return true;
    }
    case kIdImport: {
      if (commands::ActiveDatabase() == nullptr) return true;
      ImportDialog dialog(this);
      if (dialog.exec() == QDialog::Accepted) RunLine(dialog.CommandLine());
      return true;
    }
    // Search returns false when the search box is empty.
    case kIdFind:
      // With nothing typed in the search box, the search dialog asks.
      if (!search_->Search("Find")) RunLine("Find");
      return true;
    case kIdWiden:
      // With nothing typed in the search box, the search dialog asks.
      if (!search_->Search("Widen")) RunLine("Widen");
      return true;
    case kIdNarrow:
      // With nothing typed in the search box, the search dialog asks.
      if (!search_->Search("Narrow")) RunLine("Narrow");
      return true;
    case kIdExclude:
      // With nothing typed in the search box, the search dialog asks.
      if (!search_->Search("Exclude")) RunLine("Exclude");
      return true;
    default:
      break;
  }
  // Layout items get the active window's layout view, or nullptr when no database window is
  // active.
  const DatabaseWindow* active = WindowOf(commands::ActiveDatabase());
  if (RunLayoutMenu(this, id, active != nullptr ? active->Layout() : nullptr,
                    [this](std::string_view line) { RunLine(line); })) {
    return true;
  }
  // The overview panel is this shell's form of the Overview dialog: a row activated shows its
  // record, which the information window the command fills could not do.
  if (id == kIdOverview) {
    ShowOverview();
    return true;
  }
  // Until their commands are built, the frame does what the user asked for itself.
  if (IsBuilt(id)) return false;
  switch (id) {
    case kIdNext:
      Page(+1);
      return true;
    case kIdPrev:
      Page(-1);
      return true;
    case kIdViewMode:
      ToggleViewMode();
      return true;
    default:
      return false;
  }
}

// Brings the frame to the front and beeps, then opens the handed database and searches for the
// handed text.
void MainWindow::OpenHanded(const HandedStart& start) {
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
  QApplication::beep();
  if (start.Database.empty()) return;
  const std::string path = CodePageText(QString::fromStdString(start.Database), nullptr);
  const storage::Database* open = nullptr;
  // Paths are compared through DatabaseFilePath with the same extension on both sides; with
  // several matches, the last one wins.
  for (const auto& db : commands::OpenDatabases()) {
    if (storage::DatabaseFilePath(db->Path, app::kExtTex) ==
        storage::DatabaseFilePath(path, app::kExtTex)) {
      open = db.get();
    }
  }
  // A database that is open already comes to the front rather than opening twice.
  if (open != nullptr) {
    commands::ActivateDatabase(open);
    Refresh();
  } else {
    RunLine(QuotedCommand("FileOpen", path));
  }
  // The search runs after the open or activation, so Find acts on that database.
  if (!start.SearchText.empty()) {
    RunLine(QuotedCommand("Find", CodePageText(QString::fromStdString(start.SearchText), nullptr)));
  }
}

namespace {

commands::WindowShow ShowOf(const QWidget* window) {
  // Minimised is checked before maximised, so a minimised window that was maximised reports
  // kMinimized.
  if (window->isMinimized()) return commands::WindowShow::kMinimized;
  if (window->isMaximized()) return commands::WindowShow::kMaximized;
  return commands::WindowShow::kNormal;
}

void ShowAs(QWidget* window, commands::WindowShow show) {
  switch (show) {
    case commands::WindowShow::kMaximized:
      window->showMaximized();
      break;
    case commands::WindowShow::kMinimized:
      window->showMinimized();
      break;
    case commands::WindowShow::kNormal:
      window->showNormal();
      break;
  }
}

}  // namespace

// Applies what commands stored in the shell state to the frame and the active database window. The
// geometry changes only when it is set and differs, after showNormal so that a maximised frame
// accepts it. RefreshStatus then writes the resulting show states back.
void MainWindow::ApplyShellState() {
  if (shutting_down_) return;
  commands::ShellState& shell = commands::Shell();
  if (shell.MainRectSet) {
    const QRect rect(shell.MainRect.Left, shell.MainRect.Top, shell.MainRect.Width,
                     shell.MainRect.Height);
    if (rect != geometry()) {
      showNormal();
      setGeometry(rect);
    }
  }
  if (shell.MainShow != ShowOf(this)) ShowAs(this, shell.MainShow);
  if (DatabaseWindow* active = WindowOf(commands::ActiveDatabase())) {
    if (shell.DatabaseShow != ShowOf(active)) ShowAs(active, shell.DatabaseShow);
  }
  RefreshStatus();
}

// Matches on the exact path string and moves the first match; false when no window shows that
// path.
bool MainWindow::MoveDatabaseWindow(std::string_view path, const QRect& rect) {
  for (QMdiSubWindow* window : area_->subWindowList()) {
    auto* database_window = static_cast<DatabaseWindow*>(window);
    if (database_window->Db()->Path != path) continue;
    database_window->showNormal();
    database_window->setGeometry(rect);
    return true;
  }
  return false;
}

void MainWindow::Arrange(commands::WindowArrangement how) {
  switch (how) {
    case commands::WindowArrangement::kCascade:
      area_->cascadeSubWindows();
      break;
    case commands::WindowArrangement::kTileHorizontal:
      Tile(area_, false);
      break;
    case commands::WindowArrangement::kTileVertical:
      Tile(area_, true);
      break;
  }
}

void MainWindow::ShowAbout() {
  QMessageBox::about(this, tr("About Orvalion"),
                     tr("Orvalion\n\nA free-form text-retrieval database."));
}

// The switch is the kDbBatch bit flipped by XOR; a refused save returns before the flip, so the
// mode stays as it was.
void MainWindow::ToggleViewMode() {
  storage::Database* db = commands::ActiveDatabase();
  if (db == nullptr) return;
  // The shown record is saved as it is shown, then shown again the other way.
  if (db->Record.Present && !storage::SaveRecord(db, true)) {
    if (!db->Record.Present) (void)storage::LoadRecord(db);
    Refresh();
    return;
  }
  db->Flags ^= storage::kDbBatch;
  (void)storage::LoadRecord(db);
  Refresh();
}

// Example without wrapping: with 5 hits at position 4, a step of +1 shows message 449 and stays;
// with wrapping it goes to 0. With Shift held from position 1, a step of +1 goes straight to 4,
// the last hit.
void MainWindow::Page(int step) {
  if (IsBuilt(step > 0 ? kIdNext : kIdPrev)) {
    RunLine(step > 0 ? "Next" : "Prev");
    return;
  }
  storage::Database* db = commands::ActiveDatabase();
  if (db == nullptr || commands::CommandDepth() > 0) return;
  const std::uint32_t count = commands::seam::HitCount();
  const std::uint32_t position = commands::seam::HitPosition();
  // With fewer than two hits there is nowhere to move, so nothing happens and no message appears.
  if (count < 2) return;
  const bool wrap = (app::Settings().ViewFlags & kViewWrapHits) != 0;
  const bool shift = commands::ShiftHeld();
  std::uint32_t to = position;
  if (step > 0) {
    if (position + 1 >= count) {
      if (!wrap) {
        app::ShowMessage(app::kButtonOk, kMsgEndOfHits);
        Refresh();
        return;
      }
      to = 0;
    } else {
      to = shift ? count - 1 : position + 1;
    }
  } else {
    if (position == 0) {
      if (!wrap) {
        app::ShowMessage(app::kButtonOk, kMsgStartOfHits);
        Refresh();
        return;
      }
      to = count - 1;
    } else {
      to = shift ? 0 : position - 1;
    }
  }
  // The shown record is saved, with validation, before another is shown; a refused save stays.
  if (db->Record.Present && !storage::SaveRecord(db, true)) {
    if (!db->Record.Present) (void)storage::LoadRecord(db);
    Refresh();
    return;
  }
  (void)commands::seam::ShowHit(to);
  Refresh();
}

// nullptr when `db` is null or has no window.
DatabaseWindow* MainWindow::WindowOf(const storage::Database* db) const {
  for (QMdiSubWindow* window : area_->subWindowList()) {
    auto* database_window = static_cast<DatabaseWindow*>(window);
    if (database_window->Db() == db) return database_window;
  }
  return nullptr;
}

// With no window open, the placement recorded in closed_at_ by closeEvent is returned. This still
// answers for databases whose windows were deleted before ShutDown ran.
bool MainWindow::PlacementOf(const storage::Database& db,
                             storage::WindowPlacementData* placement) const {
  const DatabaseWindow* window = WindowOf(&db);
  if (window == nullptr) {
    for (const auto& [closed, where] : closed_at_) {
      if (closed != &db) continue;
      *placement = where;
      return true;
    }
    return false;
  }
  *placement = window->Placement();
  return true;
}

RecordView* MainWindow::ActiveView() const {
  DatabaseWindow* window = WindowOf(commands::ActiveDatabase());
  return window != nullptr ? window->View() : nullptr;
}

// The first pass removes windows whose database is no longer open, calling Release first so they
// never touch it again; the second pass adds a window for each new database. syncing_ keeps the
// activation handler quiet throughout.
void MainWindow::SyncWindows() {
  syncing_ = true;
  const auto& open = commands::OpenDatabases();
  for (QMdiSubWindow* window : area_->subWindowList()) {
    auto* database_window = static_cast<DatabaseWindow*>(window);
    bool still_open = false;
    for (const auto& db : open) still_open = still_open || db.get() == database_window->Db();
    if (still_open) continue;
    // Its database is gone: nothing of the window may touch it again.
    database_window->Release();
    database_window->hide();
    area_->removeSubWindow(database_window);
    database_window->deleteLater();
  }
  for (const auto& db : open) {
    if (WindowOf(db.get()) != nullptr) continue;
    storage::Database* database = db.get();
    auto* window = new DatabaseWindow(
        database, [this](std::string_view line) { RunLine(line); }, [this] { RefreshStatus(); },
        [this, database] {
          if (commands::CommandDepth() > 0) return;
          commands::ActivateDatabase(database);
          RunLine("FileClose(0)");
        });
    area_->addSubWindow(window);
    // ShowPlaced is told whether this is the only open database.
    window->ShowPlaced(open.size() == 1);
  }
  if (DatabaseWindow* active = WindowOf(commands::ActiveDatabase())) {
    area_->setActiveSubWindow(active);
  }
  syncing_ = false;
}

void MainWindow::Refresh() {
  if (shutting_down_) return;
  // SyncWindows comes before the per-window refresh, so no window whose database closed is
  // refreshed.
  EndProgress();
  SyncWindows();
  const storage::Database* active = commands::ActiveDatabase();
  for (QMdiSubWindow* window : area_->subWindowList()) {
    auto* database_window = static_cast<DatabaseWindow*>(window);
    const bool is_active = database_window->Db() == active;
    // The search box keeps the focus while the user works in it.
    const bool focus = is_active && !search_->isAncestorOf(QApplication::focusWidget());
    database_window->Refresh(focus);
  }
  // The global bar is found by the object name set in the constructor.
  if (auto* bar = findChild<QToolBar*>(QStringLiteral("globalBar"))) {
    static_cast<ButtonBarWidget*>(bar)->Refresh();
  }
  RefreshOverview();
  RefreshHitWords();
  RefreshStatus();
}

void MainWindow::RefreshStatus() {
  if (shutting_down_) return;
  const storage::Database* db = commands::ActiveDatabase();
  QStringList parts;
  commands::ShellState& shell = commands::Shell();
  // The user may have changed what a command set: the state says what the windows show now.
  shell.MainShow = ShowOf(this);
  if (const DatabaseWindow* active = WindowOf(db)) shell.DatabaseShow = ShowOf(active);
  if (!shell.StatusLine.empty()) parts << FromCodePage(shell.StatusLine);
  std::uint32_t count = 0;
  std::uint32_t position = 0;
  if (db != nullptr) {
    count = commands::seam::HitCount();
    position = commands::seam::HitPosition();
    if (db->Record.Present) {
      QString record = tr("Record %1").arg(db->Record.Number);
      if (!db->Record.TypeName.empty()) record += " (" + FromCodePage(db->Record.TypeName) + ")";
      // " Locked" while another program sharing the database holds the record, " ReadOnly" when
      // it cannot be changed here.
      record += FromCodePage(storage::RecordAccessText(*db));
      parts << record;
      if (storage::IsModified(*db)) parts << tr("Modified");
    }
  }
  if (shell.Overtype) parts << tr("Overtype");
  // Position is 0-based: position 2 of 10 hits shows "Hit 3 of 10". The parts are joined as in
  // "Record 12   |   Modified   |   Hit 3 of 10".
  if (db != nullptr && count > 0) parts << tr("Hit %1 of %2").arg(position + 1).arg(count);
  status_->setText(parts.join(QStringLiteral("   |   ")));
  search_->Refresh(position, count, db != nullptr);
  const std::uint32_t status = commands::StatusWord();
  for (const auto& [id, action] : actions_) {
    const std::uint32_t needs = action->data().toUInt();
    // An action is enabled only when all of its needed bits are in the status word: needs 0x3 with
    // status 0x1 leaves it disabled.
    action->setEnabled((status & needs) == needs);
  }
  menuBar()->setVisible((app::Settings().ViewFlags & app::kViewHideMenuBar) == 0);
  // A maximised database window adds its path to this caption (the MDI area does): set it only
  // when it changes, or the addition would be lost.
  const QString title =
      shell.MainTitle.empty() ? QStringLiteral("Orvalion") : FromCodePage(shell.MainTitle);
  // Compared with title_, not windowTitle(), as the MDI area may have added a maximised window's
  // path to the shown caption.
  if (title != title_) {
    title_ = title;
    setWindowTitle(title);
  }
}

void MainWindow::ShowOverview() {
  overview_->show();
  overview_->raise();
  RefreshOverview();
  overview_list_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::RefreshOverview() {
  if (!overview_->isVisible()) return;
  const storage::Database* db = commands::ActiveDatabase();
  if (db == nullptr) {
    overview_list_->clear();
    overview_entries_.clear();
    overview_db_ = nullptr;
    return;
  }
  const search::HitList* hits = storage::RecordHitList(*db);
  // The list is rebuilt only when the database or its hit entries differ from those it was last
  // built from; otherwise only the current row moves.
  if (db != overview_db_ || hits->Entries != overview_entries_) {
    overview_list_->clear();
    for (const std::string& line : startup::HitListOverview(*db)) {
      QString text = FromCodePage(line);
      text.replace(QChar('\t'), QStringLiteral("  "));
      overview_list_->addItem(text);
    }
    overview_entries_ = hits->Entries;
    overview_db_ = db;
  }
  // The current row is set only when the hit position is within the list.
  if (hits->Position < static_cast<std::uint32_t>(overview_list_->count())) {
    overview_list_->setCurrentRow(static_cast<int>(hits->Position));
  }
}

void MainWindow::RefreshHitWords() {
  if (!hit_words_->isVisible()) return;
  QStringList words;
  if (const storage::Database* db = commands::ActiveDatabase()) {
    const search::HitList* hits = storage::RecordHitList(*db);
    const definitions::DefinitionSet& definitions = definitions::CurrentDefinitions(*db);
    search::ForEachTerm(hits->HitWords, [&](std::string_view key) {
      search::TermKeyParts parts;
      // Marked entries, keys that do not split, and non-word index types are left out; a word in a
      // field gets the field type's name when the code is known.
      if (search::IsMarkedEntry(key) || !search::SplitTermKey(key, true, &parts)) return;
      if (!search::IsWordIndexType(parts.IndexType)) return;  // values have no words to list
      QString word = FromCodePage(parts.Body);
      if (parts.Code != 0) {
        if (const definitions::FieldType* type =
                definitions::FindFieldType(definitions, parts.Code)) {
          word += QStringLiteral("  (") + FromCodePage(type->Name) + QChar(')');
        }
      }
      words << word;
    });
  }
  // removeDuplicates compares exactly, so the same word in different case stays listed twice.
  words.sort(Qt::CaseInsensitive);
  words.removeDuplicates();
  QStringList shown;
  for (int i = 0; i < hit_words_list_->count(); ++i) shown << hit_words_list_->item(i)->text();
  // An unchanged list is not cleared, which keeps its selection and scroll position.
  if (shown == words) return;
  hit_words_list_->clear();
  hit_words_list_->addItems(words);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Shutdown waits for queued command lines, as the core refuses it while one waits.
  if (commands::CommandDepth() > 0 || commands::CommandsPending()) {
    event->ignore();
    return;
  }
  // normalGeometry, so a maximised frame saves its restored rectangle.
  const QRect place = normalGeometry();
  app::Settings().WindowPos = {place.x(), place.y(), place.width(), place.height(), true};
  // Set before the windows go, so the activation handler, Refresh and RefreshStatus do nothing
  // during shutdown.
  shutting_down_ = true;
  // The windows go before the databases they show.
  for (QMdiSubWindow* window : area_->subWindowList()) {
    auto* database_window = static_cast<DatabaseWindow*>(window);
    // The placement is recorded before deletion so that PlacementOf can still answer during
    // ShutDown; windows are deleted at once, not later, so they are gone before their databases.
    closed_at_.emplace_back(database_window->Db(), database_window->Placement());
    database_window->Release();
    area_->removeSubWindow(database_window);
    delete database_window;
  }
  (void)startup::ShutDown();
  event->accept();
}

}  // namespace desktop
