// Lines of the word list files this folder reads (stopword lists, character value table files):
// lines end at a carriage return, a line feed or either pair of them, and a line that is empty or
// begins with ";" or "#" is a comment.
#pragma once

#include <cstddef>
#include <string_view>

namespace search {

// Cuts the next line from `text` at *cursor (its end of line not included) and moves the cursor
// past the end of line. False, outputs unchanged, when the cursor is at the end of the text.
[[nodiscard]] bool NextTextLine(std::string_view text, std::size_t* cursor, std::string_view* line);

[[nodiscard]] inline bool IsCommentLine(std::string_view line) {
  return line.empty() || line[0] == ';' || line[0] == '#';
}

}  // namespace search
