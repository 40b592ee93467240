// Commands of the record view and the frame that need little of a window: the number at the
// caret stepped (EditIncrement), insert or overtype typing (EditInsert), the view options
// (ViewOptions) and the Exit menu item (FileExit$). Their logic lives here; the shell only
// answers the hooks (the options dialog, closing the frame).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/command_table.h"

namespace commands {

// The ViewFlags bits that the view options dialog shows: the button bar (0x1), justified numbers
// (0x200), the hidden menu bar (0x1000) and fractions always written (0x2000).
inline constexpr std::uint32_t kViewOptionBits = 0x1 | 0x200 | 0x1000 | 0x2000;

// EditIncrement on a text: the number at `caret` (the run of digits it stands in or touches;
// without one, the last before it, else the first after it; a "-" just before the digits, not
// after a letter or digit, makes it negative) stepped by `step`. Leading zeros keep the width.
// False when the text holds no digit. *start and *length give the new number's place.
[[nodiscard]] bool IncrementNumberAt(std::string* text, std::size_t caret, long long step,
                                     std::size_t* start, std::size_t* length);

// The Exit menu item: asks the shell to close its frame once the command has ended, which
// shuts down. Without a shell that has a frame it does nothing.
[[nodiscard]] CommandResult ExitProgram();

namespace handlers {
// EditIncrement(step): the number at the caret of the current field, by step (default 1); the
// new number is left selected. Fails when the field holds no number or takes no changes.
CommandResult EditIncrement();
// EditInsert(mode): typing overtypes (mode 0) or inserts (non-zero); without an argument it
// switches between the two.
CommandResult EditInsert();
// ViewOptions: the view options dialog over the kViewOptionBits of ViewFlags.
CommandResult ViewOptions();
}  // namespace handlers

}  // namespace commands
