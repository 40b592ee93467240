// The handlers of the screen layout, button bar, search form and view mode commands. Their dialogs
// belong to the shell; where a command's arguments answer the dialog, the arguments act at once.
#pragma once

#include "commands/command_table.h"

namespace commands::handlers {

// Screen layouts of the active database window.
CommandResult LayoutNew();
CommandResult LayoutOpen();
CommandResult LayoutClose();
CommandResult LayoutSave();
CommandResult LayoutSaveAs();
CommandResult LayoutCreateType();
CommandResult LayoutDeleteType();
CommandResult LayoutInsertItem();
CommandResult LayoutDeleteItem();
CommandResult LayoutMoveItem();
CommandResult LayoutProps();
CommandResult LayoutSnap();

// Button bars.
CommandResult ModifyButton();

// Search forms and options.
CommandResult Flike();
CommandResult SearchOptions();

// The active database's batch mode.
CommandResult ViewMode();

}  // namespace commands::handlers
