/*
 * Parses and writes export format files: header lines before the first ":" line set the left
 * margin and text width, and each ":" line opens the text section of one record type. Reading a
 * file goes through the text source and ParseLines, while ParseExportFormat parses text already in
 * memory with the same line splitting. OpenExportFormatForEditor lays the sections read over the
 * database's record types. EncodeExportFormat and WriteExportFormatFile write the sections back in
 * a form ParseLines reads.
 */
#include "definitions/export_format.h"

#include <charconv>

#include "app/show_message.h"
#include "definitions/format_file_writer.h"
#include "definitions/text_source.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "values/case_table.h"

namespace definitions {
namespace {

// Lines as the text source splits them: CR, LF, either pair, a zero byte or 0x0B ends a line;
// a terminator at the very end opens no further line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // CR LF and LF CR each end one line, but a doubled CR or LF ends two: "a\r\n\r\nb" gives "a",
    // "" and "b".
    if (c == '\r' || c == '\n' || c == '\0' || c == '\v') {
      lines.push_back(text.substr(start, i - start));
      ++i;
      if ((c == '\r' || c == '\n') && i < text.size() && (text[i] == '\r' || text[i] == '\n') &&
          text[i] != c)
        ++i;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

bool IsTokenSeparator(char c) {
  // "=" and "," count as separators, so "LeftMargin=8" splits into the key token and the number.
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\x0E' || c == '=' || c == ',' ||
         c == ';' || static_cast<unsigned char>(c) == 0xA0;
}

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A header line: its first token's first letter names the key, the number after it the value.
void ReadHeaderLine(std::string_view line, ExportFormat* format) {
  std::size_t i = 0;
  while (i < line.size() && IsTokenSeparator(line[i])) ++i;
  const std::size_t token = i;
  while (i < line.size() && !IsTokenSeparator(line[i])) ++i;
  if (i == token) return;
  // Only the first letter counts: "LeftMargin", "Left" and "L" all set the margin, and a token
  // starting with any other letter is ignored.
  const char key = line[token];
  while (i < line.size() && IsTokenSeparator(line[i])) ++i;
  std::uint32_t value = 0;
  const char* first = line.data() + i;
  const char* last = line.data() + line.size();
  // from_chars reads the leading digits, so "8cm" gives 8; text that does not start with a digit,
  // or a number too large for 32 bits, gives 0.
  if (std::from_chars(first, last, value).ec != std::errc()) value = 0;
  if (key == 'L' || key == 'l') {
    // The margin is clamped to kMaxLeftMargin; the width is kept as read.
    format->LeftMargin = value > kMaxLeftMargin ? kMaxLeftMargin : value;
  } else if (key == 'T' || key == 't') {
    format->TextWidth = value;
  }
}

std::string SectionName(std::string_view line) {
  // Index 1 skips the ":"; the name is the run of letters, digits and underscores after any
  // blanks, so ":Book notes" names "Book".
  std::size_t i = 1;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  const std::size_t start = i;
  while (i < line.size() && IsNameChar(line[i])) ++i;
  return std::string(line.substr(start, i - start));
}

// The lines of a format file through the text source (messages 300, 303, 356).
bool ReadFormatLines(std::string_view path, std::vector<std::string>* lines) {
  TextSource source;
  if (!OpenTextSource(path, &source)) return false;
  std::vector<std::string> read;
  while (ReadLine(&source)) read.push_back(source.Line);
  CloseTextSource(&source);
  *lines = std::move(read);
  return true;
}

template <typename Lines>
bool ParseLines(const Lines& lines, ExportFormat* format) {
  ExportFormat parsed;
  ExportSection* section = nullptr;
  bool first_line = true;
  for (std::string_view line : lines) {
    // Lines before the first ":" line are header lines; inside a section, lines are joined with CR
    // LF, and no line break follows the last one.
    if (!line.empty() && line[0] == ':') {
      parsed.Sections.push_back({SectionName(line), std::string()});
      section = &parsed.Sections.back();
      first_line = true;
      continue;
    }
    if (section == nullptr) {
      ReadHeaderLine(line, &parsed);
      continue;
    }
    if (!first_line) section->Text += "\r\n";
    section->Text += line;
    first_line = false;
  }
  // A file with no section is not a format file.
  if (parsed.Sections.empty()) return false;
  *format = std::move(parsed);
  return true;
}

}  // namespace

bool ParseExportFormat(std::string_view text, ExportFormat* format) {
  return ParseLines(SplitLines(text), format);
}

bool ReadExportFormatFile(std::string_view path, ExportFormat* format) {
  std::vector<std::string> lines;
  if (!ReadFormatLines(path, &lines)) return false;
  if (!ParseLines(lines, format)) {
    app::ShowMessage(0, kMsgNotExportFormat, {path});
    return false;
  }
  return true;
}

const ExportSection* FindExportSection(const ExportFormat& format, std::string_view record_type) {
  for (const ExportSection& section : format.Sections) {
    if (values::EqualNoCase(section.RecordType, record_type)) return &section;
  }
  return nullptr;
}

bool OpenExportFormatForEditor(std::string_view path, const std::vector<std::string>& record_types,
                               ExportFormat* format) {
  std::vector<std::string> lines;
  if (!ReadFormatLines(path, &lines)) return false;
  ExportFormat read;
  (void)ParseLines(lines, &read);  // a file without sections opens with empty texts
  ExportFormat edited;
  edited.LeftMargin = read.LeftMargin;
  edited.TextWidth = read.TextWidth;
  for (const std::string& type : record_types) edited.Sections.push_back({type, std::string()});
  std::vector<bool> filled(edited.Sections.size(), false);
  // Sections read are matched to record types without regard to case; a second section for the
  // same type is appended after a line break, and a section for an unknown type is reported and
  // dropped.
  for (const ExportSection& section : read.Sections) {
    std::size_t k = 0;
    while (k < edited.Sections.size() &&
           !values::EqualNoCase(edited.Sections[k].RecordType, section.RecordType))
      ++k;
    if (k == edited.Sections.size()) {
      app::ShowMessage(0, kMsgFormatTypeUndefined, {section.RecordType, path});
      continue;
    }
    if (filled[k]) edited.Sections[k].Text += "\r\n";
    edited.Sections[k].Text += section.Text;
    filled[k] = true;
  }
  *format = std::move(edited);
  return true;
}

std::string EncodeExportFormat(const ExportFormat& format) {
  std::string out;
  // Zero margins are left out, and an absent header line reads back as 0.
  if (format.LeftMargin != 0) out += "LeftMargin=" + std::to_string(format.LeftMargin) + "\r\n";
  if (format.TextWidth != 0) out += "TextWidth=" + std::to_string(format.TextWidth) + "\r\n";
  bool first = true;
  for (const ExportSection& section : format.Sections) {
    if (!first) out += "\r\n";
    first = false;
    out += ":" + section.RecordType + "\r\n";
    const std::vector<std::string_view> lines = SplitLines(section.Text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) out += "\r\n";
      // A text line starting with ":" gets a backslash before it so that it does not open a
      // section when read back.
      if (!lines[i].empty() && lines[i][0] == ':') out += '\\';
      out += lines[i];
    }
  }
  return out;
}

bool WriteExportFormatFile(std::string_view path, const ExportFormat& format) {
  return WriteFormatFile(path, EncodeExportFormat(format), kMsgFormatCannotCreate, kMsgFormatCannotWrite);
}

}  // namespace definitions
