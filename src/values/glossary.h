// The glossary: named texts that formulas read with Glossary() and the glossary commands edit.
// The list itself is the global "glossary.lst" that start-up loads and writes back; it is held
// here only by pointer, so an edit is seen at once by the save at exit.
//
// An entry is the name (letters, digits and underscores, at most 31; characters before it are
// skipped), one separator character, and the text. In the list, line breaks inside a text are
// held as 0x0E (carriage return) and 0x0F (line feed).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace values {

inline constexpr std::size_t kMaxGlossaryName = 31;

struct GlossaryEntry {
  std::string_view Name;
  std::string_view Text;  // as held in the list
};

// Makes `block` (a string list: entries ending in a zero byte, then an empty entry) the
// glossary; it must outlive every use. nullptr: the glossary is empty.
void SetGlossary(std::string* block);
// The list's block; nullptr when none was set.
[[nodiscard]] std::string* GlossaryBlock();

// Splits one entry; false when it holds no name.
[[nodiscard]] bool ParseGlossaryEntry(std::string_view entry, GlossaryEntry* parsed);
// Every entry of the glossary that has a name, in list order.
[[nodiscard]] std::vector<GlossaryEntry> GlossaryEntries();
// The text of the entry named `name` (without regard to case), line breaks restored; false when
// there is none.
[[nodiscard]] bool FindGlossaryEntry(std::string_view name, std::string* text);
// Replaces the text of the entry named `name`, or appends an entry "name=text". False when the
// name is not legal or there is no glossary to change.
[[nodiscard]] bool PutGlossaryEntry(std::string_view name, std::string_view text);

}  // namespace values
