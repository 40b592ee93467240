/*
 * Binds the formula engine and the @-variable table to one database and one FormulaRecord.
 * EvaluateExpressionFor puts the database and the record into a Binding on its own stack frame and
 * gives the engine four callbacks (ReadField, HasField, Symbol, Braced). Each callback casts the
 * context pointer back to that Binding, so the Binding is only valid during that call.
 * ExpandAtVariableFor finds the row for a reference, computes its value in AtValue, and then
 * upper-cases and limits it. The plain forms build the record from the shown one with RecordOf,
 * while the For forms take a record from the caller. One function-local static holds the last
 * search text; RememberSearchText, LastSearchText and @LastSearch all share it.
 */
#include "storage/record_expression.h"

#include <algorithm>

#include "definitions/definition_set.h"
#include "definitions/field_type.h"
#include "platform/system.h"
#include "storage/checksum.h"
#include "storage/database.h"
#include "storage/record_model.h"
#include "storage/record_seams.h"
#include "values/at_variables.h"
#include "values/case_table.h"
#include "values/date_format.h"
#include "values/expression.h"
#include "values/expression_values.h"
#include "values/intl_settings.h"

namespace storage {
namespace {

// A function-local static, so there is a single text for the whole program, created on first use
// and shared by every database.
std::string& SearchText() {
  static std::string text;
  return text;
}

// What an evaluation reads: the database (for its definitions, path and hit list) and the record.
struct Binding {
  Database* Db;
  const FormulaRecord* Record;
};

// Returns no type when there is no database, so a name that is absent from the record then reads
// as unknown rather than empty.
const definitions::FieldType* DefinedType(const Database* db, std::string_view name) {
  if (db == nullptr) return nullptr;
  return definitions::FindFieldType(definitions::CurrentDefinitions(*db), name);
}

// Walks the fields in record order and counts those whose code is the name's code until the n-th
// one (1-based). For example, with two matching fields, n=2 gives the second field's shown Text,
// and n=3 gives kEmpty. seen is already 1 at the first comparison, so an n of 0 or below never
// matches. The legality check runs before FieldTypeCode is asked for a code.
values::FieldLookup ReadField(const void* context, std::string_view name, std::int64_t n,
                              std::string* text) {
  const auto& b = *static_cast<const Binding*>(context);
  if (!definitions::IsLegalName(name)) return values::FieldLookup::kUnknown;
  const std::uint16_t code = definitions::FieldTypeCode(name);
  bool has_type = false;
  std::int64_t seen = 0;
  for (const FormulaField& field : b.Record->Fields) {
    if (field.Code != code) continue;
    has_type = true;
    if (++seen == n) {
      *text = field.Text;
      return values::FieldLookup::kFound;
    }
  }
  // A field that is absent but whose type is in the record or is defined reads as empty; any other
  // name reads as unknown.
  if (has_type || DefinedType(b.Db, name) != nullptr) return values::FieldLookup::kEmpty;
  return values::FieldLookup::kUnknown;
}

// Parses "Name" or "Name[n]": blanks and tabs are trimmed around the name, and n defaults to 1.
// True only when that occurrence exists; an absent field of a known type gives false.
bool HasField(const void* context, std::string_view reference) {
  while (!reference.empty() && (reference.front() == ' ' || reference.front() == '\t')) {
    reference.remove_prefix(1);
  }
  std::string_view name = reference;
  std::int64_t n = 1;
  const std::size_t open = reference.find('[');
  if (open != std::string_view::npos) {
    name = reference.substr(0, open);
    // TextInteger reads the text after '[' up to the end, so the closing ']' is part of its input.
    n = values::TextInteger(reference.substr(open + 1));
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  std::string text;
  return ReadField(context, name, n, &text) == values::FieldLookup::kFound;
}

// Replaces the extension with ".tex", or appends ".tex" if there is none. "/data/family.db" gives
// "/data/family.tex". In "/data.v2/family" the last dot comes before the last slash, so nothing is
// cut and the result is "/data.v2/family.tex".
std::string DatabasePath(const Database* db) {
  if (db == nullptr || IsClosed(*db)) return std::string();
  std::string path = db->Path;
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
  return path + ".tex";
}

std::string RecordNumberText(const FormulaRecord& record) {
  // kNone marks a record without a number (not shown), which gives empty text.
  return record.Number == kNone ? std::string() : values::IntegerText(record.Number);
}

// '!' gives the name, '#' the number and ':' the type name. Every other symbol character falls
// through to the database path.
std::string Symbol(const void* context, char symbol) {
  const auto& b = *static_cast<const Binding*>(context);
  switch (symbol) {
    case '!':
      return b.Record->Name;
    case '#':
      return RecordNumberText(*b.Record);
    case ':':
      return b.Record->TypeName;
    default:
      return DatabasePath(b.Db);
  }
}

// Braced references are expanded as @-variables against the same record, with count and page both
// 0.
std::string Braced(const void* context, std::string_view reference) {
  const auto& b = *static_cast<const Binding*>(context);
  return ExpandAtVariableFor(b.Db, *b.Record, reference, 0, 0);
}

// Seeds the sum with the type name's hash times 65536 plus the name's hash. It then folds each
// field's Stored bytes, in record order, through BlockChecksum, so a calculated field adds its
// formula, not its result.
std::uint32_t RecordChecksum(const FormulaRecord& record) {
  std::uint32_t sum =
      static_cast<std::uint32_t>(NameHash(record.TypeName)) * 65536u + NameHash(record.Name);
  for (const FormulaField& field : record.Fields) {
    sum = BlockChecksum(sum, std::span(reinterpret_cast<const std::uint8_t*>(field.Stored.data()),
                                       field.Stored.size()));
  }
  return sum;
}

const definitions::FieldType* CurrentFieldType(const Database* db, const FormulaRecord& record) {
  // Also covers kNoCurrent, which is never a valid index.
  if (db == nullptr || record.Current >= record.Fields.size()) return nullptr;
  return definitions::FindFieldType(definitions::CurrentDefinitions(*db),
                                    record.Fields[record.Current].Code);
}

// Today's local date is formatted through the picture from the international settings.
std::string Today(std::string_view picture) {
  const platform::LocalTime now = platform::Now();
  std::string out;
  values::FormatDate(picture, now.Day, now.Month, now.Year, &out);
  return out;
}

std::string AtValue(Database* db, const FormulaRecord& record, values::AtCode code,
                    std::int32_t count, std::uint32_t page) {
  using values::AtCode;
  // The hit list is read only from a database that is open; with no list, @Hits is 0 and @Position
  // is empty.
  const search::HitList* hits = db != nullptr && !IsClosed(*db) ? RecordHitList(*db) : nullptr;
  // A record numbered kNone is not shown, and @CheckSum is empty for it.
  const bool shown = record.Number != kNone;
  switch (code) {
    case AtCode::kCheckSum:
      return shown ? values::IntegerText(RecordChecksum(record)) : std::string();
    // @Children and @Parents always give empty text here.
    case AtCode::kChildren:
    case AtCode::kParents:
      return std::string();
    case AtCode::kClipboard:
      return values::Services().ClipboardText != nullptr ? values::Services().ClipboardText()
                                                         : std::string();
    case AtCode::kCount:
      return values::IntegerText(count);
    case AtCode::kDatabase:
      return DatabasePath(db);
    case AtCode::kDate:
      return Today(values::Intl().ShortDatePicture);
    case AtCode::kLongDate:
      return Today(values::Intl().LongDatePicture);
    case AtCode::kFieldName: {
      const definitions::FieldType* type = CurrentFieldType(db, record);
      return type != nullptr ? type->Name : std::string();
    }
    case AtCode::kFieldType: {
      const definitions::FieldType* type = CurrentFieldType(db, record);
      return type != nullptr ? std::string(type->Type.Name) : std::string();
    }
    // Each field's type name is followed by one space, trailing one included: two fields give
    // "Name Born ". Without a database the result is empty.
    case AtCode::kFields: {
      std::string out;
      if (db == nullptr) return out;
      const definitions::DefinitionSet& set = definitions::CurrentDefinitions(*db);
      for (const FormulaField& field : record.Fields) {
        out += definitions::FieldTypeOf(set, field.Code).Name;
        out.push_back(' ');
      }
      return out;
    }
    case AtCode::kHits:
      return values::IntegerText(hits != nullptr ? static_cast<std::int64_t>(hits->Entries.size())
                                                 : 0);
    case AtCode::kLastSearch:
      return SearchText();
    case AtCode::kPage:
      return values::IntegerText(page);
    case AtCode::kPosition:
      // Position counts from 0 and is shown from 1: Position 0 of 12 hits gives PositionText(1,
      // 12).
      if (hits == nullptr || hits->Entries.empty()) return std::string();
      return values::PositionText(static_cast<std::int64_t>(hits->Position) + 1,
                                  static_cast<std::int64_t>(hits->Entries.size()));
    case AtCode::kRecno:
      return RecordNumberText(record);
    case AtCode::kName:
      return record.Name;
    case AtCode::kType:
      return record.TypeName;
    case AtCode::kSelection:
      return record.Selection;
    case AtCode::kTime: {
      const platform::LocalTime now = platform::Now();
      std::string out;
      values::FormatTime(now.Hour, now.Minute, now.Second, &out);
      return out;
    }
  }
  // Reached only by a code that no case above handles.
  return std::string();
}

}  // namespace

// Copies the shown record into a FormulaRecord. Stored takes Raw when the slot has one (a formula,
// button text or an unformatted name) and the shown text otherwise. The selection runs from the
// smallest of anchor, caret and text size to the larger of anchor and caret, capped at the size.
// For example, Anchor 7, Caret 3 and a 5-character text give characters 3 and 4. This keeps from
// no greater than to.
FormulaRecord RecordOf(const Database& db) {
  FormulaRecord record;
  const CurrentRecord& shown = db.Record;
  if (IsClosed(db) || !shown.Present) return record;
  record.Number = shown.Number;
  record.TypeName = shown.TypeName;
  record.Name = shown.Name;
  record.Fields.reserve(shown.Fields.size());
  for (const FieldSlot& slot : shown.Fields) {
    FormulaField field;
    field.Code = slot.Type.Code;
    field.Text = ShownText(slot);
    field.Stored = slot.Raw ? *slot.Raw : field.Text;
    record.Fields.push_back(std::move(field));
  }
  // Current is copied only when it is in range; otherwise the record keeps kNoCurrent and has no
  // selection.
  if (shown.Current < shown.Fields.size()) {
    record.Current = shown.Current;
    const FieldSlot& slot = shown.Fields[shown.Current];
    if (slot.Editor) {
      const EditorState& e = *slot.Editor;
      const std::size_t from = std::min({e.Anchor, e.Caret, e.Text.size()});
      const std::size_t to = std::min(std::max(e.Anchor, e.Caret), e.Text.size());
      record.Selection = e.Text.substr(from, to - from);
    }
  }
  return record;
}

std::string EvaluateExpression(Database* db, std::string_view formula) {
  // With no database the formula reads an empty record.
  const FormulaRecord record = db != nullptr ? RecordOf(*db) : FormulaRecord{};
  return EvaluateExpressionFor(db, record, formula);
}

std::string EvaluateExpressionFor(Database* db, const FormulaRecord& record,
                                  std::string_view formula) {
  const Binding binding{db, &record};
  values::ExpressionSource source;
  source.Context = &binding;
  // The character table is given only by an open database; otherwise the engine gets nullptr.
  source.Table = db != nullptr && !IsClosed(*db) ? &db->CharValues : nullptr;
  source.Field = ReadField;
  source.HasField = HasField;
  source.Symbol = Symbol;
  source.Braced = Braced;
  return values::EvaluateFormula(source, formula);
}

std::string ExpandAtVariable(Database* db, std::string_view reference, std::int32_t count,
                             std::uint32_t page) {
  const FormulaRecord record = db != nullptr ? RecordOf(*db) : FormulaRecord{};
  return ExpandAtVariableFor(db, record, reference, count, page);
}

std::string ExpandAtVariableFor(Database* db, const FormulaRecord& record,
                                std::string_view reference, std::int32_t count,
                                std::uint32_t page) {
  const std::string_view name = values::AtReferenceName(reference);
  const values::AtVariableRow* row = values::LookupAtVariable(name);
  // An unknown name gives empty text, with no capitals or limit applied.
  if (row == nullptr) return std::string();
  std::string value = AtValue(db, record, row->Code, count, page);
  // Capitals are chosen by the reference's spelling, and LimitValue is applied after upper-casing.
  if (values::WantsCapitals(name)) value = values::UpperCase(value);
  values::LimitValue(&value);
  return value;
}

// Overwrites the single shared text; it does not belong to any one database.
void RememberSearchText(std::string_view text) { SearchText() = std::string(text); }
const std::string& LastSearchText() { return SearchText(); }

}  // namespace storage
