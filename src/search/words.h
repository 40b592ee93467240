// Words: which runs of characters are words, in field text at index time and in search text.
// Both follow the database's character value table; a word keeps at most its first 66
// characters and the rest of its run is passed over, so that a long word typed in a search finds
// the word indexed from a record.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "values/char_value_table.h"

namespace search {

// Opens an embedded object reference in field text; it runs to the next kObjectEnd.
inline constexpr char kObjectStart = '\x11';
inline constexpr char kObjectEnd = '\x10';
// Record-type and record names are at most this long.
inline constexpr std::size_t kMaxNameLength = 31;

// The next word of field text from *cursor: separators are passed over, and an object reference
// (from byte 17 through the next byte 16, or to the end of the text) is passed over whole, even
// when the table makes byte 17 a word character. *word views the first 66 characters of the run
// and the cursor moves past the whole run. False at the end of the text (outputs then unchanged).
[[nodiscard]] bool NextFieldWord(const values::CharValueTable& table, std::string_view text,
                                 std::size_t* cursor, std::string_view* word);

// Cuts the next search word of `index_type` from `text` at *cursor and moves the cursor past it.
// Blanks and tabs are passed over first. "{" with a "}" later in the text starts a braced word of
// up to 28 letters, digits or underscores; "{Today}", "{Yesterday}", "{Tomorrow}" and "{Now}"
// become the date or time they stand for. Otherwise, by index type:
//   0      separators are passed over, then up to 66 word characters ("*" and the double quote
//          are word characters too in `search_mode`);
//   1, 2   digits and the date (1) or time (2) separator;
//   3      digits, "+", "-", the decimal and the thousands separator;
//   4      as 3, the currency symbol, and "(" and ")" when negative amounts are parenthesised;
//   5, 6   separators up to an optional ":" (5) or "!" (6) are passed over, then that character,
//          then up to 31 word characters;
//   7      digits, "+", "-" and the thousands separator.
// Types 1 to 4 and 7 take at most 66 characters; a longer run is passed over whole. An empty
// result means that no word of that type stands at the cursor.
[[nodiscard]] std::string ExtractSearchWord(const values::CharValueTable& table,
                                            std::string_view text, std::size_t* cursor,
                                            int index_type, bool search_mode);

}  // namespace search
