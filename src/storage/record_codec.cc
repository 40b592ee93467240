/*
 * Converts a StoredRecord to and from the byte layout of a block: a record header, then one entry
 * per field (type code, data type and data length, 16 bits each, then the data), then a trailer
 * entry with type code 0 holding the record's four names. Value fields are stored as keys from
 * EncodeFieldValue, and encrypted fields are XORed by ScrambleField, which is its own inverse.
 * DecodeRecord reads either byte order, stops at the first entry that overruns the block, and
 * turns keys back into text unless told to keep them.
 */
#include "storage/record_codec.h"

#include <algorithm>

#include "app/activity_log.h"
#include "storage/byte_order.h"
#include "storage/database_seams.h"
#include "storage/mac_roman.h"
#include "storage/record_format.h"

namespace storage {
namespace {

constexpr unsigned kDiagEntryTooLong = 85;
// An entry's length is stored in 16 bits, so longer field or trailer data makes EncodeRecord fail.
constexpr std::size_t kMaxEntryData = 0xFFFF;

// The data one field stores: its text, its value's key, or nothing.
std::string FieldData(const StoredField& field) {
  if (StoresText(field.DataType)) return field.Text;
  // Leading spaces are skipped, and an all-blank text is stored as an empty entry.
  const std::size_t start = field.Text.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  std::string key;
  if (!EncodeFieldValue(ValueKind(field.DataType), std::string_view(field.Text).substr(start),
                        &key)) {
    return {};  // a text that is not a value of its kind is stored as an empty entry
  }
  return key;
}

void AppendEntry(std::uint16_t type_code, std::uint16_t data_type, std::string_view data,
                 std::vector<std::uint8_t>* out) {
  std::uint8_t head[kEntryHeaderSize];
  Store16(head, type_code);
  Store16(head + 2, data_type);
  Store16(head + 4, static_cast<std::uint16_t>(data.size()));
  out->insert(out->end(), head, head + kEntryHeaderSize);
  out->insert(out->end(), data.begin(), data.end());
}

// The trailer's strings are read back by position: an empty string that comes before a
// non-empty one is written as a lone zero byte so that the later ones keep their places.
std::string TrailerData(const StoredRecord& record) {
  const std::string* strings[] = {&record.RecordType, &record.RecordName, &record.Parents,
                                  &record.Children};
  // Trailing empty strings are dropped. For example, "T", "", "P", "" gives last 3 and the data
  // "T\0\0P\0". Four empty strings give an entry of length 0.
  std::size_t last = 4;
  while (last > 0 && strings[last - 1]->empty()) --last;
  std::string data;
  for (std::size_t i = 0; i < last; ++i) {
    data.append(*strings[i]);
    data.push_back('\0');
  }
  return data;
}

void DecodeTrailer(std::string_view data, StoredRecord* record) {
  std::string* strings[] = {&record->RecordType, &record->RecordName, &record->Parents,
                            &record->Children};
  std::size_t pos = 0;
  for (std::string* s : strings) {
    // Strings past the end of the data keep their defaults. A string without a terminator takes
    // the rest of the data.
    if (pos >= data.size()) break;
    const std::size_t end = std::min(data.find('\0', pos), data.size());
    s->assign(data.substr(pos, end - pos));
    pos = end + 1;
  }
  if (record->RecordType.size() > kMaxTrailerName) record->RecordType.resize(kMaxTrailerName);
  if (record->RecordName.size() > kMaxTrailerName) record->RecordName.resize(kMaxTrailerName);
}

}  // namespace

// Mirrors FieldData: true when a non-blank text of a value kind fails to encode and would be
// stored empty.
bool DropsValue(const StoredField& field) {
  if (StoresText(field.DataType)) return false;
  const std::size_t start = field.Text.find_first_not_of(' ');
  if (start == std::string::npos) return false;
  std::string key;
  return !EncodeFieldValue(ValueKind(field.DataType), std::string_view(field.Text).substr(start),
                           &key);
}

bool StoresText(std::uint16_t data_type) {
  if (CodeLetter(data_type) == '=') return true;
  // Only dates, times, numbers, currency and integers are stored as keys. No data type has
  // another kind, so a word that claims one (a damaged file) keeps its bytes as text.
  switch (ValueKind(data_type)) {
    case 1: case 2: case 3: case 4: case 7:
      return false;
    default:
      return true;
  }
}

// The XOR stream depends only on the length: x starts at n mod 541893 and steps as a linear
// congruence. Each byte is XORed with (k+75)&0xFF, where k counts down from n, and with bits 8 to
// 15 of x. For n = 1, x becomes 235593 and the byte is XORed with 76 and 152.
void ScrambleField(std::span<std::uint8_t> data) {
  constexpr std::uint64_t kModulus = 541893;
  const std::size_t n = data.size();
  std::uint64_t x = n % kModulus;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t k = n - i;
    x = (9649 * x + 225944) % kModulus;
    data[i] = static_cast<std::uint8_t>(data[i] ^ ((k + 75) & 0xFF) ^ ((x >> 8) & 0xFF));
  }
}

bool EncodeRecord(const StoredRecord& record, std::vector<std::uint8_t>* bytes) {
  if (record.Fields.size() > kMaxFields) return false;
  std::vector<std::string> datas;
  datas.reserve(record.Fields.size());
  // The total is summed before anything is written, because the header that opens the block
  // carries it.
  std::size_t size = kRecordHeaderSize + kEntryHeaderSize;
  for (const StoredField& field : record.Fields) {
    datas.push_back(FieldData(field));
    if (datas.back().size() > kMaxEntryData) return false;
    size += kEntryHeaderSize + datas.back().size();
  }
  const std::string trailer = TrailerData(record);
  if (trailer.size() > kMaxEntryData) return false;
  size += trailer.size();

  std::vector<std::uint8_t> out;
  out.reserve(size);
  // The entry count includes the trailer.
  const auto entries = static_cast<std::uint16_t>(record.Fields.size() + 1);
  const auto header = EncodeRecordHeader({0, static_cast<std::uint32_t>(size), entries});
  out.insert(out.end(), header.begin(), header.end());
  for (std::size_t i = 0; i < record.Fields.size(); ++i) {
    const StoredField& field = record.Fields[i];
    // Only an encrypted field with data gets the bit, so an empty encrypted field is stored plain
    // and decodes as not encrypted.
    std::uint16_t data_type = static_cast<std::uint16_t>(field.DataType & ~kScrambledBit);
    // Taken before the append, so scrambling covers only the data and not the entry header.
    const std::size_t data_at = out.size() + kEntryHeaderSize;
    const bool scramble = field.Encrypted && !datas[i].empty();
    if (scramble) data_type |= kScrambledBit;
    AppendEntry(field.TypeCode, data_type, datas[i], &out);
    if (scramble) ScrambleField(std::span<std::uint8_t>(out.data() + data_at, datas[i].size()));
  }
  AppendEntry(0, 0, trailer, &out);
  *bytes = std::move(out);
  return true;
}

bool DecodeRecord(std::span<const std::uint8_t> block, const DecodeOptions& options,
                  StoredRecord* record) {
  // Only a block too short for its header fails. An overrunning entry logs diagnostic 85 and keeps
  // the fields decoded before it.
  if (block.size() < kRecordHeaderSize) return false;
  const bool be = options.Macintosh;
  const RecordHeader header = DecodeRecordHeader(block.first<kRecordHeaderSize>(), be);
  // Bounded by both the declared block length and the bytes actually given.
  const std::size_t end = std::min<std::size_t>(BlockLength(header), block.size());
  const std::uint32_t entries = std::min<std::uint32_t>(header.Entries, kMaxEntries);

  StoredRecord result;
  std::size_t pos = kRecordHeaderSize;
  for (std::uint32_t e = 0; e < entries; ++e) {
    if (pos + kEntryHeaderSize > end) {
      app::LogDiagnostic(kDiagEntryTooLong);
      break;
    }
    const std::uint8_t* head = block.data() + pos;
    const std::uint16_t type_code = Load16(head, be);
    std::uint16_t data_type = Load16(head + 2, be);
    const std::size_t length = Load16(head + 4, be);
    pos += kEntryHeaderSize;
    if (length > end - pos) {
      app::LogDiagnostic(kDiagEntryTooLong);
      break;
    }
    const std::span<const std::uint8_t> stored = block.subspan(pos, length);
    pos += length;
    const std::string_view data(reinterpret_cast<const char*>(stored.data()), stored.size());
    // A type code of 0 marks the trailer wherever it appears, and it is not added as a field.
    if (type_code == 0) {
      DecodeTrailer(data, &result);
      continue;
    }
    StoredField field;
    field.TypeCode = type_code;
    field.Text.assign(data);
    if ((data_type & kScrambledBit) != 0) {
      field.Encrypted = true;
      data_type = static_cast<std::uint16_t>(data_type & ~kScrambledBit);
      ScrambleField(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(field.Text.data()),
                                            field.Text.size()));
    }
    field.DataType = data_type;
    // With the Macintosh option, fields whose code letter is 'G' are dropped.
    if (options.Macintosh && CodeLetter(data_type) == 'G') continue;
    if (!StoresText(data_type)) {
      if (!options.KeepValueKeys) {
        std::string text;
        // An empty or undecodable key becomes empty text.
        if (field.Text.empty() || !DecodeFieldValue(ValueKind(data_type), field.Text, &text)) {
          text.clear();
        }
        field.Text = std::move(text);
      }
    } else if (options.Macintosh) {
      MacRomanToCp1252(&field.Text);
    }
    result.Fields.push_back(std::move(field));
  }
  *record = std::move(result);
  return true;
}

}  // namespace storage
