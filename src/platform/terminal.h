// Whether the program's standard streams reach a terminal (a person) or a file or pipe (a script).
#pragma once

namespace platform {

[[nodiscard]] bool StandardErrorIsTerminal();

}  // namespace platform
