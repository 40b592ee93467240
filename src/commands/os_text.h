// Text handed to the operating system (paths, program arguments) is UTF-8; command lines hold
// code-page bytes. Local until the platform layer converts paths itself: then these become the
// identity and can go.
#pragma once

#include <string>
#include <string_view>

namespace commands {

[[nodiscard]] std::string OsPath(std::string_view code_page_text);

}  // namespace commands
