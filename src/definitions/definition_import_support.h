// What the importers of definitions share: the question about names already listed, the checks
// of a new field type, the progress display and the reading of the source file.
#pragma once

#include <string>
#include <string_view>

#include "definitions/definition_import.h"

namespace definitions::import_detail {

enum class Answer : std::uint8_t { kReplace, kKeep, kCancel };

// Asks message 428 about `name` unless Yes to all was given before in this import.
struct ReplaceQuestion {
  bool YesToAll = false;
  [[nodiscard]] Answer Ask(std::string_view name);
};

// Counts what was read and shows it; false once the user asked to stop (message 415 shown).
struct ProgressCounter {
  const ImportProgress& Progress;
  long Count = 0;
  [[nodiscard]] bool Step();
};

// Appends `type` (its name kept as it is) when its name is legal (message 323) and its code is
// not that of a type of the draft, listed or hidden (message 424).
[[nodiscard]] bool AddImportedFieldType(FieldType type, FieldTypeDraft* draft);

// The listed type named `name` (without regard to case), or nullptr.
[[nodiscard]] FieldType* ListedFieldType(FieldTypeDraft* draft, std::string_view name);
// The index of the record type named `name`, or kNoRecordType.
[[nodiscard]] std::size_t ListedRecordType(const std::vector<RecordType>& drafts,
                                           std::string_view name);

// The decoded text of a source file; message 300 when it cannot be read.
[[nodiscard]] bool ReadSource(std::string_view path, std::string* text);

// The first run of letters, digits and underscores in `line` from *pos (at most kMaxNameLength
// kept); *pos moves past it. Empty when there is none.
[[nodiscard]] std::string_view NextName(std::string_view line, std::size_t* pos);

// Importers of the older generation's file and of dBASE tables.
[[nodiscard]] ImportEnd ImportOlderFieldTypes(std::string_view text, const ImportProgress& progress,
                                              FieldTypeDraft* draft);
[[nodiscard]] ImportEnd ImportOlderRecordTypes(std::string_view text,
                                               const ImportProgress& progress,
                                               std::vector<RecordType>* drafts);
[[nodiscard]] ImportEnd ImportDbaseFieldTypes(std::string_view path, const ImportProgress& progress,
                                              FieldTypeDraft* draft);
[[nodiscard]] ImportEnd ImportDbaseRecordType(std::string_view path, const ImportProgress& progress,
                                              std::vector<RecordType>* drafts);

}  // namespace definitions::import_detail
