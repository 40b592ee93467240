// The text one record becomes in each export method, and the steps every method's text passes
// through before it is written (blank-line removal, character conversion, line filling,
// scrambling). All text here is code-page text; the driver encodes it for the file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/limits.h"
#include "storage/record_expression.h"

namespace definitions {

// A record as the writers see it: its fields in record order with their type names and the text
// to write.
struct ExportField {
  std::uint16_t Code = 0;  // field type code
  std::string Name;        // field type name
  std::string Text;
};
struct ExportRecord {
  std::string Type;
  std::string Name;
  std::string Parents;  // kin lists, names separated by single blanks
  std::string Children;
  std::vector<ExportField> Fields;
  // For @-variable placeholders: the database, the record's number and the running count.
  storage::Database* Db = nullptr;
  std::uint32_t Number = storage::kNone;
  std::int32_t Count = 0;
};

// The record as formulas and @-variables read it.
[[nodiscard]] storage::FormulaRecord FormulaRecordOf(const ExportRecord& record,
                                                     std::uint32_t number);

// The relatives a "FROM" placeholder gathers from: the parents (or children) of `record`, found
// from its kin lists, in the order a kin search lists them.
using KinRecords = std::function<std::vector<ExportRecord>(const ExportRecord& record,
                                                           bool parents)>;

// The format text of a section for `record`: escape sequences processed, field placeholders
// replaced by their field's text (0x0E removed; upper case when the placeholder holds no
// lower-case letter); @-variable placeholders ("{@Recno}") by their value for the record. A
// placeholder with "FROM Parent(s)" or "FROM Child(ren)" joins the field's text in each relative
// that `kin` gives, with its "DELIMITER" (default CR LF) between them; without `kin` it gives
// nothing.
[[nodiscard]] std::string ExpandFormatText(std::string_view format_text,
                                           const ExportRecord& record,
                                           const KinRecords& kin = {});

// The value of one field reference (the text between a placeholder's braces, such as
// "Author[2]") in `record`, by the rules of ExpandFormatText; empty for an absent field.
[[nodiscard]] std::string FieldReferenceValue(std::string_view reference,
                                              const ExportRecord& record);

// Every line that is empty or holds only spaces and tabs is dropped with its line break.
[[nodiscard]] std::string RemoveBlankLines(std::string_view text);

// Windows to DOS (kExportToDos) or Windows to Macintosh (kExportToMacintosh); other flags give
// the text unchanged.
[[nodiscard]] std::string ConvertExportText(std::string_view text, std::uint32_t flags);

// Each line is indented by `left_margin` spaces and, when `text_width` is not 0, cut into pieces
// of whole words (a word keeps the spaces and hyphens after it) no wider than the width; the
// first word of a piece is taken however long. Line breaks are kept as they stand; a cut adds
// CR LF.
[[nodiscard]] std::string FillLines(std::string_view text, std::uint32_t left_margin,
                                    std::uint32_t text_width);

// One line of comma (or tab) separated values ended by CR LF. A value is enclosed in double
// quotation marks when it holds the separator, a line break or begins with a quotation mark;
// CR and LF are written "\r" and "\n", and inside an enclosed value the quotation mark and the
// backslash get a backslash before them, so that the import reads every value back as it was.
// With `standard`, the form spreadsheets and other programs write: a value is enclosed when it
// holds the separator, a quotation mark or a line break, a quotation mark inside it is doubled
// and line breaks and backslashes stand as they are.
[[nodiscard]] std::string SeparatedRecordText(const ExportRecord& record, char separator,
                                              bool standard = false);

// The long natural form of the record, as the natural import reads it.
[[nodiscard]] std::string NaturalRecordText(const ExportRecord& record);

}  // namespace definitions
