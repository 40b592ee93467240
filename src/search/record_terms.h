// The terms of a record: every word of its indexed text fields, the value of each indexed typed
// field, its record-type name and its record name, as typed keys in one term set. The index keeps
// a record's terms up to date by comparing the sets before and after an edit.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "search/term_set.h"
#include "values/char_value_table.h"

namespace search {

// Not-indexed bit of a data type's kind byte (the high byte of the data type word).
inline constexpr std::uint8_t kKindNotIndexed = 0x40;
// The low four bits of the kind byte are the value kind, which is the index type of the field.
inline constexpr std::uint8_t kKindValueMask = 0x0F;

// One field of a record as the index sees it. The text is borrowed from the record.
struct RecordField {
  std::uint16_t Code = 0;          // field type code (the name hash of the field type's name)
  std::uint16_t DataTypeWord = 0;  // code letter in the low byte, kind byte in the high byte
  bool Unindexed = false;          // the field type has the Unindexed attribute
  bool ShowsPicture = false;       // the field holds a displayed picture instead of its text
  std::string_view Text;
};

// A record as the index sees it; every view must outlive the call that reads it.
struct RecordTermsSource {
  std::span<const RecordField> Fields;
  std::string_view RecordTypeName;  // its first word is the index type 5 term
  std::string_view RecordName;      // its first word is the index type 6 term; empty: none
};

// The index type a field's values go to: the value kind of its data type.
[[nodiscard]] inline int FieldIndexType(std::uint16_t data_type_word) {
  return (data_type_word >> 8) & kKindValueMask;
}

// Adds the terms of one field's text to *terms: for index type 0 every word that is not a
// stopword (as typed keys with `code` and index type 0); for the other types the whole value
// after leading blanks, when it yields a key. False when the set refused a term for lack of room;
// the terms that fit stay.
[[nodiscard]] bool AddFieldTerms(const values::CharValueTable& table, const TermSet& stopwords,
                                 std::uint16_t code, int index_type, std::string_view text,
                                 TermSet* terms);

// All terms of a record, in a new set with `buckets` buckets. Fields are skipped when their type
// is Unindexed, their kind byte has the not-indexed bit, they show a picture, or their text
// begins with "=". A term that does not fit the set is left out (diagnostic code
// kDiagRecordTermRefused, once per record); the record's other terms are still collected.
[[nodiscard]] TermSet CollectRecordTerms(const values::CharValueTable& table,
                                         const TermSet& stopwords, const RecordTermsSource& record,
                                         std::uint16_t buckets);

}  // namespace search
