/*
 * Runs the FileImport command. It needs a writable database, turns the positional arguments into
 * an ImportRequest for the import engine, and stores the chosen method and flags into the settings
 * before the import runs. ParseImportFlags reads the optional sixth argument as an unsigned 32-bit
 * number, written in decimal or as 0x and hexadecimal digits.
 */
#include "commands/import_command.h"

#include <string>

#include "app/settings.h"
#include "commands/active_record.h"
#include "commands/argument_reader.h"
#include "commands/dispatcher.h"
#include "commands/shell_state.h"
#include "definitions/import_engine.h"
#include "storage/database.h"

namespace commands {

bool ParseImportFlags(std::string_view text, std::uint32_t* flags) {
  while (!text.empty() && IsCommandWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsCommandWhiteSpace(text.back())) text.remove_suffix(1);
  // Blanks are trimmed before the prefix check, so " 0x1F " reads as 31.
  unsigned base = 10;
  // The size must exceed 2, so a bare "0x" keeps its prefix, is read in base 10, and fails at the
  // 'x'.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return false;
  std::uint64_t value = 0;
  for (char c : text) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return false;
    }
    value = value * base + digit;
    // The value is checked after each digit in 64 bits, so no step can wrap. The first digit that
    // pushes past 0xFFFFFFFF fails, and *flags keeps its old value.
    if (value > 0xFFFFFFFFu) return false;
  }
  *flags = static_cast<std::uint32_t>(value);
  return true;
}

namespace handlers {

CommandResult Import() {
  storage::Database* db = WritableDatabase();
  if (db == nullptr) return CommandResult::kFailed;
  // The import dialog belongs to the interactive shell; without it the command is cancelled.
  if (ArgumentCount() == 0) return CommandResult::kDone;

  // The argument counts methods from 1 and the request counts from 0: argument 1 gives Method 0,
  // and 0 or anything above kImportMethodCount fails.
  const int method = IntegerArgument(Argument(1));
  if (method < 1 || method > static_cast<int>(definitions::kImportMethodCount)) {
    return CommandResult::kFailed;
  }
  definitions::ImportRequest request;
  request.Method = static_cast<unsigned>(method - 1);
  request.Source = std::string(Argument(2));
  request.FormatFile = std::string(Argument(3));
  request.RecordType = std::string(Argument(4));
  request.Ignore = std::string(Argument(5));
  // The ImportFlags setting is the default. A bad sixth argument fails the command before any
  // setting changes.
  request.Flags = app::Settings().ImportFlags;
  if (HasArgument(6) && !ParseImportFlags(Argument(6), &request.Flags)) {
    return CommandResult::kFailed;
  }
  // An empty source means the import reads the clipboard text, which is taken here.
  if (request.Source.empty()) request.ClipboardText = ClipboardText();
  // The settings are written before RunImport, so they keep the choices even when the import then
  // fails.
  app::Settings().ImportMethod = static_cast<std::uint16_t>(request.Method);
  app::Settings().ImportFlags = request.Flags;

  long imported = 0;
  if (!definitions::RunImport(db, request, &imported)) return CommandResult::kFailed;
  return CommandResult::kDone;
}

}  // namespace handlers
}  // namespace commands
