// Reading the text files that hold definitions (definition files of this program and of the
// older generation); their lines are split by the text source's SplitTextLines.
#pragma once

#include <string>
#include <string_view>

namespace definitions {

// Reads a text file and decodes it (UTF-8 when it is valid UTF-8 with a byte above 127, else the
// system code page's bytes as they stand). False, *text unchanged, when it cannot be read.
[[nodiscard]] bool ReadDefinitionText(std::string_view path, std::string* text);

// An empty line, or one whose first character is ";" or "#".
[[nodiscard]] bool IsDefinitionComment(std::string_view line);

// A line that starts section `name`: its first character is "[" and the text after it begins,
// without regard to case, with the name; the closing "]" is not required.
[[nodiscard]] bool IsSectionLine(std::string_view line, std::string_view name);

}  // namespace definitions
