// Evaluation speed of formulas, as a record load pays it for each calculated field: arithmetic
// over fields, string functions and date functions, against a record of a few fields.
//
//   ./expression_bench
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "values/case_table.h"
#include "values/expression.h"

namespace {

const std::vector<std::pair<std::string, std::string>> kFields = {
    {"Title", "The Voyage Out"}, {"Price", "12.50"}, {"Qty", "3"}, {"Due", "3/1/2000"}};

values::FieldLookup Field(const void*, std::string_view name, std::int64_t n, std::string* text) {
  for (const auto& [type, value] : kFields) {
    if (n == 1 && values::EqualNoCase(type, name)) {
      *text = value;
      return values::FieldLookup::kFound;
    }
  }
  return values::FieldLookup::kUnknown;
}

void Evaluate(benchmark::State& state, std::string_view formula) {
  values::ExpressionSource source;
  source.Field = Field;
  for (auto _ : state) benchmark::DoNotOptimize(values::EvaluateFormula(source, formula));
  state.SetItemsProcessed(state.iterations());
}

void BM_Arithmetic(benchmark::State& state) { Evaluate(state, "Price*Qty*1.2 + (Qty-1)/2"); }
void BM_Strings(benchmark::State& state) {
  Evaluate(state, "Ucase(Left(Title,3)) + \"-\" + Mid(Title,5,6) + Xtrim(Title,\" \")");
}
void BM_Dates(benchmark::State& state) {
  Evaluate(state, "DayName(AddDays(Due,Qty*7)) + \" \" + Age(\"3/1/1950\",Due)");
}
void BM_Comparison(benchmark::State& state) {
  Evaluate(state, "If(Price>10 AND Due<\"1/1/2001\",\"late and dear\",\"fine\")");
}

BENCHMARK(BM_Arithmetic);
BENCHMARK(BM_Strings);
BENCHMARK(BM_Dates);
BENCHMARK(BM_Comparison);

}  // namespace

BENCHMARK_MAIN();
