// Character work of import and export: the DOS and Macintosh conversions chosen by the user and
// the scrambling of natural files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace definitions {

// Windows bytes of the Macintosh bytes 0x80 to 0xFF; bytes below 0x80 are the same in both. Bytes
// with no Windows character become 0x95 (a bullet).
extern const std::array<std::uint8_t, 128> kMacToWindows;

// In place, byte for byte.
void MacToWindows(std::string* text);
// Windows to Macintosh for export: the first Macintosh byte whose entry is the byte, else '?'.
void WindowsToMac(std::string* text);
// DOS (code page 437) to Windows bytes.
void DosToWindows(std::string* text);

// Natural scrambling of one line (or a run of lines): bytes of 32 or more have their low five
// bits exclusive-ored with 0x16 and 0x19 in turn; CR, LF and 0x1A restart the turn. Applying it
// twice gives the text back.
void NaturalScramble(std::string* text);

}  // namespace definitions
