// The rules the field type editor keeps when it changes a set, as plain functions so that every
// shell keeps the same ones: exclusive attributes, the length of a templated field, and the
// warning when a type moves to another index.
#pragma once

#include <cstdint>
#include <span>

#include "definitions/field_type.h"

namespace definitions {

// Sets `flag`. Uppercase, Lowercase and InitialCaps exclude each other, and so do PickList and
// Vocabulary: setting one of a group clears the others. Any other flag is simply set.
void SetExclusiveFlag(std::uint16_t flag, FieldType* type);

// What the editor does when it stores a type: a type with a format template gets MaxChars equal
// to the template's length.
void FinishEditedFieldType(FieldType* type);

// True when some type present before and after (same code) has a different value kind, so that
// its new fields go to another index.
[[nodiscard]] bool ChangesValueKind(std::span<const FieldType> before,
                                    std::span<const FieldType> after);
// Asks message 344 (OK, Cancel) when ChangesValueKind; false when the user cancels, in which case
// the editor discards its changes. True without asking when no value kind changes.
[[nodiscard]] bool ConfirmValueKindChanges(std::span<const FieldType> before,
                                           std::span<const FieldType> after);

}  // namespace definitions
