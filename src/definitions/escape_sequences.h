// Backslash escape sequences, as typed in command lines, import and export format files, quoted
// separated values and the characters to ignore: \a \b \f \n \r \s \t \v give 7 8 12 10 13 32 9
// 11, a backslash and decimal digits the character of that code, a backslash and any other
// character that character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace definitions {

// Where the two places that read escapes differ. Files take every digit (the code kept to a
// byte) and keep a backslash that ends the text, so that nothing read is lost. The command
// language stops before a digit that would take the code past 255 ("\0659" is "A9") and drops a
// backslash that ends the text; scripts rely on both.
enum class EscapeRules { kFiles, kCommands };

// Decodes the sequence whose backslash is text[*pos], appends its character to *out and moves
// *pos past it.
void DecodeEscapeAt(std::string_view text, std::size_t* pos, std::string* out,
                    EscapeRules rules = EscapeRules::kFiles);

// The whole text with its sequences decoded.
[[nodiscard]] std::string DecodeEscapes(std::string_view text,
                                        EscapeRules rules = EscapeRules::kFiles);

}  // namespace definitions
