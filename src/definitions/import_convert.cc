/*
 * Converts text in place, byte by byte. Macintosh and Windows bytes go through one 128-entry
 * table, read forwards or searched backwards, and DOS bytes go through the platform's OEM
 * conversion. Natural-file scrambling works by exclusive-or, and backslash escapes are decoded
 * into a new string. Bytes below 0x80 pass through every code-page conversion unchanged.
 */
#include "definitions/import_convert.h"

#include "platform/codepage.h"

namespace definitions {

// These bytes are the interchange with files of the Macintosh generation: never change them.
const std::array<std::uint8_t, 128> kMacToWindows = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,
    0x86, 0xB0, 0xA2, 0xA3, 0xA7, 0x95, 0xB6, 0xDF, 0xAE, 0xA9, 0x99, 0xB4, 0xA8, 0x95, 0xC6, 0xD8,
    0x95, 0xB1, 0x95, 0x95, 0xA5, 0xB5, 0x95, 0x95, 0x95, 0x95, 0x95, 0xAA, 0xBA, 0x95, 0xE6, 0xF8,
    0xBF, 0xA1, 0xAC, 0x95, 0x83, 0x95, 0x95, 0xAB, 0xBB, 0x85, 0xA0, 0xC0, 0xC3, 0xD5, 0x8C, 0x9C,
    0x96, 0x97, 0x93, 0x94, 0x91, 0x92, 0xF7, 0x95, 0xFF, 0x9F, 0x2F, 0xA4, 0x8B, 0x9B, 0x66, 0x66,
    0x87, 0xB7, 0x82, 0x84, 0x89, 0xC2, 0xCA, 0xC1, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0xD3, 0xD4,
    0x95, 0xD2, 0xDA, 0xDB, 0xD9, 0x69, 0x5E, 0x98, 0xAF, 0x95, 0x95, 0x95, 0xB8, 0x95, 0x95, 0x88,
};

void MacToWindows(std::string* text) {
  for (char& c : *text) {
    const auto b = static_cast<std::uint8_t>(c);
    // The table is indexed by the byte less 0x80, so 0x80 reads entry 0 and 0xFF reads entry 127.
    if (b >= 0x80) c = static_cast<char>(kMacToWindows[b - 0x80]);
  }
}

void WindowsToMac(std::string* text) {
  for (char& c : *text) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x80) continue;
    char mapped = '?';
    // A linear search for each byte. Where several entries hold the same Windows byte, the lowest
    // index is the Macintosh byte chosen, so a round trip need not give back the starting byte.
    for (std::size_t i = 0; i < kMacToWindows.size(); ++i) {
      if (kMacToWindows[i] == b) {
        mapped = static_cast<char>(0x80 + i);
        break;
      }
    }
    c = mapped;
  }
}

void DosToWindows(std::string* text) { *text = platform::OemToAnsi(*text); }

void NaturalScramble(std::string* text) {
  std::uint8_t counter = 0;
  for (char& c : *text) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b == '\r' || b == '\n' || b == 0x1A) {
      counter = 0;
      continue;
    }
    // Other control bytes stay as they are and do not advance the turn.
    if (b < 32) continue;
    const std::uint8_t key = (counter % 2 == 0) ? 0x16 : 0x19;
    // The top three bits are kept. Example: 'A' (0x41) at an even count gives 0x01 ^ 0x16 = 0x17,
    // so the byte becomes 0x57 'W'; scrambling 0x57 again gives 0x41.
    c = static_cast<char>((b & 0xE0u) | ((b ^ key) & 0x1Fu));
    ++counter;
  }
}

void DecodeEscapeAt(std::string_view text, std::size_t* pos, std::string* out) {
  std::size_t i = *pos + 1;
  // A backslash at the very end of the text is kept as itself.
  if (i >= text.size()) {
    out->push_back('\\');
    *pos = i;
    return;
  }
  const char c = text[i];
  if (c >= '0' && c <= '9') {
    unsigned value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      // Every digit is taken; the code wraps to a byte rather than overflow.
      value = (value * 10 + static_cast<unsigned>(text[i] - '0')) & 0xFFFFu;
      ++i;
    }
    // Example: \65 gives 'A', and \300 gives 300 & 0xFF = 44, a comma.
    out->push_back(static_cast<char>(value & 0xFFu));
    *pos = i;
    return;
  }
  switch (c) {
    case 'a':
      out->push_back('\x07');
      break;
    case 'b':
      out->push_back('\x08');
      break;
    case 'f':
      out->push_back('\x0C');
      break;
    case 'n':
      out->push_back('\n');
      break;
    case 'r':
      out->push_back('\r');
      break;
    case 's':
      out->push_back(' ');
      break;
    case 't':
      out->push_back('\t');
      break;
    case 'v':
      out->push_back('\x0B');
      break;
    // Any other character stands for itself, and that includes the backslash.
    default:
      out->push_back(c);
      break;
  }
  *pos = i + 1;
}

std::string DecodeEscapes(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == '\\') {
      DecodeEscapeAt(text, &pos, &out);
    } else {
      out.push_back(text[pos++]);
    }
  }
  return out;
}

}  // namespace definitions
