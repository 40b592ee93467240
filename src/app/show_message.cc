/*
 * Sends numbered messages and raw texts through one message box. ShowText logs every text first,
 * then answers with the quiet reply while the counter is above 0, else with the default button
 * when no hook is set, else with the hook's answer.
 */
#include "app/show_message.h"

#include "app/activity_log.h"

namespace app {
namespace {

MessageBoxHook g_hook = nullptr;

}  // namespace

std::uint32_t StyleButtons(std::uint32_t style) {
  const std::uint32_t buttons = style & kButtonMask;
  return buttons == 0 ? kButtonOk : buttons;
}

std::uint32_t DefaultButton(std::uint32_t style) {
  const std::uint32_t buttons = StyleButtons(style);
  const int wanted = (style & kDefaultThird) ? 3 : (style & kDefaultSecond) ? 2 : 1;
  std::uint32_t first = 0;
  int seen = 0;
  // Button bits are visited from OK (16) up to Cancel (4096). For Yes|No|kDefaultSecond, 16 is
  // skipped, 32 becomes first (seen 1), then 1024 is seen 2 and No is returned.
  for (std::uint32_t bit = kButtonOk; bit <= kButtonCancel; bit <<= 1) {
    if ((buttons & bit) == 0) continue;
    if (first == 0) first = bit;
    if (++seen == wanted) return bit;
  }
  return first;  // fewer buttons than the style names as default: the first
}

void SetMessageBoxHook(MessageBoxHook hook) { g_hook = hook; }

QuietState& Quiet() {
  static QuietState state;
  return state;
}

std::uint32_t ShowText(std::uint32_t style, std::string_view text) {
  LogText(kLogMessages, text);
  if (Quiet().Count > 0) return Quiet().Reply;
  if (g_hook == nullptr) return DefaultButton(style);
  return g_hook(text, style);
}

std::uint32_t ShowMessage(std::uint32_t style, unsigned number,
                          std::initializer_list<MessageArg> args) {
  // An unknown number answers OK whatever the hook or the quiet reply would give.
  if (!HasMessage(number)) {
    ShowText(kButtonOk, FormatMessage(number, {}));
    return kButtonOk;
  }
  return ShowText(style, FormatMessage(number, args));
}

}  // namespace app
