#include "definitions/definition_lines.h"

#include "app/settings.h"
#include "definitions/text_source.h"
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

std::vector<std::string_view> SplitDefinitionLines(std::string_view text) {
  return SplitTextLines(text, app::Settings().MaxLine);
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
