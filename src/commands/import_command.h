// The FileImport command (also Import): imports records into the active database.
#pragma once

#include <cstdint>
#include <string_view>

#include "commands/command_table.h"

namespace commands {

// The option flags argument: decimal, or "0x" and hexadecimal digits; false (value unchanged)
// for anything else.
[[nodiscard]] bool ParseImportFlags(std::string_view text, std::uint32_t* flags);

namespace handlers {

// Without arguments: the import dialog (a shell without one counts it cancelled). With
// arguments: the method counted from 1, the source, the format file, the record type, the
// characters to ignore and the option flags; missing trailing ones are empty (the flags: the
// ImportFlags setting). The choices become the ImportMethod and ImportFlags settings.
CommandResult Import();

}  // namespace handlers
}  // namespace commands
