// Reading import format files.
#include "definitions/import_format_file.h"

#include <utility>

#include "app/activity_log.h"
#include "app/show_message.h"
#include "definitions/definition_set.h"
#include "definitions/field_type.h"
#include "definitions/record_type.h"
#include "definitions/text_source.h"
#include "platform/paths.h"

namespace definitions {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The first character is checked on the untrimmed line, so ';' or '#' after leading blanks does
// not make a comment. Trim is tested first, which also keeps front() off an empty line.
bool IsComment(std::string_view line) {
  return Trim(line).empty() || line.front() == ';' || line.front() == '#';
}

// Folds only ASCII capitals ('A' + 32 is 'a'), so "@TYPE" and "@type" both match "@Type", while
// other letters must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Refuses with a message naming `what`, and logs the line so that the user can find it.
bool Refuse(unsigned message, std::string_view what, long line) {
  app::LogDiagnostic(kDiagFormatLine, static_cast<unsigned long>(line));
  app::ShowMessage(app::kButtonOk, message, {what});
  return false;
}

// A template named without a directory is looked for where the user stands, then beside the
// format file, where format and template are usually kept together.
std::string FindTemplate(std::string_view format_path, std::string_view name) {
  if (platform::FileExists(name)) return std::string(name);
  if (!name.empty() && name.front() == '/') return std::string(name);
  // With format "/d/books.imp" and name "b.tem", slash is 2 and the candidate is "/d/b.tem".
  const std::size_t slash = format_path.rfind('/');
  if (slash == std::string_view::npos) return std::string(name);
  const std::string beside = platform::JoinPath(format_path.substr(0, slash), name);
  return platform::FileExists(beside) ? beside : std::string(name);
}

bool ReadFirstLine(const storage::Database& db, std::string_view path, std::string_view line,
                   long number, bool tagged, ImportFormat* format) {
  // Callers pass only non-comment lines, so the line is never empty here.
  if (line.front() != ':') return Refuse(kMsgNotImportFormat, path, number);
  const std::size_t equals = line.find('=');
  const std::string_view name =
      Trim(line.substr(1, equals == std::string_view::npos ? std::string_view::npos : equals - 1));
  const std::string_view pattern =
      equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
  // A '.' in the name marks a template file path rather than a record type name.
  if (name.find('.') != std::string_view::npos) {
    format->RecordType = FindTemplate(path, name);
    format->FromTemplate = true;
    if (!platform::FileExists(format->RecordType)) {
      return Refuse(kMsgCannotOpen, format->RecordType, number);
    }
  } else {
    RecordType type;
    if (name.empty() || !FindRecordType(CurrentDefinitions(db), name, &type)) {
      return Refuse(kMsgRecordTypeNotDefined, name, number);
    }
    format->RecordType = type.Name;
  }
  // An untagged format needs nothing after '='; a tagged one must give the record delimiter
  // pattern, which is compiled now so that a bad one is refused before import.
  if (!tagged) {
    if (!pattern.empty()) return Refuse(kMsgInflectedFormat, path, number);
    return true;
  }
  if (pattern.empty()) return Refuse(kMsgNoRecordDelimiter, path, number);
  if (!CompilePattern(pattern, &format->Delimiter)) {
    return Refuse(kMsgIllegalPattern, pattern, number);
  }
  format->DelimiterText = std::string(pattern);
  return true;
}

// ReadFormat passes only lines holding '=', so equals is never npos. The name ends at the first
// '=', and the pattern keeps every character after it, blanks included.
bool ReadEntry(const storage::Database& db, std::string_view line, long number,
               FormatEntry* entry) {
  const std::size_t equals = line.find('=');
  const std::string_view name = Trim(line.substr(0, equals));
  const std::string_view pattern = line.substr(equals + 1);
  entry->Line = number;
  if (name.empty()) {
    entry->Target = FormatTarget::kNowhere;
  } else if (name == ":" || EqualsIgnoringCase(name, "@Type")) {
    entry->Target = FormatTarget::kRecordType;
  } else if (name == "!" || EqualsIgnoringCase(name, "@Name")) {
    entry->Target = FormatTarget::kRecordName;
  } else {
    std::string field;
    if (!ParseFieldTarget(name, &field, &entry->Occurrence)) {
      return Refuse(kMsgIllegalName, name, number);
    }
    const FieldType* type = FindFieldType(CurrentDefinitions(db), std::string_view(field));
    if (type == nullptr) return Refuse(kMsgFieldTypeNotDefined, field, number);
    entry->Target = FormatTarget::kField;
    entry->Code = type->Code;
  }
  if (!CompilePattern(pattern, &entry->Compiled)) {
    return Refuse(kMsgIllegalPattern, pattern, number);
  }
  entry->PatternText = std::string(pattern);
  return true;
}

bool ReadFormat(const storage::Database& db, TextSource* source, bool tagged,
                ImportFormat* format) {
  ImportFormat out;
  out.Path = source->Path;
  bool first = true;
  std::string line;
  // The entries are built in a local so that *format stays untouched when any line is refused.
  while (ReadLine(source)) {
    const long number = source->LineNumber;
    line = source->Line;
    while (source->Cut && ReadLine(source)) line += source->Line;
    if (IsComment(line)) continue;
    if (first) {
      if (!ReadFirstLine(db, source->Path, line, number, tagged, &out)) return false;
      first = false;
      continue;
    }
    // After the first line, lines without '=' are skipped without a message.
    if (line.find('=') == std::string::npos) continue;
    FormatEntry entry;
    if (!ReadEntry(db, line, number, &entry)) return false;
    out.Entries.push_back(std::move(entry));
  }
  // A file with nothing but comments has no first line and is refused at its last line number.
  if (first) return Refuse(kMsgNotImportFormat, source->Path, source->LineNumber);
  *format = std::move(out);
  return true;
}

}  // namespace

// Each brace is optional on its own, so "{Author", "Author}" and "{Author[2]}" are all accepted,
// the last with occurrence 2.
bool ParseFieldTarget(std::string_view text, std::string* name, unsigned* occurrence) {
  if (!text.empty() && text.front() == '{') text.remove_prefix(1);
  std::size_t end = 0;
  while (end < text.size() && IsNameChar(static_cast<unsigned char>(text[end]))) ++end;
  const std::string_view found = text.substr(0, end);
  if (!IsLegalName(found)) return false;
  text.remove_prefix(end);
  unsigned number = 1;
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    // A close at index 1 means "[]", which holds no digits.
    if (close == std::string_view::npos || close == 1) return false;
    number = 0;
    for (char c : text.substr(1, close - 1)) {
      if (c < '0' || c > '9') return false;
      number = number * 10 + static_cast<unsigned>(c - '0');
      // The bound is checked after every digit, so number can never overflow. "[161]" fails at its
      // third digit.
      if (number > kMaxFields) return false;
    }
    // Occurrences count from 1, so "[0]" is refused.
    if (number == 0) return false;
    text.remove_prefix(close + 1);
  }
  if (!text.empty() && text.front() == '}') text.remove_prefix(1);
  if (!text.empty()) return false;
  *name = std::string(found);
  *occurrence = number;
  return true;
}

bool ReadImportFormat(const storage::Database& db, std::string_view path, bool tagged,
                      ImportFormat* format) {
  // The source is closed whatever the result of reading.
  TextSource source;
  if (!OpenTextSource(path, &source)) return false;
  const bool ok = ReadFormat(db, &source, tagged, format);
  CloseTextSource(&source);
  return ok;
}

bool ParseImportFormat(const storage::Database& db, std::string_view path, std::string_view text,
                       bool tagged, ImportFormat* format) {
  TextSource source;
  if (!OpenTextBytes(path, text, &source)) return false;
  const bool ok = ReadFormat(db, &source, tagged, format);
  CloseTextSource(&source);
  return ok;
}

}  // namespace definitions
