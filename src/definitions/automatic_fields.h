// Fields the system fills itself, chosen by their field type's name (compared without case) and
// data type: creation stamps when a record is made, modification stamps when a changed record is
// saved. Dates and times are given as the placeholders "{Today}" and "{Now}", which the save
// turns into the moment's values with the rest of the record's placeholders.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "definitions/field_type.h"

namespace definitions {

struct CreationContext {
  std::string UserName;            // platform::UserName() for the user at work
  std::int32_t RecnoBase = 0;      // the database header's Recno Base
  std::uint32_t RecordNumber = 0;  // the new record's number, from 0
};

// The automatic contents of a field of `type` in a new record: "{Today}" for a Date field named
// Created, "{Now}" for a Time field named CreatedTime, the user's name for a field named Creator,
// and RecnoBase + RecordNumber + 1 for a field named RecNo. Nothing for any other field.
[[nodiscard]] std::optional<std::string> CreationStamp(const FieldType& type,
                                                       const CreationContext& context);
// The automatic contents of a field of `type` when its changed record is saved: "{Today}" for a
// Date field named Modified, "{Now}" for a Time field named ModifyTime, the user's name for a
// field named Modifier. Nothing for any other field.
[[nodiscard]] std::optional<std::string> ModificationStamp(const FieldType& type,
                                                           std::string_view user_name);

// A field of a new record: its creation stamp, then its type's default when still empty.
void FillNewField(const FieldType& type, const CreationContext& context, std::string* text);
// A field of a changed record about to be saved: its modification stamp, if it has one.
void FillModifiedField(const FieldType& type, std::string_view user_name, std::string* text);

}  // namespace definitions
