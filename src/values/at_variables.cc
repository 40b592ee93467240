/*
 * Holds the table of @-variable names with their codes, and the helpers that read a reference.
 * AtReferenceName cuts the name out of the reference, LookupAtVariable finds its row by bisection
 * with CompareNoCase, WantsCapitals decides on capitals, and PositionText writes an ordinal
 * position. The lookup finds every name only while the table stays in CompareNoCase order.
 */
#include "values/at_variables.h"

#include <iterator>

#include "app/messages.h"
#include "values/case_table.h"
#include "values/char_class.h"

namespace values {
namespace {

// Sorted by name as CompareNoCase orders it: the punctuation names come before "@" names.
constexpr AtVariableRow kAtVariables[] = {
    {"!", AtCode::kName},
    {"#", AtCode::kCount},
    {"*", AtCode::kFields},
    {":", AtCode::kType},
    {"@", AtCode::kDatabase},
    {"@CheckSum", AtCode::kCheckSum},
    {"@Children", AtCode::kChildren},
    {"@Clipboard", AtCode::kClipboard},
    {"@Count", AtCode::kCount},
    {"@Database", AtCode::kDatabase},
    {"@Date", AtCode::kDate},
    {"@Fieldname", AtCode::kFieldName},
    {"@Fields", AtCode::kFields},
    {"@Fieldtype", AtCode::kFieldType},
    {"@Hits", AtCode::kHits},
    {"@LastSearch", AtCode::kLastSearch},
    {"@LongDate", AtCode::kLongDate},
    {"@Name", AtCode::kName},
    {"@Page", AtCode::kPage},
    {"@Parents", AtCode::kParents},
    {"@Position", AtCode::kPosition},
    {"@Recno", AtCode::kRecno},
    {"@Selection", AtCode::kSelection},
    {"@Time", AtCode::kTime},
    {"@Type", AtCode::kType},
    {"~", AtCode::kPage},
};
// A new row must keep the CompareNoCase order, since LookupAtVariable bisects, and raise this
// count.
static_assert(std::size(kAtVariables) == 26);

}  // namespace

std::span<const AtVariableRow> AtVariableTable() { return kAtVariables; }

// For example "{@Name}" gives "@Name" and "@Hits} rest" gives "@Hits"; the result is a view into
// the reference.
std::string_view AtReferenceName(std::string_view reference) {
  if (!reference.empty() && reference.front() == '{') reference.remove_prefix(1);
  const std::size_t close = reference.find('}');
  if (close != std::string_view::npos) reference = reference.substr(0, close);
  return reference.substr(0, 31);
}

const AtVariableRow* LookupAtVariable(std::string_view name) {
  std::size_t low = 0;
  std::size_t high = std::size(kAtVariables);
  while (low < high) {
    const std::size_t mid = (low + high) / 2;
    // A negative order means the row sorts before the name, so the search moves right; "@count"
    // ends on the "@Count" row and so on kCount.
    const int order = CompareNoCase(kAtVariables[mid].Name, name);
    if (order == 0) return &kAtVariables[mid];
    if (order < 0) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return nullptr;
}

bool WantsCapitals(std::string_view name) {
  // The first character, the sign, is skipped: "@NAME" gives true, "@Name" false, and "#" or "@2X"
  // false because no letter follows the sign.
  if (name.size() < 2 || !IsLetterChar(name[1])) return false;
  for (char c : name.substr(1)) {
    const auto u = static_cast<unsigned char>(c);
    if (ToUpper(u) != u) return false;
  }
  return true;
}

std::string PositionText(std::int64_t position, std::int64_t count) {
  const char* suffix = "th";
  const std::int64_t tens = position % 100;
  // Tens of 11 to 13 keep "th", so 12 gives "12th" and 112 gives "112th", while 22 gives "22nd".
  if (tens < 11 || tens > 13) {
    switch (position % 10) {
      case 1:
        suffix = "st";
        break;
      case 2:
        suffix = "nd";
        break;
      case 3:
        suffix = "rd";
        break;
      default:
        break;
    }
  }
  const app::MessageArg args[] = {static_cast<long long>(position), suffix,
                                  static_cast<long long>(count)};
  return app::FormatText("%ld%s of %ld", args);
}

}  // namespace values
