// The methods that read plain text line by line into records of one record type: comma and tab
// separated values, simple blank-line separated records and files as records.
#include <algorithm>
#include <utility>

#include "app/activity_log.h"
#include "app/messages.h"
#include "definitions/data_type.h"
#include "definitions/escape_sequences.h"
#include "definitions/import_engine.h"
#include "definitions/text_source.h"
#include "platform/paths.h"

namespace definitions {
namespace {

constexpr unsigned kMsgLineRecord = 406;
// A quoted value without its closing quotation mark ran to the end of its line (with the line
// number).
constexpr unsigned kDiagUnterminatedQuote = 4301;
// A file of Files As Records was longer than its field takes and was cut (with the file name).
constexpr unsigned kDiagFileCut = 4302;

bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::size_t MaxLength(const ImportField& field) { return field.Type.Type.MaxLength; }

}  // namespace

std::vector<std::string> SplitSeparatedLine(std::string_view line, char separator,
                                            bool* unterminated) {
  std::vector<std::string> values;
  std::size_t pos = 0;
  for (;;) {
    std::string value;
    if (pos < line.size() && line[pos] == '"') {
      const std::size_t start = pos;
      ++pos;
      for (;;) {
        if (pos >= line.size()) break;
        if (line[pos] == '"') {
          if (pos + 1 >= line.size() || line[pos + 1] != '"') break;
          value.push_back('"');  // doubled, as other programs write it
          pos += 2;
        } else if (line[pos] == '\\') {
          DecodeEscapeAt(line, &pos, &value);
        } else {
          value.push_back(line[pos++]);
        }
      }
      const bool closed = pos < line.size();
      if (closed) {
        ++pos;
      } else {
        *unterminated = true;
      }
      const std::size_t next = line.find(separator, pos);
      const std::size_t end = next == std::string_view::npos ? line.size() : next;
      if (closed && !IsBlankLine(line.substr(pos, end - pos))) {
        value.assign(line.substr(start, end - start));
      }
      pos = end;
    } else {
      const std::size_t next = line.find(separator, pos);
      const std::size_t end = next == std::string_view::npos ? line.size() : next;
      value.assign(line.substr(pos, end - pos));
      pos = end;
    }
    values.push_back(std::move(value));
    if (pos >= line.size()) break;
    ++pos;  // the separator
  }
  return values;
}

bool SeparatedQuoteOpen(std::string_view line, char separator, bool open) {
  std::size_t pos = 0;
  // Moves pos past the closing mark of the quoted value it is in; false when the line ends first.
  auto close = [&]() {
    while (pos < line.size()) {
      if (line[pos] == '\\') {
        pos += 2;  // an escaped character never ends the value; digits after it are no marks
      } else if (line[pos] == '"') {
        if (pos + 1 >= line.size() || line[pos + 1] != '"') {
          ++pos;
          return true;
        }
        pos += 2;
      } else {
        ++pos;
      }
    }
    return false;
  };
  if (open && !close()) return true;
  for (bool value_start = !open;; value_start = true) {
    if (value_start && pos < line.size() && line[pos] == '"') {
      ++pos;
      if (!close()) return true;
    }
    pos = line.find(separator, pos);
    if (pos == std::string_view::npos) return false;
    ++pos;
  }
}

namespace {

// The next line of the file; a line longer than MaxLine comes back whole, its pieces joined.
bool ReadWholeLine(TextSource* source, std::string* line) {
  if (!ReadLine(source)) return false;
  *line = source->Line;
  while (source->Cut && ReadLine(source)) *line += source->Line;
  return true;
}

}  // namespace

void ImportSeparated(ImportSession* session, std::string_view path, std::string_view record_type,
                     char separator) {
  TextSource source;
  if (!OpenImportSource(session, path, &source)) return;
  ImportRecord record;
  std::string line;
  std::string text;
  // A quotation mark that opened a value and found no end before the end of the file ends its
  // value at the end of its own line; the lines looked at for the end are then read one by one,
  // so that every line is read at most twice.
  long single_lines_until = 0;
  while (!session->Ended && ReadWholeLine(&source, &text)) {
    const long first_line = source.LineNumber;
    if (first_line > single_lines_until && SeparatedQuoteOpen(text, separator, false)) {
      // A quoted value runs over the line end: the record goes on, its lines joined with CR LF.
      const std::size_t resume_pos = source.Pos;
      source.Keep = resume_pos;
      bool open = true;
      std::string joined = text;
      while (open && ReadWholeLine(&source, &line)) {
        joined += "\r\n";
        joined += line;
        open = SeparatedQuoteOpen(line, separator, true);
      }
      if (open) {
        single_lines_until = source.LineNumber;
        source.Pos = resume_pos;
        source.LineNumber = first_line;
      } else {
        text = std::move(joined);
      }
      source.Keep = kKeepNothing;
    }
    bool unterminated = false;
    std::vector<std::string> values = SplitSeparatedLine(text, separator, &unterminated);
    if (unterminated) {
      app::LogDiagnostic(kDiagUnterminatedQuote, static_cast<unsigned long>(first_line));
    }
    if (!BeginRecord(session, record_type, &record)) break;
    const std::size_t count = std::min(values.size(), record.Fields.size());
    for (std::size_t i = 0; i < count; ++i) record.Fields[i].Text = std::move(values[i]);
    if (!FinishRecord(session, &record)) break;
  }
  CloseTextSource(&source);
}

void ImportSimple(ImportSession* session, std::string_view path, std::string_view record_type) {
  TextSource source;
  if (!OpenImportSource(session, path, &source)) return;
  session->ProgressPerRecord = false;
  ImportRecord record;
  bool open = false;
  auto begin = [&]() {
    if (!ReportImportProgress(
            app::FormatMessage(kMsgLineRecord, {source.LineNumber, session->Count + 1}))) {
      session->Ended = true;
      return false;
    }
    if (!BeginRecord(session, record_type, &record)) return false;
    if (record.Fields.empty() && !AddField(session, &record, kTextCode)) return false;
    open = true;
    return true;
  };
  while (!session->Ended && ReadLine(&source)) {
    const std::string& line = source.Line;
    if (IsBlankLine(line)) {
      if (open) {
        open = false;
        if (!FinishRecord(session, &record)) break;
      }
      continue;
    }
    if (open) {
      ImportField& first = record.Fields.front();
      const std::size_t grown = first.Text.size() + (first.Text.empty() ? 0 : 2) + line.size();
      if (grown > MaxLength(first) && !first.Text.empty()) {
        open = false;
        if (!FinishRecord(session, &record)) break;
      }
    }
    if (!open && !begin()) break;
    ImportField& first = record.Fields.front();
    if (!first.Text.empty()) first.Text += "\r\n";
    if (line.size() > MaxLength(first)) {
      NoteCutText(SourceLinePlace(source.Path, source.LineNumber), &session->Report);
    }
    first.Text += line.substr(0, std::min(line.size(), MaxLength(first)));
  }
  if (open && !session->Ended) (void)FinishRecord(session, &record);
  session->ProgressPerRecord = true;
  CloseTextSource(&source);
}

void ImportFilesAsRecords(ImportSession* session, std::string_view source,
                          std::string_view record_type) {
  std::vector<std::string> paths;
  const std::size_t space = source.find(' ');
  if (space == std::string_view::npos) {
    paths.emplace_back(source);
  } else {
    const std::string directory(source.substr(0, space));
    std::size_t pos = space;
    while (pos < source.size()) {
      while (pos < source.size() && source[pos] == ' ') ++pos;
      const std::size_t end = std::min(source.find(' ', pos), source.size());
      if (end > pos) paths.push_back(platform::JoinPath(directory, source.substr(pos, end - pos)));
      pos = end;
    }
  }
  ImportRecord record;
  for (const std::string& path : paths) {
    if (session->Ended) break;
    TextSource text;
    if (!OpenImportSource(session, path, &text)) continue;
    if (!BeginRecord(session, record_type, &record)) {
      CloseTextSource(&text);
      break;
    }
    if (record.Fields.empty() && !AddField(session, &record, kTextCode)) {
      CloseTextSource(&text);
      break;
    }
    ImportField& first = record.Fields.front();
    std::string body;
    bool first_line = true;
    while (ReadLine(&text)) {
      if (!first_line) body += "\r\n";
      body += text.Line;
      first_line = false;
    }
    CloseTextSource(&text);
    if (body.size() > MaxLength(first)) {
      app::LogDiagnosticText(kDiagFileCut, path);
      NoteCutText("'" + path + "'", &session->Report);
      body.resize(MaxLength(first));
    }
    first.Text = std::move(body);
    if (!FinishRecord(session, &record)) break;
  }
}

}  // namespace definitions
