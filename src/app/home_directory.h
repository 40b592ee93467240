// The home directory: where global files (lists, the definitions library, the start-up command
// file, the stopword list of new databases) are found. Start-up chooses it once; every layer
// reads it.
#pragma once

#include <string>
#include <string_view>

namespace app {

// The home directory, always ending in '/' (the program's directory until start-up sets it).
[[nodiscard]] const std::string& HomeDirectory();
void SetHomeDirectory(std::string_view directory);  // appends '/' when missing

}  // namespace app
