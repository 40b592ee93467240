// Reading definitions from other files into the list an editor is working on: the field type
// editor imports field types, the record type editor record types. Sources are definition files
// of this program, the definition file of the older program generation, and dBASE tables (whose
// columns become field types and whose table becomes a record type). Nothing reaches a set or a
// file until the editor's OK.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "definitions/definition_field_editor.h"
#include "definitions/record_type.h"

namespace definitions {

enum class ImportSource : std::uint8_t {
  kDefinitionFile,       // a definition file of this program (sections in brackets)
  kOlderDefinitionFile,  // the older generation's file (record types after ":")
  kDbaseTable,
};

// The file chooser's filters, in the order of ImportSource.
inline constexpr std::string_view kImportFilters =
    "Orvalion for Windows (.def)|*.def|Orvalion for DOS (.def)|orvalion.def|"
    "dBASE Databases (.dbf)|*.dbf|";

// The progress display: shown the text of message 407 with the running count (types read from a
// definition file, lines of an older-generation file, columns of a dBASE table); false when the
// user asks to stop, after which it is shown message 415 once and the import ends with what has
// been added. An empty function never stops.
using ImportProgress = std::function<bool(std::string_view text)>;

enum class ImportEnd : std::uint8_t {
  kFailed,     // the source could not be read (message 300) or is no dBASE table (message 310)
  kDone,       // every definition was read
  kCancelled,  // the user answered Cancel to message 428
  kStopped,    // the user stopped the progress display
};

// A definition file whose first line that is not a comment begins with "[" is of this program,
// one whose first such line begins with ":" of the older generation. `chosen` (the file chooser's
// filter) decides for any other file; a dBASE filter is kept as it is.
[[nodiscard]] ImportSource DetectImportSource(std::string_view path, ImportSource chosen);

// Imports field types into the editor's draft. A type whose name is already listed asks message
// 428 (Yes, Yes to all, No, Cancel) for definition files and dBASE tables; from an older file it
// is skipped without asking. A new type must have a legal name (message 323) whose code no type of
// the draft has (message 424). Types are appended to draft->Listed; replaced ones keep their place.
[[nodiscard]] ImportEnd ImportFieldTypes(std::string_view path, ImportSource source,
                                         const ImportProgress& progress, FieldTypeDraft* draft);

// Imports record types into the editor's list. A record type whose name is already listed asks
// message 428: from a definition file or a dBASE table Yes replaces its fields; from an older file
// Yes adds the names that follow to it and No skips to the next record type. Lines of a definition
// file without field names, and illegal names, are left out.
[[nodiscard]] ImportEnd ImportRecordTypes(std::string_view path, ImportSource source,
                                          const ImportProgress& progress,
                                          std::vector<RecordType>* drafts);

}  // namespace definitions
