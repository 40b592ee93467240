// The print commands. Print (FilePrint): without arguments the print dialog; with arguments
// what (1 to 4, or 2801 to 2804 and 1001 to 1004 as the same), From, To, the print format file
// (empty: the plain layout) and optionally the number of copies. PrinterSetup: without
// arguments the printer dialog; with arguments the destination (a PDF file or a CUPS printer),
// optionally the paper and the orientation.
#pragma once

#include <span>
#include <string_view>

#include "app/printer_settings.h"
#include "commands/command_table.h"
#include "definitions/print_engine.h"

namespace commands {

[[nodiscard]] CommandResult RunPrintCommand();
[[nodiscard]] CommandResult RunPrinterSetupCommand();

// The settings named by the print command's arguments (at least four). False (settings
// unchanged) with fewer than four or a what outside the accepted numbers.
[[nodiscard]] bool PrintSettingsFromArguments(std::span<const std::string_view> arguments,
                                              definitions::PrintSettings* settings);

// The printer setting named by PrinterSetup's arguments, starting from *settings: a destination
// that ends in ".pdf" or holds a "/" is the file to write (made absolute), any other names a
// printer; an empty one keeps the current. The paper is a name of app::kPapers; the orientation
// begins with "P" (portrait) or "L" (landscape). False (settings unchanged) for an unknown paper
// or orientation, or no arguments.
[[nodiscard]] bool PrinterSettingsFromArguments(std::span<const std::string_view> arguments,
                                                app::PrinterSettings* settings);

}  // namespace commands
