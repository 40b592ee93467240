/*
 * Looks up rows of kDataTypes by a linear scan in table order, so the first match wins. A name is
 * matched without case; a word is matched by its code letter. Any miss gives the Text row.
 */
#include "definitions/data_type.h"

#include "values/case_table.h"

namespace definitions {

const DataType& DataTypeByName(std::string_view name) {
  for (const DataType& row : kDataTypes) {
    if (values::EqualNoCase(row.Name, name)) return row;
  }
  return kDataTypes[kTextRow];
}

std::uint16_t DataTypeWordByName(std::string_view name) {
  return DataTypeWord(DataTypeByName(name));
}

const DataType& DataTypeByWord(std::uint16_t word) {
  const char code = static_cast<char>(word & 0x7F);
  for (const DataType& row : kDataTypes) {
    if (row.Code == code) return row;
  }
  return kDataTypes[kTextRow];
}

}  // namespace definitions
