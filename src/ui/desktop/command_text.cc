/*
 * Wraps a text as one escaped, double-quoted argument and builds a single-argument command call.
 */
#include "ui/desktop/command_text.h"

namespace desktop {

std::string QuotedArgument(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string QuotedCommand(std::string_view command, std::string_view text) {
  return std::string(command) + "(" + QuotedArgument(text) + ")";
}

}  // namespace desktop
