// The function library of expressions: one row per function, sorted by name without regard to
// case and looked up by bisection. The argument kinds fix how many arguments a call takes and
// name them in the Insert Function list.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "values/expression.h"

namespace values {

// Computes the result from the evaluated arguments (as many as the row's kinds). Returns 0, or
// the number of the message that stops the evaluation (*result is then not used).
using FunctionHandler = unsigned (*)(const ExpressionSource& source,
                                     std::span<const std::string> args, std::string* result);

struct FunctionRow {
  std::string_view Name;  // at most 31 characters
  FunctionHandler Handler;
  // One letter per argument: b test, d date, f field, n number, s string, t time; any other
  // letter is a plain argument.
  std::string_view Kinds;
};

// The row named `name` (without regard to case); nullptr when there is none.
[[nodiscard]] const FunctionRow* LookupFunction(std::string_view name);
[[nodiscard]] std::span<const FunctionRow> FunctionTable();
// The row as the Insert Function list shows it: "Mid(string,number,number)", the kind words
// (messages 730 to 736) separated by the list separator.
[[nodiscard]] std::string FunctionListItem(const FunctionRow& row);

}  // namespace values
