// Locale-aware ordering of text: the user's locale (LC_COLLATE of the environment) decides.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// A byte string whose plain byte order is the locale's order of `text` (code page bytes of
// `code_page`). Under the "C" locale, or when the locale cannot be had, the UTF-8 form itself.
[[nodiscard]] std::string CollationKey(std::string_view text, unsigned code_page);

}  // namespace platform
