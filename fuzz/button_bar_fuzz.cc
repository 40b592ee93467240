// Fuzzes the button bar reader: any bytes give at most 50 buttons, and the bar written from them
// reads back as the same buttons.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/button_bar.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  commands::ButtonBar bar;
  commands::BarMouseLines mouse;
  commands::ParseButtonBar(bytes, &bar, &mouse);
  commands::ButtonBar again;
  commands::BarMouseLines none;
  commands::ParseButtonBar(commands::EncodeButtonBar(bar), &again, &none);
  for (std::size_t i = 0; i < commands::kBarSlots; ++i) {
    const commands::BarButton& a = bar.Slots[i];
    const commands::BarButton& b = again.Slots[i];
    if (a.Present != b.Present) __builtin_trap();
    if (a.Present && (a.Picture != b.Picture || a.Commands != b.Commands)) __builtin_trap();
  }
  return 0;
}
