// The definition-level rules of the field type editor (FieldDefine), as functions that every
// shell calls: which types it lists, how a type is added and deleted, and what OK does to the
// set. The attribute rules of one type live in field_type_rules.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/definition_set.h"

namespace definitions {

inline constexpr std::size_t kFieldTypeNameChars = 31;  // the "&Type:" prompt's limit

// The editor's title for the set: "Define Field Types Local to '%s'" with the database's name
// when the set is a database's local set (database_name not empty), else "Define Global Field
// Types".
[[nodiscard]] std::string FieldTypeEditorTitle(std::string_view database_name);

struct FieldTypeDraft {
  std::vector<FieldType> Listed;  // the types the editor shows and changes, in set order
  std::vector<FieldType> Hidden;  // the set's types with Hidden: not listed, kept as they were
};

[[nodiscard]] FieldTypeDraft StartFieldTypeEditing(const DefinitionSet& set);

// Add: an illegal name is refused with message 323; the name is normalised; a name whose code
// equals that of any type of the draft, listed or hidden, is refused with message 424. The new
// type is made from the template (the "Text" type of the draft) and appended to Listed; *index
// is its place. False, nothing changed, on refusal.
[[nodiscard]] bool AddFieldTypeDraft(std::string_view name, FieldTypeDraft* draft,
                                     std::size_t* index);
// Delete: removes the listed type at `index`, except the type named "Text".
[[nodiscard]] bool DeleteFieldTypeDraft(std::size_t index, FieldTypeDraft* draft);

// OK: the listed types followed by the hidden ones become the set's table. When some type keeps
// its code but changes its value kind, message 344 asks first (OK, Cancel); Cancel leaves the set
// unchanged and returns false, and the editor then discards its changes. Nothing is written. A
// read-only set takes no changes (false, nothing asked): its editor shows OK disabled.
[[nodiscard]] bool ApplyFieldTypeDraft(const FieldTypeDraft& draft, DefinitionSet* set);

}  // namespace definitions
