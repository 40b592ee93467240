/*
 * Cuts a text into lines one at a time through a cursor the caller holds.
 */
#include "search/words_lines.h"

namespace search {

bool NextTextLine(std::string_view text, std::size_t* cursor, std::string_view* line) {
  std::size_t at = *cursor;
  if (at >= text.size()) return false;
  std::size_t end = at;
  while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
  std::size_t next = end;
  if (next < text.size()) {
    const char first = text[next++];
    // CR LF and LF CR each end one line; CR CR ends two lines, the second one empty.
    const char pair = first == '\r' ? '\n' : '\r';
    if (next < text.size() && text[next] == pair) ++next;
  }
  *line = text.substr(at, end - at);
  *cursor = next;
  return true;
}

}  // namespace search
