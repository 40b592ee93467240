// The record in progress of the format-driven import methods.
#include "definitions/import_format_record.h"

#include <utility>

#include "app/activity_log.h"
#include "app/messages.h"
#include "app/show_message.h"
#include "definitions/definition_set.h"
#include "definitions/field_type.h"
#include "definitions/record_type.h"
#include "platform/file.h"
#include "storage/header.h"
#include "storage/record_buffer.h"
#include "storage/record_codec.h"
#include "storage/record_io.h"
#include "storage/record_ops.h"

namespace definitions {
namespace {

// A search gave up on a pattern over a source line (with the line number); message 322 follows.
constexpr unsigned kDiagPatternTooMuchWork = 4702;

bool LoadTemplate(ImportSession* session, const std::string& path, ImportRecord* out) {
  platform::File file;
  storage::TexHeader header;
  storage::RecordBuffer buffer;
  storage::StoredRecord stored;
  // The template's first record is read directly after its header. A failure at any step gives the
  // same message naming the template path.
  if (!platform::OpenFile(path, platform::Access::kRead, platform::Share::kAll, &file) ||
      !storage::ReadHeader(file, &header) ||
      !storage::ReadRecordAt(file, storage::kHeaderSize, &buffer) ||
      !storage::DecodeRecord(storage::RecordBytes(buffer), storage::DecodeOptions{}, &stored)) {
    app::ShowMessage(app::kButtonOk, storage::kMsgTemplateDamaged, {path});
    return false;
  }
  // The name and kin links of the record the template was saved from belong to that record.
  out->TypeName = stored.RecordType;
  for (storage::StoredField& field : stored.Fields) {
    // Fields beyond the record limit are dropped silently.
    if (out->Fields.size() >= kMaxFields) break;
    ImportField imported;
    // Field types are resolved through the session by their stored codes.
    imported.Type = SessionFieldType(session, field.TypeCode);
    imported.Text = std::move(field.Text);
    out->Fields.push_back(std::move(imported));
  }
  return true;
}

bool Begin(FormatRecord* builder) {
  ImportSession* session = builder->Session;
  const ImportFormat& format = *builder->Format;
  // A template record starts untyped; the copy below then sets its type and fields.
  const std::string_view type = format.FromTemplate ? std::string_view() : format.RecordType;
  if (!BeginRecord(session, type, &builder->Record)) return false;
  // Each new record is a fresh copy of the template loaded once in StartFormatRecord.
  if (format.FromTemplate) builder->Record = builder->Template;
  builder->Started = true;
  // A record holding only template fields is not saved until some text reaches it.
  builder->Received = false;
  return true;
}

// The first run of name characters, at most a name's length.
std::string_view NameRun(std::string_view text) {
  // Characters before the first name character are skipped, so "  #Book title" yields "Book".
  std::size_t from = 0;
  while (from < text.size() && !IsNameChar(static_cast<unsigned char>(text[from]))) ++from;
  std::size_t to = from;
  while (to < text.size() && to - from < kMaxNameLength &&
         IsNameChar(static_cast<unsigned char>(text[to]))) {
    ++to;
  }
  return text.substr(from, to - from);
}

// The field holding the entry's occurrence, or nullptr.
ImportField* FindOccurrence(ImportRecord* record, const FormatEntry& entry, unsigned* seen) {
  *seen = 0;
  for (ImportField& field : record->Fields) {
    if (field.Type.Code != entry.Code) continue;
    // When no field is returned, *seen holds how many fields of that type exist; AppendToTarget
    // uses it to add the missing ones.
    if (++*seen == entry.Occurrence) return &field;
  }
  return nullptr;
}

}  // namespace

// The builder keeps a pointer to format, so the format must outlive the builder.
bool StartFormatRecord(ImportSession* session, const ImportFormat& format, FormatRecord* builder) {
  *builder = FormatRecord{};
  builder->Session = session;
  builder->Format = &format;
  if (format.FromTemplate && !LoadTemplate(session, format.RecordType, &builder->Template)) {
    session->Ended = true;
    return false;
  }
  return true;
}

bool AppendToTarget(FormatRecord* builder, const FormatEntry* entry, std::string_view text,
                    bool* target_lost) {
  *target_lost = false;
  if (entry == nullptr || entry->Target == FormatTarget::kNowhere) return true;
  // Empty text only continues a field that exists (a blank line inside a multi-line field).
  if (text.empty() && !builder->Started) return true;
  if (!builder->Started && !Begin(builder)) return false;
  ImportRecord& record = builder->Record;
  switch (entry->Target) {
    case FormatTarget::kNowhere:
      return true;
    case FormatTarget::kRecordName:
    case FormatTarget::kRecordType: {
      const std::string_view name = NameRun(text);
      if (name.empty()) return true;
      builder->Received = true;
      if (entry->Target == FormatTarget::kRecordName) {
        record.Name = std::string(name);
        return true;
      }
      RecordType type;
      // The defined spelling of a known type is used; an unknown name is kept as written for
      // FinishRecord to handle.
      record.TypeName = FindRecordType(CurrentDefinitions(*builder->Session->Db), name, &type)
                            ? type.Name
                            : std::string(name);
      return true;
    }
    case FormatTarget::kField:
      break;
  }
  unsigned seen = 0;
  ImportField* field = FindOccurrence(&record, *entry, &seen);
  if (field == nullptr) {
    if (text.empty()) return true;
    // For occurrence 3 with one field of the type already present, missing is 2: one empty field,
    // then the field that takes the text.
    const std::size_t missing = entry->Occurrence - seen;
    if (record.Fields.size() + missing > kMaxFields) {
      *target_lost = true;  // the text is dropped
      return true;
    }
    ImportField added;
    added.Type = SessionFieldType(builder->Session, entry->Code);
    for (std::size_t i = 0; i < missing; ++i) record.Fields.push_back(added);
    // The pointer is taken after the pushes, because push_back may move the vector's fields.
    field = &record.Fields.back();
  }
  AppendFieldText(field, text);
  if (!text.empty()) builder->Received = true;
  return true;
}

bool EndFormatRecord(FormatRecord* builder) {
  // The flags are reset before saving, so the next text begins a new record even when saving
  // fails.
  const bool save = builder->Started && builder->Received;
  builder->Started = false;
  builder->Received = false;
  // When nothing is saved, the result only reports whether the session is still running.
  if (!save) return !builder->Session->Ended;
  return FinishRecord(builder->Session, &builder->Record);
}

bool ReportFormatProgress(ImportSession* session, long line) {
  // Only every 50th source line (50, 100, …) reports, with that line number and the records saved
  // so far.
  if (line % kFormatProgressLines != 0) return true;
  const std::string text = app::FormatMessage(kMsgLineAndRecord, {line, session->Count});
  app::LogText(app::kLogProgress, text);
  if (!ReportImportProgress(text)) {
    session->Ended = true;
    return false;
  }
  return true;
}

bool SearchFormatPattern(ImportSession* session, const TextSource& source,
                         std::string_view pattern_text, const Pattern& pattern, std::size_t from,
                         bool no_empty_at_from, PatternMatch* match, bool* found) {
  *found = false;
  switch (SearchPattern(source.Line, from, pattern, no_empty_at_from, match)) {
    case PatternSearch::kFound:
      *found = true;
      return true;
    case PatternSearch::kNotFound:
      return true;
    case PatternSearch::kTooMuchWork:
      break;
  }
  // The source line number is logged because message 322 names only the pattern. The session ends
  // as failed.
  app::LogDiagnostic(kDiagPatternTooMuchWork, static_cast<unsigned long>(source.LineNumber));
  app::ShowMessage(app::kButtonOk, kMsgIllegalPattern, {pattern_text});
  session->Ended = true;
  session->Failed = true;
  return false;
}

}  // namespace definitions
