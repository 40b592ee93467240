// Command files: text files of command lines. Every line that is not empty and does not begin
// with ';' or '#' becomes part of one command line, followed by one blank.
#pragma once

#include <string>
#include <string_view>

namespace commands {

// The command line of a command file's text (already decoded); lines end at carriage returns,
// line feeds and their pairs, and each is cut at `max_line` characters.
[[nodiscard]] std::string CommandFileLine(std::string_view text, std::size_t max_line);

// Reads the command file at `path` (code-page text, as command lines hold it) into *line. False,
// *line unchanged, when the file cannot be read.
[[nodiscard]] bool ReadCommandFile(std::string_view path, std::string* line);

}  // namespace commands
