// The checksums and the name hash shared by the whole system. Their values are stored in database
// headers, definition files and every field of every record: they must never change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace storage {

// Seven steps per byte (bit 7 never enters) with the polynomial 0x84084804.
[[nodiscard]] std::uint32_t BlockChecksum(std::uint32_t start, std::span<const std::uint8_t> bytes);
// The same steps over a text, skipping every character whose code is 32 or below, so that a word
// list keeps its identity whatever its line breaks and blanks. The text ends at its first zero.
[[nodiscard]] std::uint32_t TextChecksum(std::uint32_t start, std::string_view text);
// The 16-bit code of a name (field type codes), through the system's upper-case table.
[[nodiscard]] std::uint16_t NameHash(std::string_view name);

}  // namespace storage
