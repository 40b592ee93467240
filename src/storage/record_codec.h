// Encoding and decoding of a stored record between its bytes and a StoredRecord. Text kinds and
// calculated fields store their text; value kinds (date, time, number, currency, integer) store
// their term key. Fields whose type is Encrypted are stored scrambled.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace storage {

struct StoredField {
  std::uint16_t TypeCode = 0;  // NameHash of the field type's name; never 0
  std::uint16_t DataType = 0;  // code letter (low byte) and kind byte (high byte)
  std::string Text;            // as typed; a calculated field's formula
  bool Encrypted = false;      // the field's type is Encrypted: stored scrambled
};

struct StoredRecord {
  std::vector<StoredField> Fields;
  std::string RecordType;  // at most 31 characters are kept
  std::string RecordName;  // at most 31 characters are kept
  std::string Parents;
  std::string Children;
};

// Value kind (low four bits of the kind byte) and code letter of a data type word.
[[nodiscard]] inline unsigned ValueKind(std::uint16_t data_type) {
  return (data_type >> 8) & 0x0Fu;
}
[[nodiscard]] inline char CodeLetter(std::uint16_t data_type) {
  return static_cast<char>(data_type & 0x7F);
}
// Fields whose data is their text: every kind but the typed values (date, time, number, currency,
// integer), and calculated fields ('=') whatever their kind.
[[nodiscard]] bool StoresText(std::uint16_t data_type);

// Whether the field's text is stored as an empty entry although it holds more than blanks: a
// text in a typed field that is no value of its kind ("c. 1850" in a Date field).
[[nodiscard]] bool DropsValue(const StoredField& field);

// Scrambles (or, applied again, unscrambles) the data of one entry in place.
void ScrambleField(std::span<std::uint8_t> data);

// The bytes of the record with check word 0 and block length = its size. Fails (bytes
// unchanged) with more than 160 fields or an entry longer than 65,535 bytes, which the format
// cannot hold.
[[nodiscard]] bool EncodeRecord(const StoredRecord& record, std::vector<std::uint8_t>* bytes);

struct DecodeOptions {
  // Macintosh generation: big-endian headers, graphic fields skipped, Macintosh Roman text.
  bool Macintosh = false;
  // Value fields keep their stored key bytes instead of their display text (searches compare
  // keys).
  bool KeepValueKeys = false;
};

// Decodes the fields and trailer of a block (header included). Entries are read while they lie
// inside both the block length and `block`; an entry reaching past them ends the walk
// (diagnostic code 85) and the fields before it are kept. False (record unchanged) when `block`
// is shorter than a record header.
[[nodiscard]] bool DecodeRecord(std::span<const std::uint8_t> block, const DecodeOptions& options,
                                StoredRecord* record);

}  // namespace storage
