// Writing a format file (export, print, screen layout): the text is held in the code page and
// stored as UTF-8, and a failure is told with the caller's own messages.
#pragma once

#include <string_view>

namespace definitions {

// Writes `text` (code-page bytes) to `path` as UTF-8. False after message `cannot_create` (the
// file could not be made) or `cannot_write` (writing or closing it failed), each with the path.
[[nodiscard]] bool WriteFormatFile(std::string_view path, std::string_view text,
                                   unsigned cannot_create, unsigned cannot_write);

}  // namespace definitions
