#include "definitions/definition_lines.h"

#include "app/settings.h"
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
  const std::size_t max_line = app::Settings().MaxLine;
  const std::size_t piece = max_line > 1 ? max_line - 1 : 1;
  std::vector<std::string_view> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && end - i < piece && text[end] != '\r' && text[end] != '\n') ++end;
    lines.push_back(text.substr(i, end - i));
    i = end;
    if (i >= text.size()) break;
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;  // a long line goes on in the next piece
    ++i;
    if (i < text.size() && (text[i] == '\r' || text[i] == '\n') && text[i] != c) ++i;
  }
  return lines;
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
