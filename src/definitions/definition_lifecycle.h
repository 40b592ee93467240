// When definition sets are read, made current, released and written: the global set at start-up
// and quit, a database's local set at open and close, every set when all settings are saved.
// Only these functions (and the editors, through ReplaceDefinitions) change which sets exist; the
// questions about unsaved changes (messages 427 and 459) are asked here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "definitions/definition_set.h"

namespace storage {
struct Database;
}

namespace definitions {

// The older generation's name of the global file, looked for after kGlobalDefinitionFile.
inline constexpr std::string_view kLegacyGlobalDefinitionFile = "qwin.def";

// The global definition file, first hit wins: "Orvalion.def" in the current directory, then in
// the home directory, then "qwin.def" in the current directory, then in the home directory. A name
// whose letter case differs is found too (files copied from other systems). False, *path
// unchanged, when none exists.
[[nodiscard]] bool FindGlobalDefinitionFile(std::string_view home_directory, std::string* path);

// The set the program has before any file is read: the field type "Text" with default
// attributes and the record type "Default" whose only field is "Text".
[[nodiscard]] DefinitionSet BuiltInDefinitions();

// Start-up: reads the global set from the file FindGlobalDefinitionFile finds and makes it
// current. With no file, the program goes on with the built-in set (noted as diagnostic 115) that
// would be written to "Orvalion.def" in the home directory; a file that was found but cannot be
// read makes the empty set read-only, so that it never replaces that file. False when no file
// was read.
bool StartGlobalDefinitions(std::string_view home_directory);

// Replaces the global set by the file at `path`; a file that cannot be read shows message 300 and
// leaves the set as it was.
[[nodiscard]] bool LoadGlobalDefinitions(std::string_view path);

// The local definition file of the database whose tex file is `database_path`.
[[nodiscard]] std::string LocalDefinitionPath(std::string_view database_path);
// Opening or creating a database: reads its local file, when there is one, as its local set and
// makes it current. Without one (or when it cannot be read) the database works with the global
// set and nothing is shown.
bool LoadLocalDefinitions(const storage::Database& db);
// Creating a database with local definitions: the global file is copied to the local file name
// (the global set as it stands when there is no global file); an existing local file is kept.
// Then the local set is loaded. False when the local file could not be made (message 328).
bool CreateLocalDefinitions(const storage::Database& db);

// Loading the files of every field type (comments, pick lists, vocabularies) from the directory
// of the set's file when it becomes current; release frees them. Release comes before a set is
// written or replaced.
void MakeDefinitionsCurrent(DefinitionSet* set);
void ReleaseDefinitions(DefinitionSet* set);
// What the editors do on OK: release, take the new types, make current. Nothing is written.
void ReplaceDefinitions(std::vector<FieldType> field_types, std::vector<std::string> record_types,
                        DefinitionSet* set);

// The change test of a database's local set: false when it has none, when its file is read-only
// or the database says so (kDbLocalDefsReadOnly), or when nothing changed since reading or the
// last writing.
[[nodiscard]] bool LocalDefinitionsChanged(const storage::Database& db);
// Writes the database's local set (true when it has none or it is read-only).
[[nodiscard]] bool SaveLocalDefinitions(const storage::Database& db);
// Closing a database: releases its local set, asks message 427 (Yes, No) when it changed and
// writes it on Yes, then forgets it. False when the write failed (its message shown).
[[nodiscard]] bool CloseLocalDefinitions(const storage::Database& db);

// Quitting: asks message 459 (Yes, No) when the global set is not read-only and changed, and
// writes it on Yes. False when the write failed (its message shown).
[[nodiscard]] bool SaveGlobalDefinitionsOnQuit();

// Saving every setting (Comfort): writes the global set and every local set that is not read-only,
// without asking. False when some file could not be written (message 328 shown for each).
bool SaveAllDefinitions();

}  // namespace definitions
