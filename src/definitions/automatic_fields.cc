/*
 * Fills a field's text with an automatic value or its type's default. CreationStamp and
 * ModificationStamp only choose a value, matching the type's name without case through Named.
 * FillNewField and FillModifiedField write the chosen value into the caller's text. A stamp always
 * overwrites the text already there. Only a new field falls back to its default.
 */
#include "definitions/automatic_fields.h"

#include <utility>

#include "values/case_table.h"

namespace definitions {
namespace {

constexpr std::string_view kToday = "{Today}";
constexpr std::string_view kNow = "{Now}";

bool Named(const FieldType& type, std::string_view name) {
  return values::EqualNoCase(type.Name, name);
}

}  // namespace

std::optional<std::string> CreationStamp(const FieldType& type, const CreationContext& context) {
  // Date and time stamps need both the name and the data type, so a Text field named Created gets
  // nothing. Creator and RecNo match on the name alone, whatever the data type.
  if (IsDate(type.Type) && Named(type, "Created")) return std::string(kToday);
  if (IsTime(type.Type) && Named(type, "CreatedTime")) return std::string(kNow);
  if (Named(type, "Creator")) return context.UserName;
  if (Named(type, "RecNo")) {
    // Computed wide: a large base must not wrap into a negative number.
    const std::int64_t shown = static_cast<std::int64_t>(context.RecnoBase) +
                               static_cast<std::int64_t>(context.RecordNumber) + 1;
    // For example, RecnoBase 1000 and RecordNumber 0 give "1001". RecnoBase 2147483647 with
    // RecordNumber 0 gives "2147483648".
    return std::to_string(shown);
  }
  return std::nullopt;
}

std::optional<std::string> ModificationStamp(const FieldType& type, std::string_view user_name) {
  if (IsDate(type.Type) && Named(type, "Modified")) return std::string(kToday);
  if (IsTime(type.Type) && Named(type, "ModifyTime")) return std::string(kNow);
  if (Named(type, "Modifier")) return std::string(user_name);
  return std::nullopt;
}

void FillNewField(const FieldType& type, const CreationContext& context, std::string* text) {
  // The default is checked after the stamp. A Creator field whose user name is empty therefore
  // still takes the type's default.
  if (std::optional<std::string> stamp = CreationStamp(type, context)) *text = std::move(*stamp);
  if (text->empty() && !type.Default.empty()) *text = type.Default;
}

void FillModifiedField(const FieldType& type, std::string_view user_name, std::string* text) {
  // A field with no stamp keeps its text, and no default is applied to a changed record.
  if (std::optional<std::string> stamp = ModificationStamp(type, user_name)) {
    *text = std::move(*stamp);
  }
}

}  // namespace definitions
