// The syntax of command lines below the command name: white space, names, and the bracketed
// argument list with its four kinds of quotes and backslash escapes. Pure text functions: the
// dispatcher evaluates what they read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace commands {

inline constexpr std::size_t kMaxArguments = 10;
inline constexpr std::size_t kMaxNameLength = 31;

// Space, tab, 0xA0, carriage return, line feed and 0x0E.
[[nodiscard]] bool IsCommandWhiteSpace(char c);
// Letters, digits and underscores.
[[nodiscard]] bool IsNameCharacter(char c);

// Skips everything that cannot start a name, then takes up to kMaxNameLength name characters.
// *pos moves past what was read; an empty result means the line holds no further command.
[[nodiscard]] std::string ReadCommandName(std::string_view text, std::size_t* pos);

// Reads the argument list that starts at text[*pos] == '(' into *arguments, unevaluated (quotes
// removed, escapes of quoted arguments decoded). An unquoted argument ends at `list_separator`
// ('\0': none), ';' or ')'. True with *pos just past the closing ')'; false when the list holds
// more than kMaxArguments arguments or is not closed (then *pos and *arguments are unchanged).
[[nodiscard]] bool ReadArgumentList(std::string_view text, char list_separator, std::size_t* pos,
                                    std::vector<std::string>* arguments);

// A decimal integer argument: leading white space, an optional sign, then digits up to the first
// other character. No digits, or a number outside int, gives 0.
[[nodiscard]] int IntegerArgument(std::string_view text);

}  // namespace commands
