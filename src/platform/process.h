// Starting other programs and documents.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Starts a program found on PATH with its arguments and does not wait; false when it cannot
// be started.
[[nodiscard]] bool StartProgram(std::string_view program, const std::vector<std::string>& args);
// Runs a program found on PATH with its arguments and waits for it; true when it exited with
// status 0.
[[nodiscard]] bool RunProgram(std::string_view program, const std::vector<std::string>& args);
// Opens a document with the desktop's handler (xdg-open); false when that cannot be started.
[[nodiscard]] bool OpenDocument(std::string_view path);
// Hands a link (such as "tel:5551234") to the desktop's handler of its scheme through xdg-open
// and waits for xdg-open: false when it cannot be started or reports that nothing took the link.
[[nodiscard]] bool OpenLink(std::string_view link);
// The user's plain-text editor: $VISUAL, else $EDITOR, else vi.
[[nodiscard]] std::string TextEditor();

}  // namespace platform
