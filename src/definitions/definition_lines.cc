/*
 * Reads definition files as decoded text and sorts their lines: an empty line or one starting with
 * ";" or "#" is a comment, and a "[" line opens a section whose name is matched as a prefix
 * without regard to case.
 */
#include "definitions/definition_lines.h"

#include "platform/codepage.h"
#include "platform/file.h"
#include "values/case_table.h"

namespace definitions {

bool ReadDefinitionText(std::string_view path, std::string* text) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, &bytes)) return false;
  *text = platform::DecodeTextFileBytes(bytes, platform::SystemCodePage());
  return true;
}

bool IsDefinitionComment(std::string_view line) {
  return line.empty() || line[0] == ';' || line[0] == '#';
}

bool IsSectionLine(std::string_view line, std::string_view name) {
  if (line.empty() || line[0] != '[') return false;
  const std::string_view rest = line.substr(1);
  return rest.size() >= name.size() && values::EqualNoCase(rest.substr(0, name.size()), name);
}

}  // namespace definitions
