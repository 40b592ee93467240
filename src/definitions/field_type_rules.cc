/*
 * Keeps the field type editor's rules as free functions over one FieldType or two spans of them:
 * exclusive flag groups, MaxChars taken from a format template, and a confirmation when a type
 * code present on both sides changes value kind.
 */
#include "definitions/field_type_rules.h"

#include "app/show_message.h"

namespace definitions {
namespace {

constexpr unsigned kMsgIndexTypeChanged = 344;
constexpr std::uint16_t kCaseFlags = kFlagUppercase | kFlagLowercase | kFlagInitialCaps;
constexpr std::uint16_t kListFlags = kFlagPickList | kFlagVocabulary;

}  // namespace

void SetExclusiveFlag(std::uint16_t flag, FieldType* type) {
  std::uint16_t flags = type->Flags;
  // Example: setting Uppercase on a type holding Lowercase and PickList clears Lowercase only and
  // keeps PickList.
  if ((flag & kCaseFlags) != 0) flags = static_cast<std::uint16_t>(flags & ~kCaseFlags);
  if ((flag & kListFlags) != 0) flags = static_cast<std::uint16_t>(flags & ~kListFlags);
  type->Flags = static_cast<std::uint16_t>(flags | flag);
}

void FinishEditedFieldType(FieldType* type) {
  if (!type->Format.empty()) type->MaxChars = static_cast<std::uint32_t>(type->Format.size());
}

bool ChangesValueKind(std::span<const FieldType> before, std::span<const FieldType> after) {
  for (const FieldType& now : after) {
    const FieldType* then = FindFieldTypeByCode(before, now.Code);
    // Types found only in `after` or only in `before` never count.
    if (then != nullptr && ValueKind(then->Type) != ValueKind(now.Type)) return true;
  }
  return false;
}

bool ConfirmValueKindChanges(std::span<const FieldType> before, std::span<const FieldType> after) {
  if (!ChangesValueKind(before, after)) return true;
  return app::ShowMessage(app::kButtonOk | app::kButtonCancel, kMsgIndexTypeChanged) !=
         app::kButtonCancel;
}

}  // namespace definitions
