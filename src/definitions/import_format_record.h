// The record in progress of the two methods driven by an import format file (tagged and
// untagged): started from the format's record type or template when the first text arrives,
// filled by appending text to a target (a field occurrence, the record name or the record type),
// and finished through the common record loop.
#pragma once

#include <string_view>

#include "definitions/import_format_file.h"
#include "definitions/import_record.h"
#include "definitions/text_source.h"

namespace definitions {

inline constexpr unsigned kMsgLineAndRecord = 406;
// Progress of methods 2 and 3 is shown (and logged) every this many source lines.
inline constexpr long kFormatProgressLines = 50;

struct FormatRecord {
  ImportSession* Session = nullptr;
  const ImportFormat* Format = nullptr;
  ImportRecord Template;  // a template's record, loaded once; its fields as a new record gets them
  ImportRecord Record;
  bool Started = false;   // Record was begun
  bool Received = false;  // some text reached it: only such a record is finished and saved
};

// Prepares the record builder; for a template format, loads the template (message 309 when it
// cannot be read, and the import ends). False when the import cannot start.
[[nodiscard]] bool StartFormatRecord(ImportSession* session, const ImportFormat& format,
                                     FormatRecord* builder);

// Appends `text` to the target of `entry` (nullptr: no target, the text goes nowhere). A field
// occurrence the record lacks is added at the end, with as many empty fields of its type before
// it as the occurrence needs. The record name and type take the text's first run of letters,
// digits and underscores (at most 31). When the field would be the record's 161st the text is
// dropped and *target_lost set: the caller's current target becomes none. False when the import
// must end.
[[nodiscard]] bool AppendToTarget(FormatRecord* builder, const FormatEntry* entry,
                                  std::string_view text, bool* target_lost);

// Finishes and saves the record when text reached it, and gets ready for the next one. False when
// the import must end.
[[nodiscard]] bool EndFormatRecord(FormatRecord* builder);

// Progress every kFormatProgressLines source lines: message 406 shown and logged. False when the
// user asked to stop (the session is ended).
[[nodiscard]] bool ReportFormatProgress(ImportSession* session, long line);

// Search with the session's error handling: a search that runs out of steps shows message 322
// with the pattern, logs the source line, and ends the import (false with *found false).
[[nodiscard]] bool SearchFormatPattern(ImportSession* session, const TextSource& source,
                                       std::string_view pattern_text, const Pattern& pattern,
                                       std::size_t from, bool no_empty_at_from, PatternMatch* match,
                                       bool* found);

// Reads the format file (tagged or not) and runs the method over the source at `path`; a format
// that is refused imports nothing and ends the import.
void ImportByFormat(ImportSession* session, std::string_view format_path, std::string_view path,
                    bool tagged);

// The two methods, over one source each.
void ImportTagged(ImportSession* session, const ImportFormat& format, std::string_view path);
void ImportUntagged(ImportSession* session, const ImportFormat& format, std::string_view path);

}  // namespace definitions
