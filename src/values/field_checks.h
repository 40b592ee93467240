// The checks of a field's text against the rules of its field type that need no record: the
// format template, the vocabulary and the pick list. Word lists are string lists (entries each
// followed by a zero byte, ended by an empty entry).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "values/char_value_table.h"

namespace values {

inline constexpr std::size_t kMaxCheckedWord = 256;

// Walks the text and the template together, one character each; the text must end where the
// template ends. A "!" position converts the text's character to upper case in *text itself,
// also when a later position fails. True when every position accepts; empty text always passes.
[[nodiscard]] bool MatchesTemplate(const CharValueTable& table, std::string_view format,
                                   std::string* text);

// The first word of `text` (a run of word characters, cut at kMaxCheckedWord) that is not a
// word of the list, compared without regard to case; empty when every word is in it.
[[nodiscard]] std::string FirstWordNotInVocabulary(const CharValueTable& table,
                                                   std::string_view text, std::string_view list);

// Whether `text` equals one entry of the list as a whole, without regard to case.
[[nodiscard]] bool IsInPickList(std::string_view text, std::string_view list);

}  // namespace values
