// The global definitions: the field types and record types that every database without local
// definitions uses. Start-up creates the built-in set, then reads the definitions library
// ("Orvalion.def", else "qWin.def") over it; shutdown asks to write the set back when it changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "definitions/field_type.h"

namespace startup {

// A record type as its definition line names it: "Name=Field,Field,...".
struct RecordTypeLine {
  std::string Name;
  std::string Fields;  // field type names, separated by commas
};

struct GlobalDefinitions {
  std::vector<definitions::FieldType> FieldTypes;
  std::vector<RecordTypeLine> RecordTypes;
  std::string Path;  // the definitions library, "" when none was found
  bool ReadOnly = false;
  std::uint32_t LoadedChecksum = 0;
  std::string LoadedImage;  // DefinitionsImage as loaded or last written
};

[[nodiscard]] GlobalDefinitions& Definitions();

// The built-in set: the field type "Text" with default attributes and the record type "Default"
// whose field list is "Text".
[[nodiscard]] GlobalDefinitions BuiltInDefinitions();

// Finds the definitions library and reads it over the built-in set; when there is none, logs
// diagnostic code 115 and keeps the built-in set. Takes the checksum either way.
void LoadGlobalDefinitions(GlobalDefinitions* defs);

// Every attribute of the field types, then the record type list, as one text: what the change
// test compares. (Run-time attributes, such as loaded word lists, are not part of it.)
[[nodiscard]] std::string DefinitionsImage(const GlobalDefinitions& defs);
[[nodiscard]] bool DefinitionsChanged(const GlobalDefinitions& defs);
// Writes the set to its library when it changed and is not read-only; with `question` (459) the
// user is asked with Yes and No first. True when nothing needed writing or the user said No.
[[nodiscard]] bool SaveChangedDefinitions(unsigned question, GlobalDefinitions* defs);

// Where the definition files meet start-up. Until they are built, reading keeps the set as it
// is and writing fails with a diagnostic code; callers stay the same when they arrive.
[[nodiscard]] bool ReadDefinitionsLibrary(const std::string& path, GlobalDefinitions* defs);
[[nodiscard]] bool WriteDefinitionsLibrary(const std::string& path, const GlobalDefinitions& defs);

}  // namespace startup
