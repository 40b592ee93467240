// Fuzzes name fields: the first line of the input is a name format, the rest a stored name text.
// A format either parses or clears every slot; formatting any text through any parsed format
// never faults and writes no more than its persons can fill.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "values/name_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t line_end = input.find('\n');
  const std::string_view format = input.substr(0, line_end);
  const std::string_view text =
      line_end == std::string_view::npos ? std::string_view() : input.substr(line_end + 1);
  values::NameFormatSlots slots;
  values::NameFormatError error;
  if (!values::ParseNameFormatText(format, &slots, &error)) {
    for (const values::NameFormatSlot& slot : slots) {
      if (slot.Placement != 0 || !slot.Connector.empty() || !slot.SurnameGap.empty()) {
        __builtin_trap();
      }
    }
    if (error.Message == 0) __builtin_trap();
  }
  for (const values::NameFormatSlot& slot : slots) {
    if (slot.Connector.size() > values::kMaxFormatPiece ||
        slot.SurnameGap.size() > values::kMaxFormatPiece ||
        slot.InitialsGap.size() > values::kMaxFormatPiece) {
      __builtin_trap();
    }
  }
  const std::string ignore("the\0of\0", 8);
  const std::string shown = values::FormatNames(text, slots, ignore);
  // Each person writes at most a surname, its initials with their gaps and a connector.
  const std::size_t per_person = values::kMaxSurname + values::kMaxInitials * 20 + 40;
  if (shown.size() > (text.size() / 2 + 1) * per_person) __builtin_trap();
  return 0;
}
