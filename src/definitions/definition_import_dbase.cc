// dBASE tables as a source of definitions: the column descriptors of the header give field
// types, the table's file name a record type. Only the header is read; a table may be large.
#include <algorithm>
#include <utility>

#include "app/show_message.h"
#include "definitions/dbase_header.h"
#include "definitions/definition_import_support.h"
#include "platform/file.h"
#include "values/case_table.h"

namespace definitions::import_detail {
namespace {

constexpr unsigned kMsgCannotOpen = 300;
constexpr unsigned kMsgNotDbase = 310;
constexpr std::size_t kMaxColumns = 160;

struct Column {
  std::string Name;  // the first letter as stored, the rest in lower case
  char Type = 'C';
};

std::string ColumnName(std::string_view stored) {
  std::string name;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const auto c = static_cast<unsigned char>(stored[i]);
    name.push_back(static_cast<char>(i == 0 ? c : values::ToLower(c)));
  }
  return name;
}

// Reads the columns of the table at `path`. A file that cannot be opened or read shows message
// 300, one with an unknown version message 310. A header cut short ends the columns where it ends.
bool ReadColumns(std::string_view path, std::vector<Column>* columns) {
  platform::File file;
  if (!platform::OpenFile(path, platform::Access::kRead, platform::Share::kAll, &file)) {
    app::ShowMessage(app::kButtonOk, kMsgCannotOpen, {path});
    return false;
  }
  DbaseTableHeader header;
  switch (ReadDbaseHeader(file, kMaxColumns, &header)) {
    case DbaseHeaderRead::kUnreadable:
      app::ShowMessage(app::kButtonOk, kMsgCannotOpen, {path});
      return false;
    case DbaseHeaderRead::kUnknownVersion:
      app::ShowMessage(app::kButtonOk, kMsgNotDbase, {path});
      return false;
    case DbaseHeaderRead::kCut:  // only the columns are wanted, and a cut header has none
    case DbaseHeaderRead::kRead:
      break;
  }
  std::vector<Column> read;
  for (const DbaseColumn& column : header.Columns) {
    read.push_back(Column{ColumnName(column.Name), column.Type});
  }
  *columns = std::move(read);
  return true;
}

FieldType ColumnFieldType(const Column& column, std::span<const FieldType> table) {
  FieldType type = NewFieldTypeFromTemplate(table, column.Name);
  switch (column.Type) {
    case 'C':
      type.Type = DataTypeByWord(kLineOfTextWord);
      break;
    case 'D':
      type.Type = DataTypeByWord(kDateWord);
      break;
    case 'F':
    case 'N':
      type.Type = DataTypeByWord(kNumberWord);
      break;
    case 'L':
      type.Type = DataTypeByWord(kLineOfTextWord);
      type.MaxChars = 1;
      type.Format.assign(1, 'Y');  // a yes-or-no template
      break;
    case 'M':
      type.Type = DataTypeByWord(kTextWord);
      break;
    default:
      break;
  }
  return type;
}

// The record type named by the table: its file name up to the first character that is not a
// letter, digit or underscore, in lower case, then normalised.
std::string TableRecordTypeName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t end = 0;
  while (end < name.size() && IsNameChar(static_cast<unsigned char>(name[end]))) ++end;
  return NormaliseName(values::LowerCase(name.substr(0, std::min(end, kMaxNameLength))));
}

}  // namespace

ImportEnd ImportDbaseFieldTypes(std::string_view path, const ImportProgress& progress,
                                FieldTypeDraft* draft) {
  std::vector<Column> columns;
  if (!ReadColumns(path, &columns)) return ImportEnd::kFailed;
  ReplaceQuestion question;
  ProgressCounter counter{progress};
  for (const Column& column : columns) {
    if (!counter.Step()) return ImportEnd::kStopped;
    if (column.Name.empty()) continue;
    std::vector<FieldType> table = draft->Listed;
    table.insert(table.end(), draft->Hidden.begin(), draft->Hidden.end());
    FieldType type = ColumnFieldType(column, table);
    if (FieldType* listed = ListedFieldType(draft, column.Name)) {
      const Answer answer = question.Ask(column.Name);
      if (answer == Answer::kCancel) return ImportEnd::kCancelled;
      if (answer == Answer::kReplace) *listed = std::move(type);
      continue;
    }
    (void)AddImportedFieldType(std::move(type), draft);
  }
  return ImportEnd::kDone;
}

ImportEnd ImportDbaseRecordType(std::string_view path, const ImportProgress& progress,
                                std::vector<RecordType>* drafts) {
  std::vector<Column> columns;
  if (!ReadColumns(path, &columns)) return ImportEnd::kFailed;
  ProgressCounter counter{progress};
  RecordType type;
  type.Name = TableRecordTypeName(path);
  for (const Column& column : columns) {
    if (!counter.Step()) return ImportEnd::kStopped;
    if (!column.Name.empty()) type.FieldNames.push_back(column.Name);
  }
  if (!IsLegalName(type.Name)) return ImportEnd::kDone;
  const std::size_t listed = ListedRecordType(*drafts, type.Name);
  if (listed == kNoRecordType) {
    drafts->push_back(std::move(type));
    return ImportEnd::kDone;
  }
  ReplaceQuestion question;
  const Answer answer = question.Ask(type.Name);
  if (answer == Answer::kCancel) return ImportEnd::kCancelled;
  if (answer == Answer::kReplace) (*drafts)[listed].FieldNames = std::move(type.FieldNames);
  return ImportEnd::kDone;
}

}  // namespace definitions::import_detail
