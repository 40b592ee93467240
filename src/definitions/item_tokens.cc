/*
 * Splits a format line into items one call at a time. Each call skips separators, then takes
 * either a quoted run without its quotes or a bare run up to the next separator.
 */
#include "definitions/item_tokens.h"

namespace definitions {
namespace {

bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '=' || c == ',';
}

}  // namespace

bool NextItemToken(std::string_view text, std::size_t* pos, std::string* item) {
  std::size_t i = *pos;
  while (i < text.size() && IsSeparator(text[i])) ++i;
  if (i >= text.size()) {
    *pos = i;
    return false;
  }
  // A quote inside quotes cannot be escaped: the first quote after the opening one ends the item.
  if (text[i] == '"') {
    const std::size_t end = text.find('"', i + 1);
    if (end == std::string_view::npos) {
      *item = std::string(text.substr(i + 1));
      *pos = text.size();
    } else {
      *item = std::string(text.substr(i + 1, end - i - 1));
      *pos = end + 1;
    }
    return true;
  }
  std::size_t end = i;
  while (end < text.size() && !IsSeparator(text[end])) ++end;
  *item = std::string(text.substr(i, end - i));
  *pos = end;
  return true;
}

}  // namespace definitions
