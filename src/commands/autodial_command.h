// Autodial: a telephone number handed to the desktop's telephone application as a tel: link
// (RFC 3966), opened through xdg-open. The settings of the modem era keep their meaning where a
// link has one: DialFlags bit 0x1 puts DialPrefix before the number.
#pragma once

#include <string>
#include <string_view>

#include "commands/command_table.h"

namespace commands {

inline constexpr unsigned kMsgUnableToAutodial = 442;
inline constexpr std::uint32_t kDialWithPrefix = 0x1;  // DialFlags; stored in settings files
// What 442 names as the way out: the desktop's link handler.
inline constexpr std::string_view kDialHandler = "xdg-open";

// The tel: link of `number` (with `prefix` before it when `flags` has kDialWithPrefix): digits,
// ",", "*" and "#" are kept ("#" escaped as "%23"); "@" becomes three commas (pauses); a "+"
// before the first digit is kept (an international number); every other character (blanks,
// dashes, brackets, the dialling-mode letters P and T) is dropped. Empty when no digit remains.
[[nodiscard]] std::string TelLink(std::string_view number, std::string_view prefix,
                                  std::uint32_t flags);

// The Autodial dialog: shows the number (preset with the current line of the current field) for
// the user to change; false when cancelled. Installed by the shell; without it (batch mode) the
// dialog counts as cancelled.
using AutodialDialog = bool (*)(std::string* number);
void SetAutodialDialog(AutodialDialog dialog);

namespace handlers {
CommandResult Autodial();
}  // namespace handlers

}  // namespace commands
