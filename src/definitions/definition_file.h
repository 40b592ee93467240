// Definition files: a records section of record type lines and a fields section of attribute
// lines. Reading looks for the fields section first and then the records section; writing puts
// records first. A file this code writes reads back to the same set, and writing that set again
// gives the same bytes.
#pragma once

#include <string>
#include <string_view>

#include "definitions/definition_set.h"

namespace definitions {

inline constexpr std::string_view kRecordsSection = "records";
inline constexpr std::string_view kFieldsSection = "fields";
inline constexpr std::string_view kGlobalDefinitionFile = "Orvalion.def";

// Fills the field types and record types of *set from the text of a definition file: the field
// types of the first fields section (the first definition of a code wins), then "Text" unless its
// code is there, and the lines of the first records section. Comments are dropped. A text with
// no fields section gives "Text" alone; one with no records section, no record types.
void ParseDefinitionText(std::string_view text, DefinitionSet* set);

// The text of the set's definition file in the system's code page, every line ended by carriage
// return and line feed. Types that lost Comment only because their comment file could not be
// loaded are written with it.
[[nodiscard]] std::string DefinitionText(const DefinitionSet& set);
// The same as the bytes written to the file (UTF-8).
[[nodiscard]] std::string DefinitionFileBytes(const DefinitionSet& set);

// Reads the definition file at `path` into *set: its types, its path, whether the file is
// read-only, and the checksum. False, *set unchanged and nothing shown, when it cannot be read.
[[nodiscard]] bool ReadDefinitionFile(std::string_view path, DefinitionSet* set);

// Writes the set to its file and takes the new checksum. A read-only set is never written (true,
// nothing done). A file that cannot be written shows message 328; the file then keeps its old
// content and the set its old checksum.
[[nodiscard]] bool WriteDefinitionFile(DefinitionSet* set);

}  // namespace definitions
