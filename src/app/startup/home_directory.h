// The home directory and the search for global files. Global files (lists, the definitions
// library, the start-up command file) are looked for in the current directory first and in the
// home directory second, so that a user can override a shared file with a private copy.
//
// Paths here are code-page text, as every name inside the system; the platform layer converts
// them at the boundary with the operating system.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/home_directory.h"

namespace startup {

// A command line of the textual form: an optional "@" with the home directory after it, a
// database name (quoted or not) and a search text.
struct CommandLine {
  std::optional<std::string> Home;  // the word after the first "@"
  std::string Database;             // "" when the line names none
  std::string SearchText;           // what follows the database name, trimmed
};

// Splits a command line. The word after the first "@" (blanks between them allowed) is the home
// directory, and only the text after that word counts as the rest of the line. The rest's first
// word, in double quotes when it holds blanks, names the database.
[[nodiscard]] CommandLine SplitCommandLine(std::string_view text);

// The home directory: `from_command_line` when given, else the environment variable "qWin", else
// the program's directory; made absolute, always ending in '/'.
[[nodiscard]] std::string ChooseHomeDirectory(const std::optional<std::string>& from_command_line);

using app::HomeDirectory;
using app::SetHomeDirectory;

// The file `name` in `directory` when it exists: the exact name first, else the one name there
// that equals it without regard to case (Linux users write "orvalion.cmd" where the Windows
// generation wrote "Orvalion.cmd"). "" when there is none.
[[nodiscard]] std::string ExistingFileIn(std::string_view directory, std::string_view name);

// A global file named `name`: in the current directory when it exists there, else in the home
// directory (whether or not it exists there: that is where it would be written).
[[nodiscard]] std::string GlobalFilePath(std::string_view name);

// A file named for the product with `extension` ("cmd", "def", "hlp"): "Orvalion" then "qWin",
// each in the current directory and then in the home directory. "" when none exists.
[[nodiscard]] std::string FindProductFile(std::string_view extension);

}  // namespace startup
