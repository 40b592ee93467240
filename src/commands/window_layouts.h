// The screen layout loaded in each database window, with what the layout commands act on: the
// record type layout being edited and the selected item. The shell draws the layout and sets
// the selection; the Layout... commands change it.
#pragma once

#include <string>
#include <string_view>

#include "definitions/layout_file.h"

namespace storage {
struct Database;
}

namespace commands {

struct WindowLayout {
  definitions::Layout File;
  // The record type layout that item commands change when the shown record's type has none:
  // set by LayoutCreateType and by the shell.
  std::string EditedType;
  int Selected = -1;  // index of the selected item in the edited type's layout; -1: none
};

// The layout loaded in the database's window; nullptr when none.
[[nodiscard]] WindowLayout* LoadedLayout(const storage::Database& db);
// The record type layout that item commands change: the shown record's type when the layout
// has it, else EditedType, else the first; nullptr when the layout has no type.
[[nodiscard]] definitions::TypeLayout* EditedTypeLayout(const storage::Database& db,
                                                        WindowLayout* layout);
// Closes the window's layout as LayoutClose does (asking 417 when changed). False when the user
// chose to save and the save failed; the layout is forgotten all the same.
bool CloseWindowLayout(const storage::Database& db);
// The files of a database window that close with it: its layout and its button bar. Called by
// whatever closes the window.
void CloseWindowFiles(const storage::Database& db);
// Forgets every layout without writing. For tests and a fresh start.
void ResetWindowLayouts();

}  // namespace commands
