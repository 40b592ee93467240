// Conversion between the platform's UTF-8 and the 8-bit code pages that the system keeps text in.
// A character with no place in the code page becomes '?' going in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Code pages known here: 1252 (Western), 1250 (Central European), 1256 (Arabic), 437 (DOS),
// 10000 (Macintosh Roman). Another number is treated as 1252.
[[nodiscard]] std::string Utf8ToCodePage(std::string_view utf8, unsigned code_page);
[[nodiscard]] std::string CodePageToUtf8(std::string_view bytes, unsigned code_page);

[[nodiscard]] bool IsValidUtf8(std::string_view text);

// The code page of the system's text (the CodePage setting; 1252 until start-up sets it). File
// names, the environment and program arguments are converted between it and UTF-8 at the
// boundary with the operating system.
void SetSystemCodePage(unsigned code_page);
[[nodiscard]] unsigned SystemCodePage();
// A name of the system's (code-page bytes) as the operating system takes it, and back.
[[nodiscard]] std::string ToOsText(std::string_view text);
[[nodiscard]] std::string FromOsText(std::string_view text);

// Text files the system reads: decoded from UTF-8 when they are valid UTF-8 and hold a byte
// above 127, otherwise taken as code-page bytes as they stand.
[[nodiscard]] std::string DecodeTextFileBytes(std::string_view bytes, unsigned code_page);
// The same, appending to *replaced the offset in the result of every '?' that stands for a
// character the code page cannot hold.
[[nodiscard]] std::string DecodeTextFileBytes(std::string_view bytes, unsigned code_page,
                                              std::vector<std::size_t>* replaced);
// The same over the bytes themselves, which the decoded text replaces: a large file is then held
// once, not twice.
void DecodeTextFileInPlace(std::string* bytes, unsigned code_page,
                           std::vector<std::size_t>* replaced);

// A large text file is decoded in pieces, as the same rule over the whole file would: a piece
// may end inside a UTF-8 sequence, which then begins the next piece.
[[nodiscard]] bool HasByteAbove127(std::string_view bytes);
// The length of `bytes` without an unfinished UTF-8 sequence at their end (at most three bytes).
[[nodiscard]] std::size_t WholeUtf8Length(std::string_view bytes);
// Decodes valid UTF-8 bytes from `from` on in place, appending to *replaced (when given) the
// offset in *bytes of every '?' that stands for a character the code page cannot hold.
void DecodeUtf8InPlace(std::string* bytes, std::size_t from, unsigned code_page,
                       std::vector<std::size_t>* replaced);

// DOS (437) <-> Windows (1252) conversion of single bytes, as the OEM conversions do.
[[nodiscard]] std::string OemToAnsi(std::string_view bytes);
[[nodiscard]] std::string AnsiToOem(std::string_view bytes);

}  // namespace platform
