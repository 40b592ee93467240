// The system's message box on the desktop: the buttons a style's bits name (captions are
// messages 750-758, in bit order), its default button, and the question beep. Quiet mode and the
// reply value are the core's (app::ShowMessage never calls the box while quiet).
#pragma once

#include <cstdint>
#include <string_view>

namespace desktop {

// The app::MessageBoxHook of the desktop: shows `text` (code page bytes) and returns the bit of
// the button pressed. Escape or closing the box answers Cancel, else No, else the default.
std::uint32_t ShowMessageBox(std::string_view text, std::uint32_t style);

}  // namespace desktop
