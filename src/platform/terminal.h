// Whether the program's standard streams reach a terminal (a person) or a file or pipe (a script),
// and the person's request to stop.
#pragma once

namespace platform {

[[nodiscard]] bool StandardErrorIsTerminal();

// From now on, the first interrupt (Ctrl-C) only asks long work to stop, as the Cancel button of
// a progress window does, so that the database is closed properly; a second one ends the program
// at once.
void CatchInterrupt();
// Whether an interrupt has come since CatchInterrupt.
[[nodiscard]] bool InterruptRequested();

}  // namespace platform
