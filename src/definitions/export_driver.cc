/*
 * Exports the chosen records of a database one at a time, either to a file or through a temporary
 * file to the clipboard. RunExport opens the output, lists the record numbers from the hit list or
 * the whole database, and loads each record with LoadExportRecord. RecordText turns the record
 * into text by the chosen method, and WriteOutput appends it at the offset kept in ExportOutput.
 * Copies are written either as whole passes over the list or as repeats of each record. For the
 * clipboard, FinishClipboard reads the temporary file back after the output is closed, then
 * deletes it.
 */
#include "definitions/export_driver.h"

#include <algorithm>
#include <span>
#include <vector>

#include "app/activity_log.h"
#include "app/messages.h"
#include "app/show_message.h"
#include "definitions/definition_set.h"
#include "definitions/export_format.h"
#include "definitions/import_convert.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "search/hit_list.h"
#include "storage/database.h"
#include "storage/kinship.h"
#include "storage/offset_table.h"
#include "storage/record_buffer.h"
#include "storage/record_codec.h"
#include "storage/record_expression.h"
#include "storage/record_io.h"
#include "storage/record_ops.h"
#include "storage/record_seams.h"

namespace definitions {
namespace {

// Diagnostic code of a temporary file that could not be deleted.
constexpr unsigned kExportTempNotDeleted = 124;

// The open output: the file, where the next bytes go, and whether the text is written as the
// user's chosen character set (bytes as converted) or as UTF-8.
struct ExportOutput {
  platform::File File;
  std::string Path;  // the file written (the temporary file for the clipboard)
  std::uint64_t Offset = 0;
  bool RawBytes = false;
};

// Unless DOS or Macintosh conversion was asked for, the code-page text is stored as UTF-8; each
// write goes at Offset, which then moves past the bytes written.
bool WriteOutput(ExportOutput* out, std::string_view text) {
  const std::string bytes = out->RawBytes
                                ? std::string(text)
                                : platform::CodePageToUtf8(text, platform::SystemCodePage());
  if (!platform::WriteAt(out->File, out->Offset, bytes)) return false;
  out->Offset += bytes.size();
  return true;
}

// Opens the output by the rules of message 335. False (message shown, or Cancel) when the export
// must not go on.
bool OpenOutput(const ExportSettings& settings, ExportOutput* out) {
  // No output path means the clipboard: the text is gathered in a new temporary file, and message
  // 300 names that file if it cannot be made.
  if (settings.OutputPath.empty()) {
    std::string temp;
    if (!platform::TemporaryFileName(std::string_view(), "exp", &temp) ||
        !platform::CreateFile(temp, platform::Share::kRead, &out->File)) {
      app::ShowMessage(0, kMsgExportCannotOpen, {temp});
      return false;
    }
    out->Path = temp;
    return true;
  }
  const std::string& path = settings.OutputPath;
  out->Path = path;
  bool opened = false;
  if (platform::FileExists(path)) {
    const std::uint32_t answer =
        app::ShowMessage(app::kButtonOverwrite | app::kButtonAppend | app::kButtonCancel,
                         kMsgExportFileExists, {path});
    if (answer == app::kButtonCancel) return false;
    // Append opens the file as it stands and starts the offset at its current size; any answer
    // other than Cancel or Append recreates the file empty.
    if (answer == app::kButtonAppend) {
      opened = platform::OpenFile(path, platform::Access::kReadWrite, platform::Share::kRead,
                                  &out->File) &&
               platform::FileSize(out->File, &out->Offset);
    } else {
      opened = platform::CreateFile(path, platform::Share::kRead, &out->File);
    }
  } else {
    opened = platform::CreateFile(path, platform::Share::kRead, &out->File);
  }
  if (!opened) {
    app::ShowMessage(0, kMsgExportCannotOpen, {path});
    return false;
  }
  return true;
}

// The record numbers chosen by `what`, in hit-list order.
std::vector<std::uint32_t> ChosenRecords(const storage::Database& db,
                                         const ExportSettings& settings) {
  std::vector<std::uint32_t> numbers;
  const search::HitList& hits = *storage::RecordHitList(db);
  // Hit-list entries carry a mark bit that is not part of the record number.
  const auto unmarked = [](std::uint32_t entry) { return entry & ~search::kHitMarkBit; };
  switch (settings.What) {
    case ExportWhat::kCurrentRecord: {
      const std::uint32_t number = storage::CurrentHit(db);
      if (number != storage::kNone) numbers.push_back(number);
      break;
    }
    case ExportWhat::kHitList:
      for (std::uint32_t entry : hits.Entries) numbers.push_back(unmarked(entry));
      break;
    case ExportWhat::kAllRecords:
      numbers = storage::ListRecordNumbers(db);
      break;
    case ExportWhat::kRange: {
      // From and To are 1-based hit-list positions clamped to the list: with 5 entries, From 0 and
      // To 9 give positions 1 to 5, and From 4 with To 2 gives only position 2. An empty list
      // makes both 0, and the loop, which needs p >= 1, adds nothing.
      const auto length = static_cast<std::uint32_t>(hits.Entries.size());
      std::uint32_t to = std::min(std::max(settings.To, 1u), length);
      std::uint32_t from = std::min(std::max(settings.From, 1u), to);
      for (std::uint32_t p = from; p >= 1 && p <= to; ++p) {
        numbers.push_back(unmarked(hits.Entries[p - 1]));
      }
      break;
    }
  }
  return numbers;
}

// The text of one record in the settings' method, before the finishing steps; false after
// message 336 (formatted, no section for the record's type).
bool RecordText(const ExportSettings& settings, const ExportFormat& format,
                const ExportRecord& record, const KinRecords& kin, std::string* text) {
  // Formatted text goes through expansion, blank-line removal, conversion and line filling, in
  // that order; the separated and natural methods only convert.
  switch (settings.Method) {
    case ExportMethod::kFormatted: {
      const ExportSection* section = FindExportSection(format, record.Type);
      if (section == nullptr || section->Text.empty()) {
        app::ShowMessage(0, kMsgNoFormatForType, {record.Type});
        return false;
      }
      std::string out = ExpandFormatText(section->Text, record, kin);
      if ((settings.Flags & kExportNoBlankLines) != 0) out = RemoveBlankLines(out);
      out = ConvertExportText(out, settings.Flags);
      if (format.LeftMargin != 0 || format.TextWidth != 0)
        out = FillLines(out, format.LeftMargin, format.TextWidth);
      *text = std::move(out);
      break;
    }
    case ExportMethod::kCommaSeparated:
    case ExportMethod::kTabSeparated:
      *text = ConvertExportText(
          SeparatedRecordText(record,
                              settings.Method == ExportMethod::kCommaSeparated ? ',' : '\t',
                              (settings.Flags & kExportStandardSeparated) != 0),
          settings.Flags);
      break;
    case ExportMethod::kNatural:
      *text = ConvertExportText(NaturalRecordText(record), settings.Flags);
      break;
  }
  // Scrambling comes last, after conversion, and applies whatever the method.
  if ((settings.Flags & kExportScramble) != 0) NaturalScramble(text);
  return true;
}

// Puts the temporary file's text on the clipboard and deletes the file.
bool FinishClipboard(const ExportOutput& out, const ExportHooks& hooks) {
  std::string bytes;
  // Text stored as UTF-8 is decoded back to the code page before it reaches the clipboard; the
  // temporary file is deleted whatever the outcome, and a failed delete is only logged.
  bool ok = platform::ReadWholeFile(out.Path, &bytes);
  if (!ok) {
    app::ShowMessage(0, kMsgClipboardNoMemory, {static_cast<long>(out.Offset)});
  } else if (!hooks.PutClipboard ||
             !hooks.PutClipboard(
                 out.RawBytes ? bytes
                              : platform::DecodeTextFileBytes(bytes, platform::SystemCodePage()))) {
    app::ShowMessage(0, kMsgClipboardBusy);
    ok = false;
  }
  if (!platform::DeleteFile(out.Path)) app::LogDiagnostic(kExportTempNotDeleted);
  return ok;
}

}  // namespace

bool LoadExportRecord(storage::Database* db, std::uint32_t number, bool shown,
                      ExportRecord* record) {
  storage::StoredRecord stored;
  // The record held in memory as the database's current record is taken from there, so its unsaved
  // edits are exported; any other record is looked up, read and decoded from the record file.
  if (db->Record.Present && db->Record.Number == number) {
    stored = storage::RecordToStore(*db);
  } else {
    const std::uint32_t offset = storage::LookupRecordOffset(*db, number);
    if (offset == storage::kNone) return false;
    storage::RecordBuffer buffer;
    if (!storage::ReadRecordAt(db->Tex, offset, &buffer)) return false;
    if (!storage::DecodeRecord(storage::RecordBytes(buffer), storage::DecodeOptions{}, &stored))
      return false;
  }
  const DefinitionSet& set = CurrentDefinitions(*db);
  ExportRecord out;
  out.Type = stored.RecordType;
  out.Name = stored.RecordName;
  out.Parents = stored.Parents;
  out.Children = stored.Children;
  for (storage::StoredField& field : stored.Fields) {
    ExportField f;
    f.Code = field.TypeCode;
    const FieldType* type = FindFieldType(set, field.TypeCode);
    // A code with no type still gets a name, taken from FieldTypeOf's fallback.
    f.Name = type != nullptr ? type->Name : FieldTypeOf(set, field.TypeCode).Name;
    f.Text = std::move(field.Text);
    if (shown && storage::CodeLetter(field.DataType) == 'N') {
      f.Text = storage::FormattedNameText(*db, f.Text);
    }
    out.Fields.push_back(std::move(f));
  }
  // Formulas read this record, not the shown one; in record order, so that an earlier calculated
  // field gives its result and a later one its formula.
  for (std::size_t i = 0; shown && i < out.Fields.size(); ++i) {
    // stored.Fields and out.Fields run in step, with one export field per stored field, so i names
    // the same field in both; only the data type is read from stored here, because its text has
    // already been moved.
    if (storage::CodeLetter(stored.Fields[i].DataType) != '=') continue;
    out.Fields[i].Text =
        storage::EvaluateExpressionFor(db, FormulaRecordOf(out, number), out.Fields[i].Text);
  }
  out.Db = db;
  out.Number = number;
  *record = std::move(out);
  return true;
}

bool RunExport(storage::Database* db, const ExportSettings& given, const ExportHooks& hooks,
               std::uint32_t* records_written) {
  if (db == nullptr || storage::IsClosed(*db)) return false;
  ExportSettings settings = given;
  if (settings.Copies < 1) settings.Copies = 1;

  ExportFormat format;
  // Only the formatted method needs a format file; a file that cannot be read or has no sections
  // stops the export before any output is opened.
  if (settings.Method == ExportMethod::kFormatted &&
      !ReadExportFormatFile(settings.FormatPath, &format))
    return false;

  ExportOutput out;
  out.RawBytes = (settings.Flags & (kExportToDos | kExportToMacintosh)) != 0;
  if (!OpenOutput(settings, &out)) return false;

  const std::vector<std::uint32_t> numbers = ChosenRecords(*db, settings);
  const bool natural = settings.Method == ExportMethod::kNatural;
  // The natural method ignores copies. Collated copies repeat the whole list in passes; with
  // kExportNoCollate each record is written Copies times in a row, so records A, B, C with two
  // copies give A B C A B C or A A B B C C.
  const bool per_record = (settings.Flags & kExportNoCollate) != 0 && !natural;
  const std::uint32_t passes = (natural || per_record) ? 1 : settings.Copies;
  const std::uint32_t repeats = per_record ? settings.Copies : 1;

  // The relatives of a "FROM" placeholder are read like the exported records; the hit list is
  // not touched.
  const KinRecords kin = [db](const ExportRecord& record, bool parents) {
    std::vector<ExportRecord> relatives;
    for (const std::uint32_t number :
         storage::ResolveNamesAsHitList(db, parents ? record.Parents : record.Children)) {
      ExportRecord relative;
      if (LoadExportRecord(db, number, true, &relative)) relatives.push_back(std::move(relative));
    }
    return relatives;
  };
  // count starts at 1 and rises with each write, copies included; a record's Count is taken before
  // its copies, so with two uncollated copies A gets 1 and B gets 3.
  std::uint32_t count = 1;  // the running record count
  bool ok = true;
  bool stop = false;
  bool unread = false;  // a record could not be read: the rest go out, and the export fails
  for (std::uint32_t pass = 0; pass < passes && ok && !stop; ++pass) {
    for (std::uint32_t number : numbers) {
      ExportRecord record;
      // The natural method takes the stored text; the other methods take the text as shown.
      if (!LoadExportRecord(db, number, settings.Method != ExportMethod::kNatural, &record)) {
        if (!unread) app::ShowMessage(0, kMsgCannotReadRecord);
        app::LogDiagnostic(kDiagRecordNotExported, number);
        unread = true;
        continue;
      }
      record.Count = static_cast<std::int32_t>(count);
      std::string text;
      // A missing format section ends the whole export, not just this record.
      if (!RecordText(settings, format, record, kin, &text)) {
        ok = false;
        break;
      }
      for (std::uint32_t k = 0; k < repeats && ok; ++k) {
        // After a false from Progress, the remaining copies of this record still go out before the
        // loops stop, and stopping leaves ok true.
        if (hooks.Progress &&
            !hooks.Progress(app::FormatMessage(kMsgExporting, {static_cast<long>(count)})))
          stop = true;
        if (!WriteOutput(&out, text)) {
          app::ShowMessage(0, kMsgExportProblem,
                           {settings.OutputPath.empty() ? out.Path : settings.OutputPath});
          ok = false;
          break;
        }
        ++count;
      }
      if (!ok || stop) break;
    }
  }
  // The file is closed on every path; a failed close is reported only when nothing failed before
  // it.
  if (!platform::Close(&out.File) && ok) {
    app::ShowMessage(0, kMsgExportProblem,
                     {settings.OutputPath.empty() ? out.Path : settings.OutputPath});
    ok = false;
  }
  // count started at 1, so one less is the number of writes.
  if (records_written != nullptr) *records_written = count - 1;
  if (unread && ok && settings.OutputPath.empty()) {
    // What reached the clipboard is still given; the export reports the loss all the same.
    (void)FinishClipboard(out, hooks);
    return false;
  }
  if (unread) ok = false;
  // On failure, the temporary file of a clipboard export is deleted and the clipboard is left
  // untouched.
  if (settings.OutputPath.empty()) {
    if (ok) return FinishClipboard(out, hooks);
    if (!platform::DeleteFile(out.Path)) app::LogDiagnostic(kExportTempNotDeleted);
  }
  return ok;
}

}  // namespace definitions
