/*
 * Turns the export command's argument slots into export settings, keeps the chosen what, method
 * and flags in the application settings, and hands the export to the definitions layer's
 * RunExport. RunExportCommand reads up to seven slots, checks them with
 * ExportSettingsFromArguments, then builds the export hooks: the clipboard writer that
 * SetExportClipboardHook stored in a function-local static, and a progress callback that answers
 * false once the shell reports a pending Escape.
 */
#include "commands/export_command.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "app/settings.h"
#include "commands/argument_reader.h"
#include "commands/dispatcher.h"
#include "commands/shell_state.h"
#include "commands/workspace.h"
#include "definitions/export_driver.h"
#include "definitions/export_settings.h"

namespace commands {
namespace {

PutClipboardHook& ClipboardHook() {
  static PutClipboardHook hook = nullptr;
  return hook;
}

// The option flags: decimal, or hexadecimal after "0x"; anything else is 0.
std::uint32_t FlagsArgument(std::string_view text) {
  while (!text.empty() && IsCommandWhiteSpace(text.front())) text.remove_prefix(1);
  // The hexadecimal prefix counts only when a digit may follow it, so "0x" alone parses as decimal
  // "0". Examples: "0x1F" gives 31; "12abc" gives 12, since from_chars stops at the first
  // non-digit without an error; "-5" gives 0, because an unsigned parse rejects the sign.
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint32_t value = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), value, base).ec != std::errc())
    return 0;
  return value;
}

std::uint32_t PositionArgument(std::string_view text) {
  const int value = IntegerArgument(text);
  // A negative position becomes 0.
  return value < 0 ? 0u : static_cast<std::uint32_t>(value);
}

}  // namespace

// The hook is shared by every later export; nullptr removes it.
void SetExportClipboardHook(PutClipboardHook hook) { ClipboardHook() = hook; }

bool ExportSettingsFromArguments(std::span<const std::string_view> arguments,
                                 definitions::ExportSettings* settings) {
  if (arguments.size() < 6) return false;
  int what = IntegerArgument(arguments[0]);
  // Both forms map to 1 to 4: 1003 becomes 3, while 0, 5 and 1005 are refused.
  if (what > 1000) what -= 1000;
  if (what < 1 || what > 4) return false;
  definitions::ExportSettings parsed;
  parsed.What = static_cast<definitions::ExportWhat>(what);
  parsed.From = PositionArgument(arguments[1]);
  parsed.To = PositionArgument(arguments[2]);
  parsed.FormatPath = std::string(arguments[3]);
  parsed.OutputPath = std::string(arguments[4]);
  parsed.Flags = FlagsArgument(arguments[5]);
  // The method defaults to 3 without a format file and to 0 with one; a seventh argument replaces
  // the default.
  int method = parsed.FormatPath.empty() ? 3 : 0;
  if (arguments.size() > 6) method = IntegerArgument(arguments[6]);
  if (method < 0 || method > 3) return false;
  parsed.Method = static_cast<definitions::ExportMethod>(method);
  *settings = std::move(parsed);
  return true;
}

CommandResult RunExportCommand() {
  storage::Database* db = ActiveDatabase();
  if (db == nullptr) return CommandResult::kFailed;
  // The dialog belongs to the shell; without it the dialog behaves as cancelled.
  const int count = ArgumentCount();
  // No arguments stands for the dialog, which the shell owns, so nothing is exported and the
  // command still succeeds.
  if (count == 0) return CommandResult::kDone;
  std::vector<std::string_view> arguments;
  // Slots past the seventh are ignored.
  for (int slot = 1; slot <= count && slot <= 7; ++slot) arguments.push_back(Argument(slot));
  definitions::ExportSettings settings;
  if (!ExportSettingsFromArguments(arguments, &settings)) return CommandResult::kFailed;

  app::SettingsData& kept = app::Settings();
  // The what is kept in its 1001 to 1004 form.
  kept.ExportWhat = static_cast<std::uint16_t>(1000 + static_cast<int>(settings.What));
  kept.ExportMethod = static_cast<std::uint16_t>(settings.Method);
  kept.ExportFlags = settings.Flags;

  definitions::ExportHooks hooks;
  if (PutClipboardHook put = ClipboardHook()) hooks.PutClipboard = put;
  if (Hooks().EscapePending != nullptr) {
    hooks.Progress = [](std::string_view) { return !Hooks().EscapePending(); };
  }
  return definitions::RunExport(db, settings, hooks) ? CommandResult::kDone
                                                     : CommandResult::kFailed;
}

}  // namespace commands
