// The options dialogs of the file and hit-list families, as commands: each sets a few bits of one
// settings flags word. With an argument the bits are set from it at once; without one the shell's
// dialog asks, and in batch mode it is cancelled. Options changed from a dialog are written to the
// settings file at once.
#pragma once

#include <cstdint>

#include "commands/command_table.h"

namespace commands {

// FileFlags bits the FileOptions dialog sets. Stored in settings files: never renumber them.
inline constexpr std::uint32_t kFileScanDeletedSpace = 0x1;   // "Scan For De&leted Space"
inline constexpr std::uint32_t kFileCreateDefinitions = 0x2;  // new databases: local definitions
inline constexpr std::uint32_t kFileCreateButtonBar = 0x4;    // new databases: local button bar
inline constexpr std::uint32_t kFileMultiUser = 0x8;          // "&Multi-user": shared mode
inline constexpr std::uint32_t kFileOptionBits =
    kFileScanDeletedSpace | kFileCreateDefinitions | kFileCreateButtonBar | kFileMultiUser;

// The dialog over the option bits of a flags word (*flags holds the whole word; the dialog
// changes only its own bits); false when cancelled. Installed by the shell.
using OptionsDialog = bool (*)(std::uint32_t* flags);
void SetFileOptionsDialog(OptionsDialog dialog);
void SetHitListOptionsDialog(OptionsDialog dialog);
// Asks through the installed hit-list options dialog; false without one or when cancelled.
[[nodiscard]] bool AskHitListOptions(std::uint32_t* flags);

namespace handlers {
CommandResult FileOptions();
}  // namespace handlers

}  // namespace commands
