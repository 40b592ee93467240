#include "app/startup/hit_overview.h"

#include "platform/file.h"
#include "platform/file_view.h"
#include "storage/database_seams.h"
#include "storage/header.h"
#include "storage/limits.h"
#include "storage/mac_roman.h"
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

// The line of a record read through `reader` (whose view of the record file serves many lines at
// the cost of one read each at most).
bool LineFrom(const storage::Database& db, storage::RecordReader* reader, std::uint32_t number,
              std::string* line) {
  if (storage::IsClosed(db)) return false;
  const std::uint32_t offset = storage::LookupRecordOffset(db, number);
  if (offset == storage::kNone) return false;
  std::span<const std::uint8_t> block;
  if (!reader->Read(offset, &block)) return false;
  // Only the first field and the record type are decoded, as DecodeRecord would give them.
  const bool macintosh = storage::IsMacintoshHeader(db.Header);
  std::string_view type;
  bool have_first = false;
  storage::StoredField first;
  const bool read = storage::ForEachEntry(block, macintosh, [&](const storage::FieldEntry& entry) {
    if (entry.TypeCode == 0) {
      if (!entry.Data.empty()) type = storage::TrailerRecordType(entry.Data);
      return;
    }
    if (have_first) return;
    have_first = true;
    first.TypeCode = entry.TypeCode;
    first.DataType = entry.DataType;
    first.Encrypted = entry.Scrambled;
    storage::CopyEntryData(entry, &first.Text);
    if (!storage::StoresText(entry.DataType)) {
      std::string text;
      if (first.Text.empty() ||
          !storage::DecodeFieldValue(storage::ValueKind(entry.DataType), first.Text, &text)) {
        text.clear();
      }
      first.Text = std::move(text);
    } else if (macintosh) {
      storage::MacRomanToCp1252(&first.Text);
    }
  });
  if (!read) return false;
  std::string out = std::to_string(number);
  out += '\t';
  out += type;
  out += '\t';
  if (have_first) out += FirstLine(first.Text);
  *line = std::move(out);
  return true;
}

// A fault in a view of the record file maps this much around the page that was read.
constexpr std::uint64_t kViewFaultBytes = 64 * 1024;

// A shared database's records may change between two reads: each is read afresh. A read-only one
// may be written by another program, which a view would not see. Hits lying further apart on
// average than a fault of a view maps are read one by one, unless the search left a view.
storage::RecordReading ReadingFor(const storage::Database& db, std::size_t hits) {
  if (storage::IsShared(db)) return storage::RecordReading::kAfresh;
  std::uint64_t size = 0;
  if (platform::FileSize(db.Tex, &size) && hits * kViewFaultBytes < size &&
      !platform::HoldsSharedView(db.Tex)) {
    return storage::RecordReading::kScattered;
  }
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
  storage::RecordReader reader(db.Tex, ReadingFor(db, db.Hits.Entries.size()));
  for (std::uint32_t entry : db.Hits.Entries) {
    const std::uint32_t number = entry & ~search::kHitMarkBit;
    std::string line;
    if (!LineFrom(db, &reader, number, &line)) line = std::to_string(number) + "\t\t";
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace startup
