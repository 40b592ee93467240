// The synonym list of searches: one line per entry, each a run of blank-separated words. With
// Regular synonyms a line is a trigger (its first word) and the words that widen it; with Wider
// synonyms every word of a line stands for the whole line. The list is held as a string list
// (zero-terminated lines, the last followed by one more zero), as start-up loads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "values/char_value_table.h"

namespace search {

// Builds a string list from the text of a synonym file: lines that are empty or begin with ";"
// or "#" are left out.
[[nodiscard]] std::string MakeSynonymList(std::string_view file_text);

// Where a value's synonyms are in the list.
struct SynonymMatch {
  std::string FirstWord;         // the first word of the matching line: searched first
  std::size_t NextPosition = 0;  // offset of the line's second word; 0 when it has none
};

// Looks `value` up as `search_flags` say (Regular before Wider; neither: no lookup). Words are
// compared by character values, each word cut to 66 characters. The first matching line wins.
// False, *match unchanged, when no line matches or synonyms are off.
[[nodiscard]] bool FindSynonyms(const values::CharValueTable& table, std::string_view list,
                                std::uint32_t search_flags, std::string_view value,
                                SynonymMatch* match);

// Reads the word at `position` of the list: *word receives it and *next the position of the
// following word of the same line, 0 when the line ends there. False (outputs unchanged) when
// no word stands at `position`.
[[nodiscard]] bool ReadSynonymAt(std::string_view list, std::size_t position, std::string* word,
                                 std::size_t* next);

}  // namespace search
