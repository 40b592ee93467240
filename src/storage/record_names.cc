/*
 * Compares record names and edits kin lists that are held as plain strings. Every comparison goes
 * through NamePart, which cuts a text at its first non-name character, so punctuation after a name
 * is ignored and case does not matter. ListNames splits a list into views into the caller's
 * string. ListHoldsName and RemoveName walk those views, and RemoveName turns a view back into a
 * byte position, so the views must point into the same string it then erases from.
 */
#include "storage/record_names.h"

#include "definitions/field_type.h"
#include "values/case_table.h"

namespace storage {
namespace {

// The leading run of name characters: what a name comparison looks at.
std::string_view NamePart(std::string_view text) {
  // Stops at the first non-name character, so "Anna, Bob" gives "Anna". A text that starts with a
  // blank gives an empty view.
  std::size_t n = 0;
  while (n < text.size() && IsRecordNameChar(text[n])) ++n;
  return text.substr(0, n);
}

}  // namespace

bool IsRecordNameChar(char c) { return definitions::IsNameChar(static_cast<unsigned char>(c)); }

bool IsLegalRecordName(std::string_view name) { return definitions::IsLegalName(name); }

bool RecordNamesEqual(std::string_view a, std::string_view b) {
  return values::EqualNoCase(NamePart(a), NamePart(b));
}

std::string CapitaliseName(std::string_view name) {
  std::string out(name);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Only the first character and each one right after an underscore are raised, so "ann_lee"
    // becomes "Ann_Lee". The other characters keep their case.
    if (i == 0 || out[i - 1] == '_') {
      out[i] = static_cast<char>(values::ToUpper(static_cast<unsigned char>(out[i])));
    }
  }
  return out;
}

std::vector<std::string_view> ListNames(std::string_view list) {
  std::vector<std::string_view> names;
  std::size_t i = 0;
  // Each round skips a run of separators and then takes the run of name characters after it. For "
  // Ann,Bob " this gives "Ann" and "Bob". The empty run after trailing separators is dropped by
  // the size check.
  while (i < list.size()) {
    while (i < list.size() && !IsRecordNameChar(list[i])) ++i;
    const std::size_t start = i;
    while (i < list.size() && IsRecordNameChar(list[i])) ++i;
    if (i > start) names.push_back(list.substr(start, i - start));
  }
  return names;
}

bool ListHoldsName(std::string_view list, std::string_view name) {
  for (std::string_view entry : ListNames(list)) {
    if (RecordNamesEqual(entry, name)) return true;
  }
  return false;
}

bool AddName(std::string* list, std::string_view name) {
  // The name is first cut to its name part, so "Bob," is added as "Bob". The blank is added only
  // after a name character, so a list that already ends in a separator gets none.
  name = NamePart(name);
  if (name.empty() || ListHoldsName(*list, name)) return false;
  if (!list->empty() && IsRecordNameChar(list->back())) list->push_back(' ');
  list->append(name);
  return true;
}

bool RemoveName(std::string* list, std::string_view name) {
  if (NamePart(name).empty()) return false;
  for (std::string_view entry : ListNames(*list)) {
    if (!RecordNamesEqual(entry, name)) continue;
    // The entry is a view into *list, so its offset from the list's start is its byte position.
    // The erase happens once, and the function returns at once, so no view is used after the list
    // changes.
    const std::size_t start = static_cast<std::size_t>(entry.data() - list->data());
    std::size_t end = start + entry.size();
    std::size_t begin = start;
    while (end < list->size() && !IsRecordNameChar((*list)[end])) ++end;
    // The last entry takes the separators before it, so that no blank is left dangling.
    if (end == list->size()) {
      while (begin > 0 && !IsRecordNameChar((*list)[begin - 1])) --begin;
    }
    list->erase(begin, end - begin);
    return true;
  }
  return false;
}

}  // namespace storage
