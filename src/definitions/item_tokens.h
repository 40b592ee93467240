// The items of format lines (layout items, query-by-form rows): separated by blanks, tabs, line
// ends, "=" or ","; an item enclosed in double quotes may hold those characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace definitions {

// Reads the next item of `text` from *pos into *item (quotes removed) and moves *pos past it.
// False at the end of the text (*item unchanged). A quote that is not closed runs to the end.
[[nodiscard]] bool NextItemToken(std::string_view text, std::size_t* pos, std::string* item);

}  // namespace definitions
