// Fuzzes the expression evaluator: any formula gives a result (a value or an error text) within
// the bounds on depth and value size, and never faults. Every field name reads as a field holding
// a piece of the formula, so that field references, occurrences and the values they carry are
// exercised along with the operators and functions.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "values/expression.h"
#include "values/glossary.h"

namespace {

values::FieldLookup Field(const void* context, std::string_view name, std::int64_t n,
                          std::string* text) {
  const auto formula = *static_cast<const std::string_view*>(context);
  if (name.size() % 3 == 0) return values::FieldLookup::kUnknown;
  if (n < 1 || n > 3) return values::FieldLookup::kEmpty;
  *text = std::string(formula.substr(0, static_cast<std::size_t>(n) * 7));
  return values::FieldLookup::kFound;
}

bool HasField(const void*, std::string_view reference) { return reference.size() % 2 == 0; }

std::string Symbol(const void*, char symbol) { return std::string(3, symbol); }

std::string Braced(const void*, std::string_view reference) { return std::string(reference); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::string glossary = std::string("a=1\0b text\0", 12);
  values::SetGlossary(&glossary);
  const std::string_view formula(reinterpret_cast<const char*>(data), size);
  values::ExpressionSource source;
  source.Context = &formula;
  source.Field = Field;
  source.HasField = HasField;
  source.Symbol = Symbol;
  source.Braced = Braced;
  const std::string result = values::EvaluateFormula(source, formula);
  if (result.size() > values::kMaxExpressionValue) __builtin_trap();
  return 0;
}
