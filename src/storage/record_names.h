// Record names and the kin lists that hold them. A name is at most 31 letters, digits and
// underscores, beginning with a letter or an underscore; a kin list is names separated by single
// blanks. Names compare without regard to case, up to the first character that is not a name
// character, so that "Anna," in a list equals "ANNA".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace storage {

inline constexpr std::size_t kMaxRecordName = 31;

// Letters of the code page, digits and the underscore.
[[nodiscard]] bool IsRecordNameChar(char c);
// At most 31 name characters, the first a letter or an underscore.
[[nodiscard]] bool IsLegalRecordName(std::string_view name);
// Equal without regard to case up to the first character of each that is not a name character.
[[nodiscard]] bool RecordNamesEqual(std::string_view a, std::string_view b);
// The first character and every character after an underscore in upper case; the others as
// they are.
[[nodiscard]] std::string CapitaliseName(std::string_view name);

// The entries of a list: its runs of name characters, in order. The views borrow from `list`.
[[nodiscard]] std::vector<std::string_view> ListNames(std::string_view list);
// True when an entry of `list` equals `name`.
[[nodiscard]] bool ListHoldsName(std::string_view list, std::string_view name);
// Appends `name` unless it is empty or already listed; a blank goes before it when the list is
// not empty and ends in a name character. True when the list changed.
bool AddName(std::string* list, std::string_view name);
// Removes the first entry equal to `name` with the separator characters that follow it (the last
// entry, with those before it). True when the list changed.
bool RemoveName(std::string* list, std::string_view name);

}  // namespace storage
