// The twelve built-in data types. A field type is built on one of them; the data type decides how
// its fields are edited, indexed and compared. The table order is the order of the choices in the
// field type editor and the order of lookups by name: keep it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "values/value_key.h"

namespace definitions {

// Bits of the kind byte. The low four bits are the value kind, which is also the index table
// that receives a field's value (values::kKindText ... values::kKindInteger).
inline constexpr std::uint8_t kKindValueMask = 0x0F;
inline constexpr std::uint8_t kKindMultiLine = 0x20;
inline constexpr std::uint8_t kKindNotIndexed = 0x40;

// One row of the table. The code letter and kind byte are stored with every field of every
// record (as the data type word): never change them.
struct DataType {
  char Code = 'T';
  std::uint8_t Kind = kKindMultiLine;
  std::string_view Name = "Text";            // at most 15 characters
  std::string_view BatchEditor = "Tessel";   // editor window class in batch mode
  std::string_view NormalEditor = "Tessel";  // editor window class otherwise
  std::uint16_t Reserved = 0;
  std::uint32_t MaxLength = 64000;  // characters
};

inline constexpr DataType kDataTypes[] = {
    {'=', 0x60, "Calculated", "Tessel", "Tessel", 0, 64000},
    {'$', 0x04, "Currency", "Tessel", "Tessel", 0, 32},
    {'D', 0x01, "Date", "Tessel", "Tessel", 0, 32},
    {'G', 0x00, "Graphic", "Tessel", "Graf", 0, 260},
    {'I', 0x07, "Integer", "Tessel", "Tessel", 0, 32},
    {'L', 0x00, "Line of text", "Tessel", "Tessel", 0, 64000},
    {'N', 0x20, "Name", "Tessel", "Tessel", 0, 64000},
    {'E', 0x20, "Notepad", "KelEdit", "KelEdit", 0, 27000},
    {'#', 0x03, "Number", "Tessel", "Tessel", 0, 32},
    {'T', 0x20, "Text", "Tessel", "Tessel", 0, 64000},
    {':', 0x02, "Time", "Tessel", "Tessel", 0, 32},
    {'W', 0x20, "Wrapped text", "Tessel", "Tessel", 0, 64000},
};
inline constexpr std::size_t kDataTypeCount = std::size(kDataTypes);
inline constexpr std::size_t kTextRow = 9;  // the fallback for every unknown name or word

// The data type word: code letter in the low byte, kind byte in the high byte.
[[nodiscard]] constexpr std::uint16_t DataTypeWord(const DataType& type) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(type.Code) | (type.Kind << 8));
}

inline constexpr std::uint16_t kCalculatedWord = DataTypeWord(kDataTypes[0]);
inline constexpr std::uint16_t kCurrencyWord = DataTypeWord(kDataTypes[1]);
inline constexpr std::uint16_t kDateWord = DataTypeWord(kDataTypes[2]);
inline constexpr std::uint16_t kGraphicWord = DataTypeWord(kDataTypes[3]);
inline constexpr std::uint16_t kIntegerWord = DataTypeWord(kDataTypes[4]);
inline constexpr std::uint16_t kLineOfTextWord = DataTypeWord(kDataTypes[5]);
inline constexpr std::uint16_t kNameWord = DataTypeWord(kDataTypes[6]);
inline constexpr std::uint16_t kNotepadWord = DataTypeWord(kDataTypes[7]);
inline constexpr std::uint16_t kNumberWord = DataTypeWord(kDataTypes[8]);
inline constexpr std::uint16_t kTextWord = DataTypeWord(kDataTypes[9]);
inline constexpr std::uint16_t kTimeWord = DataTypeWord(kDataTypes[10]);
inline constexpr std::uint16_t kWrappedTextWord = DataTypeWord(kDataTypes[11]);

static_assert(kTextWord == 0x2054);
static_assert(kDataTypes[kTextRow].Name == "Text");
static_assert((kDataTypes[1].Kind & kKindValueMask) == values::kKindCurrency);
static_assert((kDataTypes[2].Kind & kKindValueMask) == values::kKindDate);
static_assert((kDataTypes[4].Kind & kKindValueMask) == values::kKindInteger);
static_assert((kDataTypes[8].Kind & kKindValueMask) == values::kKindNumber);
static_assert((kDataTypes[10].Kind & kKindValueMask) == values::kKindTime);

// The data type word of the type named `name` (compared without case); "Text" for any other name.
[[nodiscard]] std::uint16_t DataTypeWordByName(std::string_view name);
// The row of the data type named `name`; the "Text" row for any other name.
[[nodiscard]] const DataType& DataTypeByName(std::string_view name);
// The row whose code letter is the low byte of `word`, so that the bits a stored or run-time word
// may carry besides (scrambled data 0x0080, not indexed 0x4000) do not change the answer; the
// "Text" row for any other word.
[[nodiscard]] const DataType& DataTypeByWord(std::uint16_t word);

// Predicates on a row, which may carry run-time kind bits (kKindNotIndexed): they compare the
// code letter, which alone names the data type.
[[nodiscard]] constexpr bool IsCalculated(const DataType& t) { return t.Code == '='; }
[[nodiscard]] constexpr bool IsCurrency(const DataType& t) { return t.Code == '$'; }
[[nodiscard]] constexpr bool IsDate(const DataType& t) { return t.Code == 'D'; }
[[nodiscard]] constexpr bool IsGraphic(const DataType& t) { return t.Code == 'G'; }
[[nodiscard]] constexpr bool IsInteger(const DataType& t) { return t.Code == 'I'; }
[[nodiscard]] constexpr bool IsLineOfText(const DataType& t) { return t.Code == 'L'; }
[[nodiscard]] constexpr bool IsName(const DataType& t) { return t.Code == 'N'; }
[[nodiscard]] constexpr bool IsNotepad(const DataType& t) { return t.Code == 'E'; }
[[nodiscard]] constexpr bool IsNumber(const DataType& t) { return t.Code == '#'; }
[[nodiscard]] constexpr bool IsText(const DataType& t) { return t.Code == 'T'; }
[[nodiscard]] constexpr bool IsTime(const DataType& t) { return t.Code == ':'; }
[[nodiscard]] constexpr bool IsWrappedText(const DataType& t) { return t.Code == 'W'; }
// The two word-wrapping data types: their editors wrap lines and scroll vertically.
[[nodiscard]] constexpr bool IsWrapped(const DataType& t) {
  return IsWrappedText(t) || IsNotepad(t);
}
[[nodiscard]] constexpr int ValueKind(const DataType& t) { return t.Kind & kKindValueMask; }
[[nodiscard]] constexpr bool IsMultiLine(const DataType& t) {
  return (t.Kind & kKindMultiLine) != 0;
}
[[nodiscard]] constexpr bool IsNotIndexed(const DataType& t) {
  return (t.Kind & kKindNotIndexed) != 0;
}

}  // namespace definitions
