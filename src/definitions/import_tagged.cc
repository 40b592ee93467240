// Tagged import: each line is scanned for the record delimiter and every tag of the format; the
// earliest match wins (the delimiter over a tag, an earlier tag over a later one at one column),
// the text before it goes to the current target, and the winner either ends the record or
// becomes the target of the text after it.
#include <string>

#include "definitions/import_format_record.h"

namespace definitions {

void ImportTagged(ImportSession* session, const ImportFormat& format, std::string_view path) {
  TextSource source;
  if (!OpenImportSource(session, path, &source)) return;
  FormatRecord builder;
  if (!StartFormatRecord(session, format, &builder)) {
    CloseTextSource(&source);
    return;
  }
  session->ProgressPerRecord = false;
  const FormatEntry* target = nullptr;
  bool lost = false;
  const auto append = [&](std::string_view text) {
    if (!AppendToTarget(&builder, target, text, &lost)) return false;
    if (lost) target = nullptr;
    return true;
  };
  while (!session->Ended && ReadLine(&source)) {
    if (!ReportFormatProgress(session, source.LineNumber)) break;
    const std::string_view line = source.Line;
    std::size_t scan = 0;
    bool no_empty = false;  // an empty match was just taken at `scan`
    for (;;) {
      PatternMatch best;
      bool have = false;
      const FormatEntry* winner = nullptr;  // nullptr with `have`: the record delimiter
      PatternMatch match;
      bool found = false;
      if (!SearchFormatPattern(session, source, format.DelimiterText, format.Delimiter, scan,
                               no_empty, &match, &found)) {
        break;
      }
      if (found) {
        best = match;
        have = true;
      }
      for (const FormatEntry& entry : format.Entries) {
        if (have && best.Start == scan) break;  // nothing can start earlier or win a tie
        if (!SearchFormatPattern(session, source, entry.PatternText, entry.Compiled, scan, no_empty,
                                 &match, &found)) {
          break;
        }
        if (found && (!have || match.Start < best.Start)) {
          best = match;
          have = true;
          winner = &entry;
        }
      }
      if (session->Ended) break;
      if (!have) {
        (void)append(line.substr(scan));
        break;
      }
      // Text before a tag that stands right at the scan position is no text at all: appending
      // nothing would only add a separator.
      if (best.Start > scan && !append(line.substr(scan, best.Start - scan))) break;
      if (winner == nullptr) {
        if (!EndFormatRecord(&builder)) break;
        target = nullptr;
      } else {
        target = winner;
      }
      no_empty = best.End == best.Start;
      scan = best.End;
      if (scan >= line.size()) break;
    }
  }
  if (!session->Ended) (void)EndFormatRecord(&builder);
  session->ProgressPerRecord = true;
  CloseTextSource(&source);
}

}  // namespace definitions
