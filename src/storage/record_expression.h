// Expressions and @-variables bound to an open database: the one entry point through which
// calculated fields, command arguments ("{@...}"), MessageBox text, and export and print formats
// evaluate formulas and expand @-variables. The engine itself is values/expression.h.
//
// A formula reads a record as a FormulaRecord: the shown record (RecordOf) or any other record
// the caller decoded (export and print formats walk the hit list without showing each record).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/limits.h"

namespace storage {

struct Database;

struct FormulaField {
  std::uint16_t Code = 0;  // field type code
  std::string Text;        // as shown: a calculated field earlier in the record has its result
  std::string Stored;      // as stored (the formula of a calculated field), for @CheckSum
};

struct FormulaRecord {
  std::uint32_t Number = kNone;
  std::string TypeName;
  std::string Name;
  std::vector<FormulaField> Fields;  // in record order
  // The field with the caret and its selection, for @Fieldname, @Fieldtype and @Selection;
  // kNoCurrent for a record that is not shown.
  std::size_t Current = kNoCurrent;
  std::string Selection;
  static constexpr std::size_t kNoCurrent = static_cast<std::size_t>(-1);
};

// The record shown in `db` as formulas read it; an empty record (no fields, number kNone) when
// none is shown.
[[nodiscard]] FormulaRecord RecordOf(const Database& db);

// The result of `formula` against the shown record: its value, or the text of the message that
// stopped it (Error! ...). A leading "=" is skipped. `db` may be nullptr: field references then
// read as unknown symbols.
[[nodiscard]] std::string EvaluateExpression(Database* db, std::string_view formula);
// The same against `record`.
[[nodiscard]] std::string EvaluateExpressionFor(Database* db, const FormulaRecord& record,
                                                std::string_view formula);

// The value of one @-variable reference ("{@Recno}", "@Recno" or "{@Recno}..."; cut at "}" and
// at 31 characters) for the shown record; an unknown name gives empty text. `count` and `page`
// are the running record count and page number of export and print formats (0 elsewhere).
// `db` may be nullptr (no database open): only the values that need none are given.
[[nodiscard]] std::string ExpandAtVariable(Database* db, std::string_view reference,
                                           std::int32_t count = 0, std::uint32_t page = 0);
// The same for `record`.
[[nodiscard]] std::string ExpandAtVariableFor(Database* db, const FormulaRecord& record,
                                              std::string_view reference, std::int32_t count,
                                              std::uint32_t page);

// The most recent search text, for @LastSearch; the search commands remember it.
void RememberSearchText(std::string_view text);
[[nodiscard]] const std::string& LastSearchText();

}  // namespace storage
