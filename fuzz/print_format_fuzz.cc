// Fuzzes the print format reader: any bytes parse without fault, the parsed format writes, and
// what it writes reads back with the same sections and the same number of elements in each.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "definitions/print_format_file.h"

namespace {

std::size_t WrittenSections(const definitions::PrintFormat& format) {
  std::size_t count = 0;
  for (const definitions::PrintSection& section : format.Sections)
    count += !section.Elements.empty();
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const definitions::PrintFormat format = definitions::ParsePrintFormat(text);
  const definitions::PrintFormat again =
      definitions::ParsePrintFormat(definitions::EncodePrintFormat(format));
  if (again.Sections.size() != WrittenSections(format)) __builtin_trap();
  std::size_t k = 0;
  for (const definitions::PrintSection& section : format.Sections) {
    if (section.Elements.empty()) continue;
    if (again.Sections[k].Elements.size() != section.Elements.size()) __builtin_trap();
    if (again.Sections[k].CellWidth != section.CellWidth) __builtin_trap();
    ++k;
  }
  if (again.Page.Rows != format.Page.Rows || again.Page.Columns != format.Page.Columns)
    __builtin_trap();
  return 0;
}
