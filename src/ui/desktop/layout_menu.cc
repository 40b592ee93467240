/*
 * Handles the layout menu commands by id. The file commands ask for a path and run LayoutNew,
 * LayoutOpen or LayoutSaveAs with it, Snap asks for a grid size, Insert Item opens
 * LayoutItemDialog on a starter label, and Properties hands the loaded layout's selected item to
 * the LayoutView. Each result leaves as a command line through run_line, except Properties, which
 * goes to the view. RunLayoutMenu returns false only for ids it does not handle.
 * AddLayoutDesignItem adds a checkable Design Layout entry that sets the designing flag and then
 * calls the given refresh.
 */
#include "ui/desktop/layout_menu.h"

#include <QAction>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <string>

#include "app/settings.h"
#include "commands/window_layouts.h"
#include "commands/workspace.h"
#include "definitions/layout_file.h"
#include "ui/desktop/code_page_text.h"
#include "ui/desktop/command_text.h"
#include "ui/desktop/file_filters.h"
#include "ui/desktop/layout_item_dialog.h"
#include "ui/desktop/layout_view.h"

namespace desktop {
namespace {

// Menu ids matched in RunLayoutMenu; any other id falls to its default case and returns false.
constexpr std::int32_t kIdLayoutNew = 1351;
constexpr std::int32_t kIdLayoutOpen = 1352;
constexpr std::int32_t kIdLayoutInsertItem = 1354;
constexpr std::int32_t kIdLayoutProps = 1356;
constexpr std::int32_t kIdLayoutSaveAs = 1361;
constexpr std::int32_t kIdLayoutSnap = 1362;
// LayoutSnap refuses 1 to 3: the previous size stays.
constexpr int kSmallestGrid = 4;

// A save dialog is used when `save` is true, which lets LayoutNew and LayoutSaveAs name a file
// that does not exist yet. Cancelling sends nothing.
void AskFile(QWidget* parent, std::string_view command, bool save,
             const std::function<void(std::string_view)>& run_line) {
  const QString filter = ChooserFilter(kLayoutFilter);
  const QString path =
      save ? QFileDialog::getSaveFileName(parent, QObject::tr("Layout"), QString(), filter)
           : QFileDialog::getOpenFileName(parent, QObject::tr("Layout"), QString(), filter);
  if (!path.isEmpty()) run_line(QuotedCommand(command, CodePageText(path, nullptr)));
}

}  // namespace

bool RunLayoutMenu(QWidget* parent, std::int32_t id, LayoutView* view,
                   const std::function<void(std::string_view)>& run_line) {
  switch (id) {
    case kIdLayoutNew:
      AskFile(parent, "LayoutNew", true, run_line);
      return true;
    case kIdLayoutOpen:
      AskFile(parent, "LayoutOpen", false, run_line);
      return true;
    case kIdLayoutSaveAs:
      AskFile(parent, "LayoutSaveAs", true, run_line);
      return true;
    case kIdLayoutSnap: {
      bool ok = false;
      // Starts at the saved snap size and accepts kSmallestGrid up to 0xFFFF. Cancelling leaves ok
      // false, and no line is sent.
      const int grid =
          QInputDialog::getInt(parent, QObject::tr("Snap to Grid"), QObject::tr("&Grid (pixels):"),
                               app::Settings().LayoutSnap, kSmallestGrid, 0xFFFF, 1, &ok);
      if (ok) run_line("LayoutSnap(" + std::to_string(grid) + ")");
      return true;
    }
    case kIdLayoutInsertItem: {
      // A new label one grid step in, to be changed into whatever item the user wants.
      definitions::LayoutItem item;
      // Sizes follow the snap grid; for example, a grid of 8 places the label at (8, 8), sized
      // 96x24.
      const std::int32_t grid = app::Settings().LayoutSnap;
      item.X = grid;
      item.Y = grid;
      item.Width = 12 * grid;
      item.Height = 3 * grid;
      item.Text = "Label";
      LayoutItemDialog dialog(item, parent);
      if (dialog.exec() == QDialog::Accepted) {
        // The line has no leading tab and goes quoted into LayoutInsertItem; a cancelled dialog
        // sends nothing.
        run_line(QuotedCommand("LayoutInsertItem", dialog.ItemLine()));
      }
      return true;
    }
    case kIdLayoutProps: {
      const storage::Database* db = commands::ActiveDatabase();
      // Properties needs an active database, a loaded layout with a selected item (index 0 or
      // more), and a view. Otherwise nothing happens, though the id still counts as handled.
      const commands::WindowLayout* layout = db != nullptr ? commands::LoadedLayout(*db) : nullptr;
      if (view != nullptr && layout != nullptr && layout->Selected >= 0) {
        view->EditProperties(layout->Selected);
      }
      return true;
    }
    default:
      return false;
  }
}

void AddLayoutDesignItem(QMenu* menu, std::function<void()> refresh) {
  menu->addSeparator();
  QAction* design = menu->addAction(QObject::tr("&Design Layout"));
  design->setObjectName(QStringLiteral("designLayout"));
  design->setCheckable(true);
  design->setChecked(LayoutDesigning());
  // The menu is the connection's context, so the handler goes with the menu. refresh is copied
  // into the handler and runs after the flag is set.
  QObject::connect(design, &QAction::toggled, menu, [refresh](bool on) {
    SetLayoutDesigning(on);
    refresh();
  });
}

}  // namespace desktop
