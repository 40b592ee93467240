/*
 * Reads one stored record of the active database straight from its file offset and decodes it into
 * a separate StoredRecord, so the shown record stays untouched. ReadHitRecord is the shared step:
 * it checks the database is open, looks up the offset, reads the raw bytes and decodes them.
 * HitOverviewLine builds one tab-separated line per hit from that result, and ChosenField picks
 * the field whose first line ends it.
 */
#include "commands/hit_record_read.h"

#include "storage/header.h"
#include "storage/offset_table.h"
#include "storage/record_buffer.h"
#include "storage/record_io.h"
#include "values/case_table.h"

namespace commands {

bool ReadHitRecord(const storage::Database& db, std::uint32_t number, bool value_keys,
                   storage::StoredRecord* record) {
  if (storage::IsClosed(db)) return false;
  const std::uint32_t offset = storage::LookupRecordOffset(db, number);
  // The offset table answers kNone for a number with no stored record, so such numbers fail before
  // any bytes are read.
  if (offset == storage::kNone) return false;
  storage::RecordBuffer buffer;
  if (!storage::ReadRecordAt(db.Tex, offset, &buffer)) return false;
  storage::DecodeOptions options;
  options.Macintosh = storage::IsMacintoshHeader(db.Header);
  // The decoder reads the bytes according to the header kind and, when asked, keeps the stored key
  // bytes of value fields instead of their display text.
  options.KeepValueKeys = value_keys;
  return storage::DecodeRecord(storage::RecordBytes(buffer), options, record);
}

bool IsFirstChoice(std::string_view name) { return values::EqualNoCase(name, "(First)"); }
bool IsTypeChoice(std::string_view name) { return values::EqualNoCase(name, "(Type)"); }
bool IsNameChoice(std::string_view name) { return values::EqualNoCase(name, "(Name)"); }

const storage::StoredField* ChosenField(const storage::StoredRecord& record, std::string_view name,
                                        std::uint16_t code) {
  // "(First)" ignores `code` entirely and takes the first field of any type; a record with no
  // fields gives nullptr.
  if (IsFirstChoice(name)) return record.Fields.empty() ? nullptr : &record.Fields.front();
  for (const storage::StoredField& field : record.Fields) {
    if (field.TypeCode == code) return &field;
  }
  return nullptr;
}

std::string HitOverviewLine(const storage::Database& db, std::uint32_t number,
                            std::string_view field, std::uint16_t code) {
  std::string line = std::to_string(number);
  line += '\t';
  storage::StoredRecord record;
  // An unreadable record still gives the full column count, e.g. number 7 yields "7\t\t".
  if (!ReadHitRecord(db, number, false, &record)) return line + '\t';
  line += record.RecordType;
  line += '\t';
  if (const storage::StoredField* chosen = ChosenField(record, field, code); chosen != nullptr) {
    // When the text has no line break, find_first_of gives npos and substr keeps the whole text;
    // "A\r\nB" gives "A".
    const std::size_t end = chosen->Text.find_first_of("\r\n");
    line += std::string_view(chosen->Text).substr(0, end);
  }
  return line;
}

}  // namespace commands
