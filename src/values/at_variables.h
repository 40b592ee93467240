// The @-variables: named values of the current database and record that expressions, command
// arguments, message boxes and export and print formats use. This file holds the table and the
// rules of a reference's name; storage/record_expression.h gives the values.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace values {

// What each name stands for. Several names share a code ("#" and "@Count").
enum class AtCode : std::uint8_t {
  kCheckSum = 0,
  kChildren = 1,
  kClipboard = 2,
  kCount = 3,
  kDatabase = 4,
  kDate = 5,
  kFieldName = 6,
  kFields = 7,
  kFieldType = 8,
  kHits = 9,
  kLastSearch = 10,
  kLongDate = 11,
  kParents = 12,
  kPage = 13,
  kPosition = 14,
  kRecno = 15,
  kName = 16,
  kType = 17,
  kSelection = 18,
  kTime = 19,
};

struct AtVariableRow {
  std::string_view Name;  // at most 13 characters
  AtCode Code;
};

[[nodiscard]] std::span<const AtVariableRow> AtVariableTable();

// The name of a reference: a leading "{" dropped, cut at "}" and at 31 characters.
[[nodiscard]] std::string_view AtReferenceName(std::string_view reference);
// The row of a reference's name, looked up by bisection without regard to case; nullptr when
// unknown.
[[nodiscard]] const AtVariableRow* LookupAtVariable(std::string_view name);
// Whether the value is written in capitals: the name's second character is a letter and no
// lower-case letter follows from there (@NAME, not @Name).
[[nodiscard]] bool WantsCapitals(std::string_view name);
// "1st of 3": the 1-based position with its English ordinal suffix and the count.
[[nodiscard]] std::string PositionText(std::int64_t position, std::int64_t count);

}  // namespace values
