// The batch shell: the program without an interactive session. Message boxes write their text to
// standard error and take their default button; dialogs that only show information write to
// standard output; dialogs that would ask for input count as cancelled. Text leaves for the
// terminal in UTF-8, converted from the code page.
#pragma once

#include "ui/program_options.h"

namespace ui {

// Exit statuses of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // a command line, file or start-up step failed
inline constexpr int kExitUsage = 2;

// Message boxes, information dialogs and typing as this shell has them; also what the headless
// server uses.
void InstallBatchHooks();

// Starts up, runs the -e and -f steps in order (or, without steps, prints the hit list's overview
// of the command line's database), shuts down, and returns the exit status.
[[nodiscard]] int RunBatch(const ProgramOptions& options);

}  // namespace ui
