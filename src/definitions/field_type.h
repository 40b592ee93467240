// Field types: a user-given name, the 16-bit field type code derived from it, one data type row
// and the attributes. A definition set holds its field types in a std::vector in the order they
// were defined or read; no two types of one set share a code.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/data_type.h"

namespace definitions {

// Flag attributes. The bits are part of the system's definitions: never renumber them.
inline constexpr std::uint16_t kFlagUnindexed = 0x0001;
inline constexpr std::uint16_t kFlagMandatory = 0x0002;
inline constexpr std::uint16_t kFlagSpellcheck = 0x0004;
inline constexpr std::uint16_t kFlagVocabulary = 0x0008;
inline constexpr std::uint16_t kFlagReadonly = 0x0010;
inline constexpr std::uint16_t kFlagHidden = 0x0020;
inline constexpr std::uint16_t kFlagUppercase = 0x0040;
inline constexpr std::uint16_t kFlagLowercase = 0x0080;
inline constexpr std::uint16_t kFlagInitialCaps = 0x0100;
inline constexpr std::uint16_t kFlagPickList = 0x0200;
inline constexpr std::uint16_t kFlagWorm = 0x0400;
inline constexpr std::uint16_t kFlagEncrypted = 0x0800;
inline constexpr std::uint16_t kFlagComment = 0x1000;
inline constexpr std::uint16_t kFlagRtl = 0x4000;

inline constexpr std::size_t kMaxNameLength = 31;  // field type and record type names
inline constexpr std::size_t kMaxFontLength = 31;
inline constexpr std::size_t kMaxFormatLength = 31;
inline constexpr std::size_t kMaxDefaultLength = 63;

// FieldTypeCode("Text"): the code that every unknown code falls back on.
inline constexpr std::uint16_t kTextCode = 0x0350;

inline constexpr std::int32_t kWeightNormal = 400;
inline constexpr std::int32_t kWeightBold = 700;
// The window-text colour of the desktop as 0x00BBGGRR. A type keeps this colour unless told
// otherwise, and a colour equal to it is not written to its definition line.
inline constexpr std::uint32_t kWindowTextColor = 0x000000;

struct FieldType {
  std::string Name = "Text";       // normalised, at most kMaxNameLength characters
  std::uint16_t Code = kTextCode;  // FieldTypeCode(Name)
  DataType Type = kDataTypes[kTextRow];
  std::uint16_t Flags = 0;  // kFlag...
  std::int32_t Points = 10;
  std::int32_t Weight = kWeightNormal;  // 700 or more is bold
  bool Italic = false;
  bool Underline = false;
  bool Strikeout = false;
  std::string Font = "Courier";  // at most kMaxFontLength characters
  std::uint16_t TabSize = 8;
  std::uint32_t Color = kWindowTextColor;
  std::uint32_t MaxChars = 0;  // 0: the data type's maximum length
  std::string Format;          // format template, at most kMaxFormatLength characters
  std::string Default;         // contents of a new field, at most kMaxDefaultLength

  // Run time only, never written: filled when the definitions become current, cleared on release.
  // WordList is the pick list or vocabulary as a string list: each entry followed by a zero byte,
  // the last followed by one more zero. Empty when no list is loaded.
  std::string WordList;
  // The comment file's kept lines, each followed by carriage return and line feed.
  std::string CommentText;
};

[[nodiscard]] constexpr bool HasFlag(const FieldType& type, std::uint16_t flag) {
  return (type.Flags & flag) != 0;
}
// The character limit of the type's fields: MaxChars, or the data type's maximum when 0.
[[nodiscard]] constexpr std::uint32_t CharLimit(const FieldType& type) {
  return type.MaxChars != 0 ? type.MaxChars : type.Type.MaxLength;
}

// The 16-bit code by which stored fields and index terms name their field type. Names that
// differ only in letter case have the same code. The code reaches every record: it is
// storage::NameHash and must stay so.
[[nodiscard]] std::uint16_t FieldTypeCode(std::string_view name);

// A letter by the classification of the code page in use (accented letters count).
[[nodiscard]] bool IsNameLetter(unsigned char c);
[[nodiscard]] bool IsNameChar(unsigned char c);  // letter, digit or underscore
// Legal names of field types and record types: a letter or underscore first, then letters,
// digits and underscores, at most kMaxNameLength characters in all.
[[nodiscard]] bool IsLegalName(std::string_view name);
// The name as stored: its first character and every character after an underscore in upper case
// (through the current upper-case table), the others as typed: author_name gives Author_Name.
[[nodiscard]] std::string NormaliseName(std::string_view name);

// The initial values: data type "Text", 10 points, normal weight, "Courier", tab size 8, the
// window-text colour, named "Text".
[[nodiscard]] FieldType InitialFieldType();
// A new type named `name` (normalised by the caller), copied from the set's "Text" type or the
// initial values when the set has none; its file attributes are cleared and nothing is loaded.
[[nodiscard]] FieldType NewFieldTypeFromTemplate(std::span<const FieldType> set,
                                                 std::string_view name);

// The types a definition set holds before any definition file is read: "Text" alone.
[[nodiscard]] std::vector<FieldType> BuiltInFieldTypes();

// Lookups in a set. The pointers live until the set changes; nullptr when not found.
[[nodiscard]] const FieldType* FindFieldTypeByName(std::span<const FieldType> set,
                                                   std::string_view name);
[[nodiscard]] const FieldType* FindFieldTypeByCode(std::span<const FieldType> set,
                                                   std::uint16_t code);
// The type of a stored field: the type with `code`, else the set's "Text" type (the initial
// values when the set has none), noting the unknown code as diagnostic 23.
[[nodiscard]] FieldType FieldTypeForCode(std::span<const FieldType> set, std::uint16_t code);

// Adds a type named by the user or imported from another file. An illegal name is refused with
// message 323, a name whose code equals that of a type in the set with message 424; the set is
// unchanged then. `type.Code` is recomputed from its name.
[[nodiscard]] bool AddFieldType(FieldType type, std::vector<FieldType>* set);

}  // namespace definitions
