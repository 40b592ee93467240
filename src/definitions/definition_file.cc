/*
 * Converts a DefinitionSet to and from definition file text. Parsing finds each section by its
 * heading wherever it stands. Writing emits records, then fields, with CRLF line ends, and the
 * file's bytes are that text converted from the system code page to UTF-8. A read builds a fresh
 * set and moves it into *set only once the file was read. The checksum is taken from the parsed
 * set after a read and again after each successful write.
 */
#include "definitions/definition_file.h"

#include <algorithm>
#include <utility>

#include "app/show_message.h"
#include "definitions/attribute_line.h"
#include "definitions/definition_lines.h"
#include "definitions/text_source.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/paths.h"

namespace definitions {
namespace {

constexpr unsigned kMsgCannotCreate = 328;

// The lines of the first section `name`, without its section line and comments.
std::vector<std::string_view> SectionLines(const std::vector<std::string_view>& lines,
                                           std::string_view name) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < lines.size() && !IsSectionLine(lines[i], name)) ++i;
  if (i == lines.size()) return out;
  // The section runs until the next line starting with '['. An empty line does not end it, and the
  // empty test keeps [0] from being read on an empty line.
  for (++i; i < lines.size() && (lines[i].empty() || lines[i][0] != '['); ++i) {
    if (!IsDefinitionComment(lines[i])) out.push_back(lines[i]);
  }
  return out;
}

void AppendLine(std::string_view line, std::string* text) {
  text->append(line);
  text->append("\r\n");
}

// Headings are built by appends rather than operator+ on temporaries: GCC 12 at -O3 warns falsely
// (-Wrestrict) about the temporary's memcpy.
std::string SectionHeading(std::string_view name) {
  std::string heading = "[";
  heading.append(name);
  heading.push_back(']');
  return heading;
}

}  // namespace

void ParseDefinitionText(std::string_view text, DefinitionSet* set) {
  const std::vector<std::string_view> lines = SplitTextLines(text);
  std::vector<FieldType> types;
  for (std::string_view line : SectionLines(lines, kFieldsSection)) {
    FieldType type;
    if (!ParseAttributeLine(line, &type)) continue;
    // The check is by code, so two lines whose names differ but give one code keep only the
    // earlier one. Lines that fail to parse are dropped silently.
    if (FindFieldTypeByCode(types, type.Code) != nullptr) continue;
    types.push_back(std::move(type));
  }
  // When the Text type's code is missing, the initial Text type is appended after all parsed
  // types.
  if (FindFieldTypeByCode(types, kTextCode) == nullptr) types.push_back(InitialFieldType());
  std::vector<std::string> records;
  // Record type lines are kept verbatim as strings and are not parsed here.
  for (std::string_view line : SectionLines(lines, kRecordsSection)) records.emplace_back(line);
  set->FieldTypes = std::move(types);
  set->RecordTypes = std::move(records);
  // A freshly parsed set starts with no codes recorded in CommentsUnavailable.
  set->CommentsUnavailable.clear();
}

std::string DefinitionText(const DefinitionSet& set) {
  std::string text;
  AppendLine(SectionHeading(kRecordsSection), &text);
  for (const std::string& line : set.RecordTypes) AppendLine(line, &text);
  AppendLine("", &text);
  AppendLine(SectionHeading(kFieldsSection), &text);
  for (const FieldType& type : set.FieldTypes) {
    const auto& lost = set.CommentsUnavailable;
    // Only a copy gets kFlagComment, so the file keeps the flag while the type in memory stays
    // without it.
    if (std::find(lost.begin(), lost.end(), type.Code) == lost.end()) {
      AppendLine(WriteAttributeLine(type), &text);
      continue;
    }
    FieldType stored = type;
    stored.Flags = static_cast<std::uint16_t>(stored.Flags | kFlagComment);
    AppendLine(WriteAttributeLine(stored), &text);
  }
  return text;
}

std::string DefinitionFileBytes(const DefinitionSet& set) {
  // The text is built in the system code page and converted to UTF-8 only here.
  return platform::CodePageToUtf8(DefinitionText(set), platform::SystemCodePage());
}

bool ReadDefinitionFile(std::string_view path, DefinitionSet* set) {
  std::string text;
  if (!ReadDefinitionText(path, &text)) return false;
  // *set is replaced whole, so any member not set below goes back to its default.
  DefinitionSet read;
  ParseDefinitionText(text, &read);
  read.Path = std::string(path);
  read.ReadOnly = platform::IsReadOnlyFile(path);
  read.Checksum = DefinitionChecksum(read);
  *set = std::move(read);
  return true;
}

bool WriteDefinitionFile(DefinitionSet* set) {
  // Returning true lets callers treat a read-only set like a successful save.
  if (set->ReadOnly) return true;
  const std::string bytes = DefinitionFileBytes(*set);
  // An empty path also shows message 328, with an empty name. The checksum is taken only after the
  // bytes are on disk.
  if (set->Path.empty() || !platform::WriteWholeFile(set->Path, bytes)) {
    app::ShowMessage(app::kButtonOk, kMsgCannotCreate, {set->Path});
    return false;
  }
  set->Checksum = DefinitionChecksum(*set);
  return true;
}

}  // namespace definitions
