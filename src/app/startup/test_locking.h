// The self-test of byte locking that start-up runs before databases are used in shared mode:
// shared mode is unsafe on a file system where one-byte locks do not work.
#pragma once

#include <string_view>

namespace startup {

// Creates a temporary file named with the prefix "qWin" in `directory` (the temporary folder
// when empty), writes "Orvalion" into it, locks and unlocks byte 1, and deletes it. On failure
// shows message 446 and returns false.
[[nodiscard]] bool TestLocking(std::string_view directory = {});

}  // namespace startup
