/*
 * Imports field types and record types into editor drafts from this program's definition files,
 * older definition files and dBASE tables. The older formats and dBASE tables are passed on to
 * import_detail functions. For this program's files, each line of the relevant section is parsed.
 * A name that is already listed goes through a ReplaceQuestion, whose Yes to all lasts for one
 * import call. A ProgressCounter reports each accepted line and stops the import when the callback
 * declines. DetectImportSource reads the first non-comment line to pick between the two definition
 * formats.
 */
#include "definitions/definition_import.h"

#include <utility>

#include "app/messages.h"
#include "app/show_message.h"
#include "definitions/attribute_line.h"
#include "definitions/definition_file.h"
#include "definitions/definition_import_support.h"
#include "definitions/definition_lines.h"
#include "definitions/text_source.h"
#include "values/case_table.h"

namespace definitions {
namespace import_detail {
namespace {

constexpr unsigned kMsgCannotOpen = 300;
constexpr unsigned kMsgIllegalName = 323;
constexpr unsigned kMsgImporting = 407;
constexpr unsigned kMsgStopping = 415;
constexpr unsigned kMsgNameClash = 424;
constexpr unsigned kMsgAlreadyDefined = 428;

}  // namespace

Answer ReplaceQuestion::Ask(std::string_view name) {
  // Once Yes to all is chosen, every later name asked of this object is replaced without a prompt.
  if (YesToAll) return Answer::kReplace;
  const std::uint32_t style =
      app::kButtonYes | app::kButtonYesToAll | app::kButtonNo | app::kButtonCancel;
  switch (app::ShowMessage(style, kMsgAlreadyDefined, {name})) {
    case app::kButtonYes:
      return Answer::kReplace;
    case app::kButtonYesToAll:
      YesToAll = true;
      return Answer::kReplace;
    case app::kButtonNo:
      return Answer::kKeep;
    // Any other button, such as Cancel or closing the box, ends the import.
    default:
      return Answer::kCancel;
  }
}

// The count rises before the report, so the first message shows 1, and with no callback the import
// never stops. When the callback declines, the stopping message is sent once and its answer is
// ignored.
bool ProgressCounter::Step() {
  ++Count;
  if (!Progress) return true;
  if (Progress(app::FormatMessage(kMsgImporting, {Count}))) return true;
  (void)Progress(app::FormatMessage(kMsgStopping, {}));
  return false;
}

// The code is recomputed from the name, so a code from the parsed line is discarded. A refused
// type is dropped after its message, and the import goes on.
bool AddImportedFieldType(FieldType type, FieldTypeDraft* draft) {
  if (!IsLegalName(type.Name)) {
    app::ShowMessage(app::kButtonOk, kMsgIllegalName, {type.Name});
    return false;
  }
  type.Code = FieldTypeCode(type.Name);
  const FieldType* clash = FindFieldTypeByCode(draft->Listed, type.Code);
  if (clash == nullptr) clash = FindFieldTypeByCode(draft->Hidden, type.Code);
  if (clash != nullptr) {
    app::ShowMessage(app::kButtonOk, kMsgNameClash, {type.Name, clash->Name});
    return false;
  }
  draft->Listed.push_back(std::move(type));
  return true;
}

// The first listed type whose name matches without case. The pointer is valid only until Listed
// grows.
FieldType* ListedFieldType(FieldTypeDraft* draft, std::string_view name) {
  for (FieldType& type : draft->Listed) {
    if (values::EqualNoCase(type.Name, name)) return &type;
  }
  return nullptr;
}

std::size_t ListedRecordType(const std::vector<RecordType>& drafts, std::string_view name) {
  for (std::size_t i = 0; i < drafts.size(); ++i) {
    if (values::EqualNoCase(drafts[i].Name, name)) return i;
  }
  return kNoRecordType;
}

bool ReadSource(std::string_view path, std::string* text) {
  if (ReadDefinitionText(path, text)) return true;
  app::ShowMessage(app::kButtonOk, kMsgCannotOpen, {path});
  return false;
}

// Skips characters that are not name characters, then takes the run of name characters. For
// example, line "  ab,cd" from pos 0 gives "ab" with pos 4; the next call gives "cd" with pos 7; a
// further call gives an empty name.
std::string_view NextName(std::string_view line, std::size_t* pos) {
  std::size_t i = *pos;
  while (i < line.size() && !IsNameChar(static_cast<unsigned char>(line[i]))) ++i;
  const std::size_t start = i;
  while (i < line.size() && IsNameChar(static_cast<unsigned char>(line[i]))) ++i;
  *pos = i;
  const std::size_t length = i - start;
  // *pos is past the whole run, so the characters beyond kMaxNameLength are dropped rather than
  // returned by the next call.
  return line.substr(start, length < kMaxNameLength ? length : kMaxNameLength);
}

}  // namespace import_detail

namespace {

using import_detail::Answer;

// The lines of the first section `name` of a definition file of this program, comments left out.
std::vector<std::string_view> SectionOf(std::string_view text, std::string_view name) {
  std::vector<std::string_view> out;
  const std::vector<std::string_view> lines = SplitTextLines(text);
  std::size_t i = 0;
  while (i < lines.size() && !IsSectionLine(lines[i], name)) ++i;
  if (i == lines.size()) return out;
  for (++i; i < lines.size() && (lines[i].empty() || lines[i][0] != '['); ++i) {
    if (!IsDefinitionComment(lines[i])) out.push_back(lines[i]);
  }
  return out;
}

ImportEnd ImportFileFieldTypes(std::string_view text, const ImportProgress& progress,
                               FieldTypeDraft* draft) {
  import_detail::ReplaceQuestion question;
  import_detail::ProgressCounter counter{progress};
  for (std::string_view line : SectionOf(text, kFieldsSection)) {
    FieldType type;
    // Lines that do not parse are not counted in the progress.
    if (!ParseAttributeLine(line, &type)) continue;
    if (!counter.Step()) return ImportEnd::kStopped;
    // Only listed types are matched by name. A name that belongs to a hidden type goes to
    // AddImportedFieldType and is refused there as a clash.
    if (FieldType* listed = import_detail::ListedFieldType(draft, type.Name)) {
      const Answer answer = question.Ask(type.Name);
      if (answer == Answer::kCancel) return ImportEnd::kCancelled;
      // A replacement takes the parsed type as it is, without the legality check or code
      // recomputation that a new type gets.
      if (answer == Answer::kReplace) *listed = std::move(type);
      continue;
    }
    (void)import_detail::AddImportedFieldType(std::move(type), draft);
  }
  return ImportEnd::kDone;
}

ImportEnd ImportFileRecordTypes(std::string_view text, const ImportProgress& progress,
                                std::vector<RecordType>* drafts) {
  import_detail::ReplaceQuestion question;
  import_detail::ProgressCounter counter{progress};
  for (std::string_view line : SectionOf(text, kRecordsSection)) {
    RecordType type = ParseRecordTypeLine(line);
    // Lines with no field names or an illegal name are skipped without being counted.
    if (type.FieldNames.empty() || !IsLegalName(type.Name)) continue;
    if (!counter.Step()) return ImportEnd::kStopped;
    const std::size_t listed = import_detail::ListedRecordType(*drafts, type.Name);
    if (listed == kNoRecordType) {
      drafts->push_back(std::move(type));
      continue;
    }
    const Answer answer = question.Ask(type.Name);
    if (answer == Answer::kCancel) return ImportEnd::kCancelled;
    // Replace changes only the field names. The draft keeps its own name, in its own case, and its
    // other members.
    if (answer == Answer::kReplace) (*drafts)[listed].FieldNames = std::move(type.FieldNames);
  }
  return ImportEnd::kDone;
}

}  // namespace

ImportSource DetectImportSource(std::string_view path, ImportSource chosen) {
  // A dBASE choice is kept without reading the file.
  if (chosen == ImportSource::kDbaseTable) return chosen;
  std::string text;
  // An unreadable file keeps the chosen source; the import that follows then shows message 300.
  if (!ReadDefinitionText(path, &text)) return chosen;
  for (std::string_view line : SplitTextLines(text)) {
    if (IsDefinitionComment(line)) continue;
    // The first line that is not a comment decides. '[' marks a section heading, ':' the older
    // format, and anything else keeps the choice. A text made only of comments also keeps it.
    if (line[0] == '[') return ImportSource::kDefinitionFile;
    if (line[0] == ':') return ImportSource::kOlderDefinitionFile;
    return chosen;
  }
  return chosen;
}

ImportEnd ImportFieldTypes(std::string_view path, ImportSource source,
                           const ImportProgress& progress, FieldTypeDraft* draft) {
  // A dBASE table is read from its path by the import_detail function. The other sources are read
  // as text first, and a failed read gives kFailed after message 300.
  if (source == ImportSource::kDbaseTable) {
    return import_detail::ImportDbaseFieldTypes(path, progress, draft);
  }
  std::string text;
  if (!import_detail::ReadSource(path, &text)) return ImportEnd::kFailed;
  if (source == ImportSource::kOlderDefinitionFile) {
    return import_detail::ImportOlderFieldTypes(text, progress, draft);
  }
  return ImportFileFieldTypes(text, progress, draft);
}

ImportEnd ImportRecordTypes(std::string_view path, ImportSource source,
                            const ImportProgress& progress, std::vector<RecordType>* drafts) {
  if (source == ImportSource::kDbaseTable) {
    return import_detail::ImportDbaseRecordType(path, progress, drafts);
  }
  std::string text;
  if (!import_detail::ReadSource(path, &text)) return ImportEnd::kFailed;
  if (source == ImportSource::kOlderDefinitionFile) {
    return import_detail::ImportOlderRecordTypes(text, progress, drafts);
  }
  return ImportFileRecordTypes(text, progress, drafts);
}

}  // namespace definitions
