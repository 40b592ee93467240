// Names of the files of a database: the path of the tex file with its extension replaced. Every
// file of one database shares the folder and base name of its tex file.
#pragma once

#include <string>
#include <string_view>

namespace storage {

// Replaces the text after the last period when that period lies after the last '/', otherwise
// appends a period and the extension.
[[nodiscard]] std::string ReplaceExtension(std::string_view path, std::string_view extension);

// The path of the database file whose extension is message `extension_message` (app::kExt*).
[[nodiscard]] std::string DatabaseFilePath(std::string_view path, unsigned extension_message);

}  // namespace storage
