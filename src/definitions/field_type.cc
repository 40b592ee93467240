/*
 * Name rules, code derivation, set lookups and additions for field types. AddFieldType checks a
 * name with IsLegalName, normalises it and hashes it into its code, and refuses a code already in
 * the set; the lookups by code rely on that uniqueness. Lookups are linear scans that return the
 * first match, by pointer into the set.
 */
#include "definitions/field_type.h"

#include <utility>

#include "app/activity_log.h"
#include "app/show_message.h"
#include "storage/checksum.h"
#include "values/case_table.h"
#include "values/char_class.h"

namespace definitions {
namespace {

constexpr unsigned kMsgIllegalName = 323;
constexpr unsigned kMsgNameClash = 424;
constexpr unsigned kDiagUnknownCode = 23;

// Letters of the Western and Central European code pages that have no case partner.
bool IsCaselessLetter(unsigned char c) { return c == 0xAA || c == 0xB5 || c == 0xBA || c == 0xDF; }

}  // namespace

std::uint16_t FieldTypeCode(std::string_view name) { return storage::NameHash(name); }

bool IsNameLetter(unsigned char c) {
  return values::IsLetterChar(static_cast<char>(c)) || IsCaselessLetter(c);
}

bool IsNameChar(unsigned char c) { return IsNameLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

bool IsLegalName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  const auto first = static_cast<unsigned char>(name[0]);
  if (!IsNameLetter(first) && first != '_') return false;
  for (char c : name) {
    if (!IsNameChar(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string NormaliseName(std::string_view name) {
  std::string out(name);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Position 0 and every character after an underscore are upper-cased; the rest stay as typed,
    // so "AUTHOR_name" becomes "AUTHOR_Name".
    if (i == 0 || out[i - 1] == '_') {
      out[i] = static_cast<char>(values::ToUpper(static_cast<unsigned char>(out[i])));
    }
  }
  return out;
}

FieldType InitialFieldType() { return FieldType{}; }

FieldType NewFieldTypeFromTemplate(std::span<const FieldType> set, std::string_view name) {
  const FieldType* text = FindFieldTypeByCode(set, kTextCode);
  FieldType type = text != nullptr ? *text : InitialFieldType();
  type.Name = std::string(name);
  type.Code = FieldTypeCode(name);
  // The comment, pick-list and vocabulary flags are cleared along with the loaded lists, so a copy
  // of a "Text" type that has them starts without them.
  type.Flags &= static_cast<std::uint16_t>(~(kFlagComment | kFlagPickList | kFlagVocabulary));
  type.WordList.clear();
  type.CommentText.clear();
  return type;
}

std::vector<FieldType> BuiltInFieldTypes() { return {InitialFieldType()}; }

const FieldType* FindFieldTypeByName(std::span<const FieldType> set, std::string_view name) {
  for (const FieldType& type : set) {
    // Names are compared without regard to case, as codes ignore case too.
    if (values::EqualNoCase(type.Name, name)) return &type;
  }
  return nullptr;
}

const FieldType* FindFieldTypeByCode(std::span<const FieldType> set, std::uint16_t code) {
  for (const FieldType& type : set) {
    if (type.Code == code) return &type;
  }
  return nullptr;
}

FieldType FieldTypeForCode(std::span<const FieldType> set, std::uint16_t code) {
  if (const FieldType* type = FindFieldTypeByCode(set, code)) return *type;
  // The unknown code is logged on every call; the set's "Text" type is preferred to the initial
  // values.
  app::LogDiagnostic(kDiagUnknownCode, code);
  if (const FieldType* text = FindFieldTypeByCode(set, kTextCode)) return *text;
  return InitialFieldType();
}

bool AddFieldType(FieldType type, std::vector<FieldType>* set) {
  if (!IsLegalName(type.Name)) {
    app::ShowMessage(app::kButtonOk, kMsgIllegalName, {type.Name});
    return false;
  }
  // Normalising changes only letter case, which leaves the code unchanged. The clash test compares
  // codes, so two different names that hash alike are refused as well.
  type.Name = NormaliseName(type.Name);
  type.Code = FieldTypeCode(type.Name);
  if (const FieldType* existing = FindFieldTypeByCode(*set, type.Code)) {
    app::ShowMessage(app::kButtonOk, kMsgNameClash, {type.Name, existing->Name});
    return false;
  }
  set->push_back(std::move(type));
  return true;
}

}  // namespace definitions
