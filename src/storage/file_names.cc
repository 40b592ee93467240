/*
 * Derives the path of each file of a database by swapping the tex path's extension.
 */
#include "storage/file_names.h"

#include "app/messages.h"

namespace storage {

std::string ReplaceExtension(std::string_view path, std::string_view extension) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  std::string result;
  // A period inside a folder name is ignored. Example: "/a.b/c" becomes "/a.b/c.tex", "x.old"
  // becomes "x.tex", and ".profile" becomes ".tex".
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    result.assign(path.substr(0, dot + 1));
  } else {
    result.assign(path);
    result.push_back('.');
  }
  result.append(extension);
  return result;
}

std::string DatabaseFilePath(std::string_view path, unsigned extension_message) {
  // The extension text comes from the message table.
  return ReplaceExtension(path, app::MessageText(extension_message));
}

}  // namespace storage
