#include "app/startup/hit_overview.h"

#include "storage/database_seams.h"
#include "storage/header.h"
#include "storage/limits.h"
#include "storage/offset_table.h"
#include "storage/record_buffer.h"
#include "storage/record_codec.h"
#include "storage/record_io.h"

namespace startup {
namespace {

std::string FirstLine(std::string_view text) {
  const std::size_t end = text.find_first_of("\r\n");
  return std::string(end == std::string_view::npos ? text : text.substr(0, end));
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

bool OverviewLine(const storage::Database& db, std::uint32_t number, std::string* line) {
  if (storage::IsClosed(db)) return false;
  const std::uint32_t offset = storage::LookupRecordOffset(db, number);
  if (offset == storage::kNone) return false;
  storage::RecordBuffer buffer;
  if (!storage::ReadRecordAt(db.Tex, offset, &buffer)) return false;
  storage::DecodeOptions options;
  options.Macintosh = storage::IsMacintoshHeader(db.Header);
  storage::StoredRecord record;
  if (!storage::DecodeRecord(storage::RecordBytes(buffer), options, &record)) return false;
  std::string out = std::to_string(number);
  out += '\t';
  out += record.RecordType;
  out += '\t';
  if (!record.Fields.empty()) out += FirstLine(FieldShownText(record.Fields.front()));
  *line = std::move(out);
  return true;
}

std::vector<std::string> HitListOverview(const storage::Database& db) {
  std::vector<std::string> lines;
  lines.reserve(db.Hits.Entries.size());
  for (std::uint32_t entry : db.Hits.Entries) {
    const std::uint32_t number = entry & ~search::kHitMarkBit;
    std::string line;
    if (!OverviewLine(db, number, &line)) line = std::to_string(number) + "\t\t";
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace startup
