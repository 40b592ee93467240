// Attribute lines: one field type per line of a definition file, its name followed by its
// attributes (flag attributes as a bare keyword, value attributes as keyword=value). Reading
// and writing must agree: a line this code writes reads back to the same type, and a line
// written from that type is the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "definitions/field_type.h"

namespace definitions {

// Attribute identifiers. They are the system's own numbers for the keywords: never renumber.
inline constexpr std::uint16_t kAttrBold = 1;
inline constexpr std::uint16_t kAttrColor = 2;
inline constexpr std::uint16_t kAttrComment = 3;
inline constexpr std::uint16_t kAttrDefault = 4;
inline constexpr std::uint16_t kAttrEncrypted = 5;
inline constexpr std::uint16_t kAttrFont = 6;
inline constexpr std::uint16_t kAttrFormat = 7;
inline constexpr std::uint16_t kAttrHidden = 8;
inline constexpr std::uint16_t kAttrInitialCaps = 9;
inline constexpr std::uint16_t kAttrItalic = 10;
inline constexpr std::uint16_t kAttrLowercase = 11;
inline constexpr std::uint16_t kAttrMandatory = 12;
inline constexpr std::uint16_t kAttrMaxChars = 13;
inline constexpr std::uint16_t kAttrPickList = 14;
inline constexpr std::uint16_t kAttrPoints = 15;
inline constexpr std::uint16_t kAttrReadonly = 16;
inline constexpr std::uint16_t kAttrSpellcheck = 17;
inline constexpr std::uint16_t kAttrStrikeout = 18;
inline constexpr std::uint16_t kAttrTabSize = 19;
inline constexpr std::uint16_t kAttrType = 20;
inline constexpr std::uint16_t kAttrUnderline = 21;
inline constexpr std::uint16_t kAttrUnindexed = 22;
inline constexpr std::uint16_t kAttrUppercase = 23;
inline constexpr std::uint16_t kAttrVocabulary = 24;
inline constexpr std::uint16_t kAttrWorm = 25;
inline constexpr std::uint16_t kAttrRtl = 26;

struct AttributeRow {
  std::string_view Keyword;  // as written in definition lines, at most 13 characters
  std::uint16_t Id;
};

// Sorted without regard to case (LookupAttribute bisects), and attributes are written in this
// order, so RTL follows Readonly.
inline constexpr AttributeRow kAttributeTable[] = {
    {"Bold", kAttrBold},
    {"Color", kAttrColor},
    {"Comment", kAttrComment},
    {"Default", kAttrDefault},
    {"Encrypted", kAttrEncrypted},
    {"Font", kAttrFont},
    {"Format", kAttrFormat},
    {"Hidden", kAttrHidden},
    {"InitialCaps", kAttrInitialCaps},
    {"Italic", kAttrItalic},
    {"Lowercase", kAttrLowercase},
    {"Mandatory", kAttrMandatory},
    {"MaxChars", kAttrMaxChars},
    {"PickList", kAttrPickList},
    {"Points", kAttrPoints},
    {"Readonly", kAttrReadonly},
    {"RTL", kAttrRtl},
    {"Spellcheck", kAttrSpellcheck},
    {"Strikeout", kAttrStrikeout},
    {"TabSize", kAttrTabSize},
    {"Type", kAttrType},
    {"Underline", kAttrUnderline},
    {"Unindexed", kAttrUnindexed},
    {"Uppercase", kAttrUppercase},
    {"Vocabulary", kAttrVocabulary},
    {"WORM", kAttrWorm},
};

// The row of `keyword` (compared without case), or nullptr.
[[nodiscard]] const AttributeRow* LookupAttribute(std::string_view keyword);

inline constexpr std::size_t kMaxAttributeToken = 128;

// The next token of an attribute line from *pos, for this reader and for readers of other
// definition formats that share its token rules. Separators are blank, tab, no-break space
// (0xA0), carriage return, line feed, 0x0E, "=", ",", ";" and `list_separator`. A token that
// begins with a quotation mark (0x22, 0x27, 0x91, 0x93) runs to its closing mark (0x22, 0x27,
// 0x92, 0x94) or the end of the line, and is returned without the marks; any other token runs
// to the next separator. Only the first kMaxAttributeToken characters are kept. Returns false
// at the end of the line (*token unchanged); *pos is advanced past what was read.
[[nodiscard]] bool NextAttributeToken(std::string_view line, char list_separator, std::size_t* pos,
                                      std::string* token);

// Numbers of attribute values. Leading blanks are skipped and reading stops at the first
// character that does not belong; no digits read as 0. A value beyond the type's range is held
// at its nearest limit.
// An optional "-" and decimal digits (Points, MaxChars).
[[nodiscard]] std::int32_t ParseSignedAttributeNumber(std::string_view text);
// Decimal digits, or "0x" and hexadecimal digits of either case (Color, TabSize).
[[nodiscard]] std::uint32_t ParseUnsignedAttributeNumber(std::string_view text);

// Reads one line of the fields section of a definition file into *type: the name is the first
// run of letters, digits and underscores (at most kMaxNameLength of them), normalised, with its
// code; the attributes start from the initial values. Unknown tokens are skipped (diagnostic 63).
// Returns false, *type unchanged, when the line holds no name.
[[nodiscard]] bool ParseAttributeLine(std::string_view line, char list_separator, FieldType* type);
// The same with the list separator of the international settings.
[[nodiscard]] bool ParseAttributeLine(std::string_view line, FieldType* type);

// The attribute line of `type`, without a line end: the name, then each attribute that differs
// from its default (Font, Points and Type always), in table order, each after one blank.
[[nodiscard]] std::string WriteAttributeLine(const FieldType& type);

}  // namespace definitions
