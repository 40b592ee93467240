// The phonetic code of sounds-like searches: words that sound alike (Robert, Rupert) share a
// five-digit code built from their first five characters.
#pragma once

#include <cstdint>
#include <string_view>

#include "search/char_values.h"

namespace search {

// The code of a term body (never its field code or index type bytes): the first five characters,
// folded, each letter giving a digit unless it repeats the character before it; "h" and "w" give
// none; the digits are padded with zeros to five. The full five-digit value is returned (up to
// 66,666): cut to 16 bits, codes above 65,535 would collide with unrelated short codes.
[[nodiscard]] std::uint32_t PhoneticCode(const FoldTable& fold, std::string_view body);

}  // namespace search
