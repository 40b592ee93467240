// The system's single message box. The library never prints: the shell installs a hook that
// shows the text (a dialog, or standard error in batch mode) and returns the pressed button.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "app/messages.h"

namespace app {

// Button bits of a style, in the order the buttons appear. These values are part of the command
// language (MessageBox, Reply, IfStatus): never renumber them.
inline constexpr std::uint32_t kButtonOk = 16;
inline constexpr std::uint32_t kButtonYes = 32;
inline constexpr std::uint32_t kButtonYesToAll = 64;
inline constexpr std::uint32_t kButtonOverwrite = 128;
inline constexpr std::uint32_t kButtonAppend = 256;
inline constexpr std::uint32_t kButtonRetry = 512;
inline constexpr std::uint32_t kButtonNo = 1024;
inline constexpr std::uint32_t kButtonNoToAll = 2048;
inline constexpr std::uint32_t kButtonCancel = 4096;
inline constexpr std::uint32_t kButtonMask = 0x1FF0;
inline constexpr std::uint32_t kDefaultSecond = 0x4000;  // the second button is the default
inline constexpr std::uint32_t kDefaultThird = 0x8000;   // the third button is the default

// The button bits a style shows (OK when it names none).
[[nodiscard]] std::uint32_t StyleButtons(std::uint32_t style);
// The bit of the style's default button.
[[nodiscard]] std::uint32_t DefaultButton(std::uint32_t style);

// Shows `text` with the buttons of `style`; returns the bit of the button pressed.
using MessageBoxHook = std::uint32_t (*)(std::string_view text, std::uint32_t style);
// Installs the shell's message box; nullptr restores the default, which shows nothing and
// answers with the default button.
void SetMessageBoxHook(MessageBoxHook hook);

// The quiet counter and reply value of the command language: while the counter is above 0 no
// message is shown and ShowMessage answers with the reply value.
struct QuietState {
  int Count = 0;
  std::uint32_t Reply = kButtonOk;
};
[[nodiscard]] QuietState& Quiet();

// Formats message `number`, writes it to the activity log (category 0x40) and shows it unless
// quiet. A number with no text shows "Message %u not found" and answers OK.
std::uint32_t ShowMessage(std::uint32_t style, unsigned number,
                          std::initializer_list<MessageArg> args = {});
// Shows a text that is not in the table (MessageBox of the command language), as ShowMessage.
std::uint32_t ShowText(std::uint32_t style, std::string_view text);

}  // namespace app
