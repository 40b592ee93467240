// The classic SZDD compressed-file format (LZSS over a 4096-byte window that starts filled with
// spaces), which the text source expands transparently.
#pragma once

#include <string>
#include <string_view>

namespace definitions {

// The eight bytes every SZDD file begins with.
inline constexpr std::string_view kSzddMagic = "SZDD\x88\xF0\x27\x33";

[[nodiscard]] bool IsSzdd(std::string_view bytes);

// Expands a whole SZDD file. The output stops at the length the header announces; compressed
// data that ends early gives what was expanded before its end. False (out unchanged) when the
// header is not SZDD, is cut short, or the compression mode is not 'A'.
[[nodiscard]] bool ExpandSzdd(std::string_view bytes, std::string* out);

}  // namespace definitions
