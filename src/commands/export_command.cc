#include "commands/export_command.h"

#include <charconv>
#include <cstdint>
#include <string>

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
  return value < 0 ? 0u : static_cast<std::uint32_t>(value);
}

}  // namespace

void SetExportClipboardHook(PutClipboardHook hook) { ClipboardHook() = hook; }

CommandResult RunExportCommand() {
  storage::Database* db = ActiveDatabase();
  if (db == nullptr) return CommandResult::kFailed;
  // The dialog belongs to the shell; without it the dialog behaves as cancelled.
  if (ArgumentCount() == 0) return CommandResult::kDone;
  if (ArgumentCount() < 6) return CommandResult::kFailed;

  int what = IntegerArgument(Argument(1));
  if (what > 1000) what -= 1000;
  if (what < 1 || what > 4) return CommandResult::kFailed;
  definitions::ExportSettings settings;
  settings.What = static_cast<definitions::ExportWhat>(what);
  settings.From = PositionArgument(Argument(2));
  settings.To = PositionArgument(Argument(3));
  settings.FormatPath = std::string(Argument(4));
  settings.OutputPath = std::string(Argument(5));
  settings.Flags = FlagsArgument(Argument(6));
  int method = settings.FormatPath.empty() ? 3 : 0;
  if (HasArgument(7)) method = IntegerArgument(Argument(7));
  if (method < 0 || method > 3) return CommandResult::kFailed;
  settings.Method = static_cast<definitions::ExportMethod>(method);

  app::SettingsData& kept = app::Settings();
  kept.ExportWhat = static_cast<std::uint16_t>(1000 + what);
  kept.ExportMethod = static_cast<std::uint16_t>(method);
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
