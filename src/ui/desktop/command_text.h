// Command lines the shell composes from what the user chose. A text becomes one double-quoted
// argument, so that separators, brackets and blanks in it stay part of it.
#pragma once

#include <string>
#include <string_view>

namespace desktop {

// `text` (code page bytes) as one quoted argument: inside double quotes a backslash starts an
// escape, so a backslash or a quote is kept by one before it.
[[nodiscard]] std::string QuotedArgument(std::string_view text);
// A command line that runs `command` with `text` as its one argument.
[[nodiscard]] std::string QuotedCommand(std::string_view command, std::string_view text);

}  // namespace desktop
