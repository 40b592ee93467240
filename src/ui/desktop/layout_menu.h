// The Layout menu's items that need the shell first: the file choosers of New, Open and Save As
// (filter "Layouts (.lay)"), the item dialog of Insert Item and Item Properties and the grid
// size of Snap to Grid; each then runs its Layout... command with what the user chose. Design
// Layout, the shell's own item, switches the layout views between showing and designing.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string_view>

class QMenu;
class QWidget;

namespace desktop {

class LayoutView;

inline constexpr std::string_view kLayoutFilter = "Layouts (.lay)|*.lay|";

// Runs menu item `id` when it is one of those above; false when it is not. `view` is the active
// window's layout view (nullptr when there is no database window).
bool RunLayoutMenu(QWidget* parent, std::int32_t id, LayoutView* view,
                   const std::function<void(std::string_view)>& run_line);
// Adds Design Layout to the Layout menu; `refresh` shows the switch's effect.
void AddLayoutDesignItem(QMenu* menu, std::function<void()> refresh);

}  // namespace desktop
