// The handlers of the command table. Each reads the dispatcher's argument slots (dispatcher.h); a
// handler that needs k arguments does nothing unless slots 1 to k are filled.
#pragma once

#include "commands/command_table.h"

namespace commands::handlers {

// Control commands.
CommandResult Break();
CommandResult Repeat();
CommandResult Quiet();
CommandResult Reply();
CommandResult IfStatus();
CommandResult IfFieldEmpty();
CommandResult IfFieldPresent();
CommandResult SetFlag();
CommandResult ClearFlag();
CommandResult ToggleFlag();
CommandResult MessageBox();
CommandResult FileCommand();
CommandResult HitListCommand();
CommandResult UserCommand();
CommandResult EditInsertCommand();
CommandResult DeleteMenu();

// Commands on the system around the program: programs, directories, the activity log, text typed
// into the field, the main and database windows.
CommandResult SetTitle();
CommandResult Run();
CommandResult MCI();
CommandResult Cd();
CommandResult CdApplication();
CommandResult CdDatabase();
CommandResult LogOn();
CommandResult LogOff();
CommandResult LogClear();
CommandResult LogOptions();
CommandResult Insert();
CommandResult MoveWindow();
CommandResult Maximize();
CommandResult Minimize();
CommandResult Restore();

// The glossary and the function list (glossary_commands.cc).
CommandResult EditGlossary();
CommandResult GetGlossary();
CommandResult EditInsertFunction();

// Commands that do nothing on this system by design: there is no spelling checker and no help
// system.
CommandResult NoSpellingChecker();
CommandResult NoHelpSystem();

// Search commands: they build the query from the arguments and hand it to the search seam.
CommandResult SearchFind();
CommandResult SearchWiden();
CommandResult SearchNarrow();
CommandResult SearchExclude();
CommandResult SearchFindAll();
CommandResult SearchWidenAll();
CommandResult SearchNarrowAll();
CommandResult SearchExcludeAll();
CommandResult FindRecno();
CommandResult WidenRecno();
CommandResult NarrowRecno();
CommandResult ExcludeRecno();

// Database file commands: each hands its kind to the file command seam.
CommandResult FileNew();
CommandResult FileOpen();
CommandResult FileSaveCopyAs();
CommandResult FileClose();
CommandResult FileDelete();
CommandResult FileReindex();
CommandResult FileImport();
CommandResult FileExport();
CommandResult FilePrint();
CommandResult FilePassword();
CommandResult FileExit();
CommandResult FileInfo();
CommandResult File1();
CommandResult File2();
CommandResult File3();
CommandResult File4();
CommandResult PrinterSetup();

// Every command whose owner is not built yet: shows nothing and stops the line with kNotBuilt (the
// dispatcher logs diagnostic kDiagNotBuilt with the command's name).
CommandResult NotBuilt();

}  // namespace commands::handlers
