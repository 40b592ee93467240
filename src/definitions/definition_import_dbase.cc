// dBASE tables as a source of definitions: the column descriptors of the header give field
// types, the table's file name a record type. Only the header is read; a table may be large.
#include <algorithm>
#include <array>
#include <utility>

#include "app/show_message.h"
#include "definitions/definition_import_support.h"
#include "platform/file.h"
#include "values/case_table.h"

namespace definitions::import_detail {
namespace {

constexpr unsigned kMsgCannotOpen = 300;
constexpr unsigned kMsgNotDbase = 310;
constexpr std::size_t kMaxColumns = 160;
constexpr std::size_t kColumnNameBytes = 11;
constexpr std::size_t kColumnTypeOffset = 11;

struct Column {
  std::string Name;  // the first letter as stored, the rest in lower case
  char Type = 'C';
};

// Header and descriptor sizes by version (the first byte without its top bit); false for a
// version that is not a dBASE table.
bool LayoutOf(std::uint8_t first_byte, std::size_t* header, std::size_t* descriptor) {
  switch (first_byte & 0x7F) {
    case 0x02:
      *header = 8;
      *descriptor = 16;
      return true;
    case 0x03:
    case 0x0B:
    case 0x43:
    case 0x75:
      *header = 32;
      *descriptor = 32;
      return true;
    default:
      return false;
  }
}

std::string ColumnName(std::span<const std::uint8_t> descriptor) {
  std::string name;
  for (std::size_t i = 0; i < kColumnNameBytes && descriptor[i] != 0; ++i) {
    const auto c = static_cast<unsigned char>(descriptor[i]);
    name.push_back(static_cast<char>(i == 0 ? c : values::ToLower(c)));
  }
  return name;
}

// Reads the columns of the table at `path`. A file that cannot be opened shows message 300, one
// with an unknown version message 310. A header cut short ends the columns where it ends.
bool ReadColumns(std::string_view path, std::vector<Column>* columns) {
  platform::File file;
  std::array<std::uint8_t, 1> first{};
  if (!platform::OpenFile(path, platform::Access::kRead, platform::Share::kAll, &file) ||
      !platform::ReadExactAt(file, 0, first)) {
    app::ShowMessage(app::kButtonOk, kMsgCannotOpen, {path});
    return false;
  }
  std::size_t header = 0;
  std::size_t size = 0;
  if (!LayoutOf(first[0], &header, &size)) {
    app::ShowMessage(app::kButtonOk, kMsgNotDbase, {path});
    return false;
  }
  std::vector<std::uint8_t> bytes(size * kMaxColumns);
  std::size_t got = 0;
  if (!platform::ReadAt(file, header, bytes, &got)) {
    app::ShowMessage(app::kButtonOk, kMsgCannotOpen, {path});
    return false;
  }
  std::vector<Column> read;
  for (std::size_t at = 0; at + size <= got; at += size) {
    const std::span<const std::uint8_t> descriptor(bytes.data() + at, size);
    if (descriptor[0] == 0x0D || descriptor[0] == 0) break;
    read.push_back(
        Column{ColumnName(descriptor), static_cast<char>(descriptor[kColumnTypeOffset])});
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
