/*
 * Turns command arguments into print settings and printer settings, then runs a print or stores
 * the printer choice. RunPrintCommand parses up to five arguments through
 * PrintSettingsFromArguments and records the chosen PrintWhat in the settings. It then reads the
 * stored printer settings to pick the paper size and orientation, and hands everything to
 * RunPrint, adding an escape-key progress hook when the shell provides one. RunPrinterSetupCommand
 * reads the stored printer settings, overlays up to three arguments through
 * PrinterSettingsFromArguments and writes them back; with no arguments it runs the dialog instead.
 * Both parsers work on a copy and change the caller's settings only when every argument is
 * accepted.
 */
#include "commands/print_command.h"

#include <string>
#include <vector>

#include "app/settings.h"
#include "app/show_message.h"
#include "commands/argument_reader.h"
#include "commands/definition_commands.h"
#include "commands/dispatcher.h"
#include "commands/shell_state.h"
#include "commands/workspace.h"
#include "definitions/print_run.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace commands {
namespace {

// PrintWhat is held with 2800 added; the export's 1000 is accepted too, as scripts use both.
constexpr int kPrintWhatBase = 2800;

// Negative numbers clamp to 0, so a position of -5 reads as 0.
std::uint32_t PositionArgument(std::string_view text) {
  const int value = IntegerArgument(text);
  return value < 0 ? 0u : static_cast<std::uint32_t>(value);
}

// An ASCII case-insensitive suffix test; false whenever `end` is longer than `text`.
bool EndsWithNoCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         platform::EqualAsciiNoCase(text.substr(text.size() - end.size()), end);
}

// Strips command white space from both ends without copying; an all-blank string becomes empty.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsCommandWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsCommandWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Collects the arguments from slot 1 on, in order, stopping at `most` or at the last argument,
// whichever comes first.
std::vector<std::string_view> Arguments(int most) {
  std::vector<std::string_view> arguments;
  for (int slot = 1; slot <= ArgumentCount() && slot <= most; ++slot)
    arguments.push_back(Argument(slot));
  return arguments;
}

}  // namespace

bool PrintSettingsFromArguments(std::span<const std::string_view> arguments,
                                definitions::PrintSettings* settings) {
  // Needs the what, from, to and format arguments; the copies argument is optional.
  if (arguments.size() < 4) return false;
  // Both bases are accepted: 2803 becomes 3 by the first subtraction and 1003 by the second, a
  // plain 3 passes unchanged, and anything left outside 1 to 4 (such as 3800, which becomes 1000)
  // fails.
  int what = IntegerArgument(arguments[0]);
  if (what > kPrintWhatBase) what -= kPrintWhatBase;
  if (what > 1000) what -= 1000;
  if (what < 1 || what > 4) return false;
  definitions::PrintSettings parsed = *settings;
  parsed.What = static_cast<definitions::PrintWhat>(what);
  parsed.From = PositionArgument(arguments[1]);
  parsed.To = PositionArgument(arguments[2]);
  parsed.FormatPath = std::string(Trimmed(arguments[3]));
  // Copies defaults to 1, and a given 0 or negative count is also raised to 1.
  parsed.Copies = 1;
  if (arguments.size() > 4) parsed.Copies = std::max(PositionArgument(arguments[4]), 1u);
  *settings = std::move(parsed);
  return true;
}

bool PrinterSettingsFromArguments(std::span<const std::string_view> arguments,
                                  app::PrinterSettings* settings) {
  // The destination slot must be present, though it may be blank.
  if (arguments.empty()) return false;
  app::PrinterSettings parsed = *settings;
  const std::string_view destination = Trimmed(arguments[0]);
  // A blank destination keeps the stored printer and output file as they were.
  if (!destination.empty()) {
    // A name ending in .pdf in any case, or one holding a slash, is an output file: it is made
    // absolute and the printer is cleared. Any other name is a printer and clears the output, so
    // "report.PDF" writes a file and "Laser" picks a printer.
    if (EndsWithNoCase(destination, ".pdf") || destination.find('/') != std::string_view::npos) {
      parsed.Output = platform::AbsolutePath(destination);
      parsed.Printer.clear();
    } else {
      parsed.Printer = std::string(destination);
      parsed.Output.clear();
    }
  }
  if (arguments.size() > 1 && !Trimmed(arguments[1]).empty()) {
    const app::PaperRow* paper = app::FindPaper(Trimmed(arguments[1]));
    // An unknown paper name fails the whole call and leaves *settings untouched.
    if (paper == nullptr) return false;
    parsed.Paper = std::string(paper->Name);
  }
  if (arguments.size() > 2 && !Trimmed(arguments[2]).empty()) {
    // Only the first letter counts, so "Portrait", "p" and "PORT" all choose portrait.
    const char first = Trimmed(arguments[2])[0];
    if (first == 'P' || first == 'p') {
      parsed.Landscape = false;
    } else if (first == 'L' || first == 'l') {
      parsed.Landscape = true;
    } else {
      return false;
    }
  }
  *settings = std::move(parsed);
  return true;
}

CommandResult RunPrintCommand() {
  storage::Database* db = ActiveDatabase();
  if (db == nullptr) return CommandResult::kFailed;
  // The dialog belongs to the shell; without it the dialog behaves as cancelled.
  if (ArgumentCount() == 0) return CommandResult::kDone;
  definitions::PrintSettings settings;
  const std::vector<std::string_view> arguments = Arguments(5);
  if (!PrintSettingsFromArguments(arguments, &settings)) return CommandResult::kFailed;
  // Stored with the base added, so a What of 2 is saved as 2802.
  app::Settings().PrintWhat =
      static_cast<std::uint16_t>(kPrintWhatBase + static_cast<int>(settings.What));

  const app::PrinterSettings printer = app::ReadPrinterSettings(platform::ConfigDirectory());
  const app::PaperRow* paper = app::FindPaper(printer.Paper);
  // A stored paper name that is not in the table falls back to kPapers[1].
  if (paper == nullptr) paper = &app::kPapers[1];
  // Landscape swaps width and height, so the print run receives the page in its printed
  // orientation.
  settings.Paper = printer.Landscape ? definitions::PaperSize{paper->Height, paper->Width}
                                     : definitions::PaperSize{paper->Width, paper->Height};
  definitions::PrintHooks hooks;
  // The progress callback answers false while an escape is pending; without the shell's hook no
  // progress callback is set.
  if (Hooks().EscapePending != nullptr) {
    hooks.Progress = [](std::string_view) { return !Hooks().EscapePending(); };
  }
  return definitions::RunPrint(db, settings, {printer.Output, printer.Printer}, hooks)
             ? CommandResult::kDone
             : CommandResult::kFailed;
}

CommandResult RunPrinterSetupCommand() {
  // Without arguments the setup dialog runs; with them, the stored settings are read first so that
  // blank arguments keep their old values.
  if (ArgumentCount() == 0) return RunPrinterSetupDialog();
  const std::string directory = platform::ConfigDirectory();
  app::PrinterSettings settings = app::ReadPrinterSettings(directory);
  const std::vector<std::string_view> arguments = Arguments(3);
  if (!PrinterSettingsFromArguments(arguments, &settings)) return CommandResult::kFailed;
  return app::WritePrinterSettings(directory, settings) ? CommandResult::kDone
                                                        : CommandResult::kFailed;
}

}  // namespace commands
