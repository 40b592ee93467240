// Untagged import: the format's entries are the delimiters that end the fields, in file order.
// The text up to each delimiter goes to its entry's target; a field whose delimiter is not on the
// line goes on over the next; after the last entry the record is saved and the next one begins
// where the last delimiter ended.
#include <string>

#include "definitions/import_format_record.h"

namespace definitions {

void ImportUntagged(ImportSession* session, const ImportFormat& format, std::string_view path) {
  // Without a delimiter there is no field to fill.
  if (format.Entries.empty()) return;
  TextSource source;
  if (!OpenImportSource(session, path, &source)) return;
  FormatRecord builder;
  if (!StartFormatRecord(session, format, &builder)) {
    CloseTextSource(&source);
    return;
  }
  session->ProgressPerRecord = false;
  std::size_t current = 0;
  bool lost = false;
  while (!session->Ended && ReadLine(&source)) {
    if (!ReportFormatProgress(session, source.LineNumber)) break;
    const std::string_view line = source.Line;
    std::size_t scan = 0;
    bool no_empty = false;  // an empty match was just taken at `scan`
    for (;;) {
      const FormatEntry& entry = format.Entries[current];
      PatternMatch match;
      bool found = false;
      if (!SearchFormatPattern(session, source, entry.PatternText, entry.Compiled, scan, no_empty,
                               &match, &found)) {
        break;
      }
      if (!found) {
        (void)AppendToTarget(&builder, &entry, line.substr(scan), &lost);
        break;
      }
      if (match.Start > scan &&
          !AppendToTarget(&builder, &entry, line.substr(scan, match.Start - scan), &lost)) {
        break;
      }
      if (++current == format.Entries.size()) {
        current = 0;
        if (!EndFormatRecord(&builder)) break;
      }
      no_empty = match.End == match.Start;
      scan = match.End;
      if (scan >= line.size()) break;
    }
  }
  if (!session->Ended) (void)EndFormatRecord(&builder);
  session->ProgressPerRecord = true;
  CloseTextSource(&source);
}

}  // namespace definitions
