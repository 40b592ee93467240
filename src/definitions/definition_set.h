// Definition sets: the field types and record types that records are made from. The global set
// comes from the global definition file found at start-up; a database may have a local set in the
// definition file beside it, which then stands for the global set in everything the database does.
// A set in memory changes only through the editors and imports; files are written only when
// the database closes, the program quits, or every setting is saved.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/field_type.h"

namespace storage {
struct Database;
}

namespace definitions {

struct DefinitionSet {
  // In the order defined or read. Once a file has been read, "Text" is always among them, and no
  // two types share a code (the first definition of a code wins).
  std::vector<FieldType> FieldTypes;
  // Record type lines as read, copied unchanged (record_type.h reads them): the record type
  // name, then the names of its field types separated by blanks or commas.
  std::vector<std::string> RecordTypes;
  std::string Path;            // of the definition file
  bool ReadOnly = false;       // the file has the read-only attribute: used, never written
  std::uint32_t Checksum = 0;  // DefinitionChecksum when read or last written
  // Run time only: codes of the types whose comment file could not be loaded when the set became
  // current. They lose Comment in memory until the set is read again, but keep it in the file.
  std::vector<std::uint16_t> CommentsUnavailable;
};

// Lookups by name (without regard to case) and by field type code. The pointers live until the
// set changes; nullptr when there is no such type.
[[nodiscard]] const FieldType* FindFieldType(const DefinitionSet& set, std::string_view name);
[[nodiscard]] const FieldType* FindFieldType(const DefinitionSet& set, std::uint16_t code);
// The type of a stored field: the type with `code`, else the set's "Text" type (the initial
// values when the set has none); an unknown code is noted as diagnostic 23.
[[nodiscard]] FieldType FieldTypeOf(const DefinitionSet& set, std::uint16_t code);

// The checksum of the set's content as it would be written: any change of a field type's
// stored attributes, of the order of the types or of a record type line changes it.
[[nodiscard]] std::uint32_t DefinitionChecksum(const DefinitionSet& set);
// True when the set differs from what was last read or written.
[[nodiscard]] bool DefinitionsChanged(const DefinitionSet& set);

// The sets of the running program. The global set is empty (no field types, no record types)
// until start-up reads it; a database has a local set only while its definition file is loaded.
[[nodiscard]] DefinitionSet& GlobalDefinitions();
// The local set of the open database whose tex file is `database_path`; nullptr when none.
[[nodiscard]] DefinitionSet* LocalDefinitions(std::string_view database_path);
// The set a database works with: its local set when it has one, else the global set.
[[nodiscard]] DefinitionSet& CurrentDefinitions(const storage::Database& db);
// Makes `set` the local set of the database at `database_path` (replacing one it had) and
// returns it; DropLocalDefinitions forgets it. Neither loads, releases or writes anything.
DefinitionSet& SetLocalDefinitions(std::string_view database_path, DefinitionSet set);
void DropLocalDefinitions(std::string_view database_path);
// Every local set held, for saving them all.
[[nodiscard]] std::vector<DefinitionSet*> AllLocalDefinitions();

}  // namespace definitions
