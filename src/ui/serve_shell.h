// The headless server: `orvalion --serve [@HOME] [DATABASE]` starts up, opens the database and
// answers data exchange on the user's session bus until an Exit call, SIGTERM or SIGINT, or the
// bus going away; then it shuts down as the batch shell does, closing every database properly.
// Message boxes and dialogs behave as in the batch shell.
#pragma once

#include "ui/program_options.h"

namespace ui {

// Returns the exit status: 0 after a clean shut-down, 1 when the service or start-up failed.
[[nodiscard]] int RunServer(const ProgramOptions& options);

}  // namespace ui
