/*
 * Turns a command file into one command line. The file is read whole, decoded from the CodePage
 * setting, and joined by CommandFileLine with each line cut at the MaxLine setting.
 */
#include "commands/command_file.h"

#include "app/settings.h"
#include "platform/codepage.h"
#include "platform/file.h"

namespace commands {

// Example: the text a, CR LF, ;x, LF, b gives "a b ". The empty piece between CR and LF is
// skipped, and so is the ';' line. The cut happens before the ';' test.
std::string CommandFileLine(std::string_view text, std::size_t max_line) {
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = at;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    std::string_view one = text.substr(at, end - at);
    if (one.size() > max_line) one = one.substr(0, max_line);
    if (!one.empty() && one.front() != ';' && one.front() != '#') {
      line += one;
      line += ' ';
    }
    // A pair of line ends is one break; the empty "line" between them is skipped anyway.
    at = end + 1;
  }
  return line;
}

bool ReadCommandFile(std::string_view path, std::string* line) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, &bytes)) return false;
  const std::string text = platform::DecodeTextFileBytes(bytes, app::Settings().CodePage);
  *line = CommandFileLine(text, app::Settings().MaxLine);
  return true;
}

}  // namespace commands
