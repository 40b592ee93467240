// Import format files ("imp"): the record type or template and the record delimiter on the first
// line, then one "target=pattern" line per tag (tagged import) or per field delimiter (untagged
// import). Reading compiles every pattern, so that a bad format is refused before any record is
// made.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/import_pattern.h"

namespace storage {
struct Database;
}

namespace definitions {

inline constexpr unsigned kMsgRecordTypeNotDefined = 319;
inline constexpr unsigned kMsgNotImportFormat = 320;
inline constexpr unsigned kMsgNoRecordDelimiter = 321;
inline constexpr unsigned kMsgIllegalPattern = 322;
inline constexpr unsigned kMsgIllegalName = 323;
inline constexpr unsigned kMsgFieldTypeNotDefined = 308;
inline constexpr unsigned kMsgInflectedFormat = 440;
// Logged with the line number of the format file line that a message refused, so that the user
// finds it (the messages name the pattern or name, not the line).
inline constexpr unsigned kDiagFormatLine = 4701;

enum class FormatTarget : std::uint8_t {
  kNowhere,     // an empty name: the pattern is recognised, its text dropped
  kRecordType,  // "@Type" or ":"
  kRecordName,  // "@Name" or "!"
  kField,       // a field type and its occurrence
};

struct FormatEntry {
  FormatTarget Target = FormatTarget::kNowhere;
  std::uint16_t Code = 0;   // kField: the field type's code
  unsigned Occurrence = 1;  // kField: 1 for the first field of that type in the record
  std::string PatternText;  // as written, for messages
  Pattern Compiled;
  long Line = 0;  // in the format file
};

struct ImportFormat {
  std::string Path;
  // The record type of every record, or a template file's path when the name holds ".".
  std::string RecordType;
  bool FromTemplate = false;
  std::string DelimiterText;  // tagged only
  Pattern Delimiter;
  std::vector<FormatEntry> Entries;  // in file order
};

// Parses a field target: an optional "{", a legal name, an optional "[n]" occurrence
// (1 to 160) and an optional "}". False for anything else.
[[nodiscard]] bool ParseFieldTarget(std::string_view text, std::string* name, unsigned* occurrence);

// Reads the format file at `path` for a tagged or an untagged import in `db`. Every refusal shows
// its message (300, 320, 319, 321, 322, 323, 308, 440) and returns false, *format unchanged.
[[nodiscard]] bool ReadImportFormat(const storage::Database& db, std::string_view path, bool tagged,
                                    ImportFormat* format);

// The same over the format file's text already in memory (the fuzz target's entry).
[[nodiscard]] bool ParseImportFormat(const storage::Database& db, std::string_view path,
                                     std::string_view text, bool tagged, ImportFormat* format);

}  // namespace definitions
