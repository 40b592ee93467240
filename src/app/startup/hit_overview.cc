#include "app/startup/hit_overview.h"

#include "storage/database_seams.h"
#include "storage/header.h"
#include "storage/limits.h"
#include "storage/offset_table.h"
#include "storage/record_buffer.h"
#include "storage/record_codec.h"
#include "storage/record_io.h"
#include "storage/record_reader.h"

namespace startup {
namespace {

std::string FirstLine(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
  return std::string(text.substr(0, end));
}

// The text a field shows: stored text, or the display form of a stored value key.
std::string FieldShownText(const storage::StoredField& field) {
  if (storage::StoresText(field.DataType)) return field.Text;
  std::string text;
  if (storage::DecodeFieldValue(storage::ValueKind(field.DataType), field.Text, &text)) {
    return text;
  }
  return {};
}

}  // namespace

namespace {

// The line of a record read through `reader` (whose view of the record file serves many lines at
// the cost of one read each at most).
bool LineFrom(const storage::Database& db, storage::RecordReader* reader, std::uint32_t number,
              std::string* line) {
  if (storage::IsClosed(db)) return false;
  const std::uint32_t offset = storage::LookupRecordOffset(db, number);
  if (offset == storage::kNone) return false;
  std::span<const std::uint8_t> block;
  if (!reader->Read(offset, &block)) return false;
  storage::DecodeOptions options;
  options.Macintosh = storage::IsMacintoshHeader(db.Header);
  storage::StoredRecord record;
  if (!storage::DecodeRecord(block, options, &record)) return false;
  std::string out = std::to_string(number);
  out += '\t';
  out += record.RecordType;
  out += '\t';
  if (!record.Fields.empty()) out += FirstLine(FieldShownText(record.Fields.front()));
  *line = std::move(out);
  return true;
}

// A shared database's records may change between two reads: each is read afresh. A read-only one
// may be written by another program, which a view would not see.
storage::RecordReading ReadingFor(const storage::Database& db) {
  if (storage::IsShared(db)) return storage::RecordReading::kAfresh;
  return storage::IsReadOnly(db) ? storage::RecordReading::kWindows : storage::RecordReading::kView;
}

}  // namespace

bool OverviewLine(const storage::Database& db, std::uint32_t number, std::string* line) {
  storage::RecordReader reader(db.Tex, storage::RecordReading::kAfresh);
  return LineFrom(db, &reader, number, line);
}

std::vector<std::string> HitListOverview(const storage::Database& db) {
  std::vector<std::string> lines;
  lines.reserve(db.Hits.Entries.size());
  storage::RecordReader reader(db.Tex, ReadingFor(db));
  for (std::uint32_t entry : db.Hits.Entries) {
    const std::uint32_t number = entry & ~search::kHitMarkBit;
    std::string line;
    if (!LineFrom(db, &reader, number, &line)) line = std::to_string(number) + "\t\t";
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace startup
