// The rules of the record type editor (RecordDefine), as functions that every shell calls so
// that all of them keep the same rules. The editor works on a list of drafts taken from the
// current set; the set changes only when ApplyRecordTypeDrafts writes the list back on OK.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/definition_set.h"
#include "definitions/record_type.h"

namespace definitions {

inline constexpr std::size_t kRecordTypeNameChars = 31;  // the "&Type:" prompt's limit

// The editor's title for the set: "Define Record Types Local to '%s'" with the database's name
// when the set is a database's local set (database_name not empty), else "Define Global Record
// Types".
[[nodiscard]] std::string RecordTypeEditorTitle(std::string_view database_name);

// The record types of the set, in order, as the editor lists them.
[[nodiscard]] std::vector<RecordType> StartRecordTypeEditing(const DefinitionSet& set);

// Add: an illegal name is refused with message 323; the name is normalised. A listed name
// selects that record type; a new one is appended with no fields and selected. *selected is the
// index of the selected record type; false and nothing changed on refusal.
[[nodiscard]] bool AddRecordTypeDraft(std::string_view name, std::vector<RecordType>* drafts,
                                      std::size_t* selected);
// Make: as Add, but a new record type receives the field type names of the fields of the record
// shown, in order (at most kMaxFields).
[[nodiscard]] bool MakeRecordTypeDraft(std::string_view name,
                                       std::span<const std::string> shown_field_names,
                                       std::vector<RecordType>* drafts, std::size_t* selected);
// Delete: removes the record type at `index`, except "Default". False when nothing was removed.
[[nodiscard]] bool DeleteRecordTypeDraft(std::size_t index, std::vector<RecordType>* drafts);

// The field types the editor offers for a record type: the set's types without Hidden, in order.
[[nodiscard]] std::vector<std::string> OfferedFieldTypeNames(const DefinitionSet& set);
// Insert places `field_name` before the field at `before` (at the end when `before` is past the
// last field); Append after the last. A record type with kMaxFields fields refuses with message
// 314.
[[nodiscard]] bool InsertDraftField(std::size_t before, std::string_view field_name,
                                    RecordType* draft);
[[nodiscard]] bool AppendDraftField(std::string_view field_name, RecordType* draft);
// Remove takes out the field at `index`, but never the last remaining one.
[[nodiscard]] bool RemoveDraftField(std::size_t index, RecordType* draft);

// OK: the drafts become the set's record type lines ("Name Field Field ..."), the field types
// untouched. Nothing is written to the file. A read-only set takes no changes (false): its editor
// shows OK disabled and Cancel as "Close".
[[nodiscard]] bool ApplyRecordTypeDrafts(std::span<const RecordType> drafts, DefinitionSet* set);

}  // namespace definitions
