// Fuzzes the layout file reader: any bytes either are refused or give a layout whose written
// form reads back as a layout again; nothing is read outside the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "definitions/layout_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  definitions::Layout layout;
  if (!definitions::ParseLayoutText(bytes, "", &layout, nullptr)) return 0;
  const std::string written = definitions::EncodeLayout(layout);
  definitions::Layout again;
  if (!definitions::ParseLayoutText(written, "", &again, nullptr)) __builtin_trap();
  if (again.Types.size() != layout.Types.size()) __builtin_trap();
  return 0;
}
