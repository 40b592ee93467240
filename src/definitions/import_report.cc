/*
 * Gathers what an import loses on the way in. Each loss gets an activity log entry when it happens
 * and a count in the ImportReport, which ShowImportReport turns into one closing message per kind.
 * OpenImportSource notes the replaced characters of a source as soon as it opens. The Note methods
 * count every loss but keep only the first kReportedPlaces places, so the log holds them all while
 * the closing messages stay short.
 */
#include "definitions/import_report.h"

#include <algorithm>

#include "app/activity_log.h"
#include "app/messages.h"
#include "app/show_message.h"
#include "definitions/import_record.h"
#include "definitions/text_source.h"
#include "storage/record_codec.h"

namespace definitions {
namespace {

// Places past the limit are dropped here only; the caller's count still rises for them.
void Remember(std::string place, std::vector<std::string>* places) {
  if (places->size() < kReportedPlaces) places->push_back(std::move(place));
}

// One place per line, with no line break after the last.
std::string JoinPlaces(const std::vector<std::string>& places) {
  std::string out;
  for (const std::string& place : places) {
    if (!out.empty()) out += '\n';
    out += place;
  }
  return out;
}

}  // namespace

bool OpenImportSource(ImportSession* session, std::string_view path, TextSource* source) {
  if (!OpenTextStream(path, source)) {
    // The session fails, and no characters are noted for a source that never opened.
    session->Failed = true;
    return false;
  }
  NoteReplacedCharacters(*source, &session->Report);
  return true;
}

void NoteReplacedCharacters(const TextSource& source, ImportReport* report) {
  const std::vector<std::size_t>& replaced = source.Replaced;
  if (replaced.empty()) return;
  const std::string_view text = source.Text;
  std::size_t next = 0;  // the first replaced offset not yet given a line
  std::size_t pos = 0;
  long line_number = 0;
  while (next < replaced.size() && pos < text.size()) {
    const TextLine line = NextTextLine(text, pos, source.MaxLine);
    ++line_number;
    long here = 0;
    while (next < replaced.size() && replaced[next] < line.Next) {
      ++here;
      ++next;
    }
    if (here > 0) {
      app::LogMessage(app::kLogImportLines, kMsgLineCharactersReplaced,
                      {source.Path, line_number, here});
      Remember(SourceLinePlace(source.Path, line_number), &report->ReplacedAt);
    }
    // A line that does not move past pos would repeat forever. Stopping leaves the rest of the
    // offsets unlogged, but the total below still counts them.
    if (line.Next <= pos) break;
    pos = line.Next;
  }
  report->ReplacedCharacters += static_cast<long>(replaced.size());
}

void NoteDroppedValues(const storage::StoredRecord& stored, const ImportRecord& record, long number,
                       ImportReport* report) {
  // Fields are paired by index up to the shorter list, since the stored record was built from
  // `record` field for field.
  const std::size_t fields = std::min(stored.Fields.size(), record.Fields.size());
  for (std::size_t i = 0; i < fields; ++i) {
    const storage::StoredField& field = stored.Fields[i];
    if (!storage::DropsValue(field)) continue;
    const std::string& name = record.Fields[i].Type.Name;
    app::LogMessage(app::kLogRecords, kMsgFieldValueDropped, {number, name, field.Text});
    const app::MessageArg args[] = {number, name};
    Remember(app::FormatText("record %ld, field '%s'", args), &report->DroppedAt);
    ++report->DroppedValues;
  }
}

std::string SourceLinePlace(std::string_view source, long line) {
  const app::MessageArg args[] = {source, line};
  return app::FormatText("'%s' line %ld", args);
}

void NoteCutText(std::string_view place, ImportReport* report) {
  app::LogMessage(app::kLogImportLines, kMsgTextCut, {place});
  Remember(std::string(place), &report->CutAt);
  ++report->CutTexts;
}

bool HasLosses(const ImportReport& report) {
  return report.ReplacedCharacters > 0 || report.DroppedValues > 0 || report.CutTexts > 0;
}

void ShowImportReport(const ImportReport& report) {
  if (report.ReplacedCharacters > 0) {
    app::ShowMessage(app::kButtonOk, kMsgCharactersReplaced,
                     {report.ReplacedCharacters, JoinPlaces(report.ReplacedAt)});
  }
  if (report.DroppedValues > 0) {
    app::ShowMessage(app::kButtonOk, kMsgValuesDropped,
                     {report.DroppedValues, JoinPlaces(report.DroppedAt)});
  }
  if (report.CutTexts > 0) {
    app::ShowMessage(app::kButtonOk, kMsgTextsCut, {report.CutTexts, JoinPlaces(report.CutAt)});
  }
}

}  // namespace definitions
