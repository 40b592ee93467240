// The export command (FileExport, Export): without arguments the export dialog, with arguments
// what (1 to 4, or 1001 to 1004), From, To, the format file, the output file, the option flags
// and optionally the method (when omitted: 0 with a format file, else 3).
#pragma once

#include <span>
#include <string_view>

#include "commands/command_table.h"
#include "definitions/export_settings.h"

namespace commands {

[[nodiscard]] CommandResult RunExportCommand();

// The settings named by the command's arguments (at least six: what, From, To, format file,
// output file, flags as decimal or "0x" hexadecimal; a seventh is the method). False (settings
// unchanged) with fewer than six, a what outside 1 to 4 and 1001 to 1004, or a method outside
// 0 to 3.
[[nodiscard]] bool ExportSettingsFromArguments(std::span<const std::string_view> arguments,
                                               definitions::ExportSettings* settings);

// The shell's clipboard writer for exports to the clipboard (code-page text); false when the
// clipboard cannot be had. nullptr: there is no clipboard (message 355).
using PutClipboardHook = bool (*)(std::string_view text);
void SetExportClipboardHook(PutClipboardHook hook);

}  // namespace commands
