// The export command (FileExport, Export): without arguments the export dialog, with arguments
// what (1 to 4, or 1001 to 1004), From, To, the format file, the output file, the option flags
// and optionally the method (when omitted: 0 with a format file, else 3).
#pragma once

#include <string_view>

#include "commands/command_table.h"

namespace commands {

[[nodiscard]] CommandResult RunExportCommand();

// The shell's clipboard writer for exports to the clipboard (code-page text); false when the
// clipboard cannot be had. nullptr: there is no clipboard (message 355).
using PutClipboardHook = bool (*)(std::string_view text);
void SetExportClipboardHook(PutClipboardHook hook);

}  // namespace commands
