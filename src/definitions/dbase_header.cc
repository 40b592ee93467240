#include "definitions/dbase_header.h"

#include <array>
#include <span>
#include <utility>

namespace definitions {
namespace {

constexpr std::size_t kDbase2RecordStart = 521;
constexpr std::size_t kColumnNameBytes = 11;
constexpr std::size_t kColumnTypeOffset = 11;

std::uint32_t Le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8));
}

// Header and descriptor sizes by version (the first byte without its memo flag); false for a
// version that is not a dBASE table.
bool LayoutOf(std::uint8_t first_byte, std::size_t* header, std::size_t* descriptor) {
  switch (first_byte & 0x7F) {
    case 0x02:
      *header = 8;
      *descriptor = 16;
      return true;
    case 0x03:
    case 0x0B:
    case 0x43:
    case 0x75:
      *header = 32;
      *descriptor = 32;
      return true;
    default:
      return false;
  }
}

}  // namespace

DbaseHeaderRead ReadDbaseHeader(const platform::File& file, std::size_t max_columns,
                                DbaseTableHeader* out) {
  // The version byte alone first: it decides how much of the file the header can take, and a
  // file that is no table is not read any further.
  std::array<std::uint8_t, 1> first{};
  std::size_t got = 0;
  if (!platform::ReadAt(file, 0, first, &got) || got < 1) return DbaseHeaderRead::kUnreadable;
  std::size_t header_size = 0;
  std::size_t descriptor = 0;
  if (!LayoutOf(first[0], &header_size, &descriptor)) return DbaseHeaderRead::kUnknownVersion;

  std::vector<std::uint8_t> head(header_size + descriptor * max_columns);
  if (!platform::ReadAt(file, 0, head, &got)) return DbaseHeaderRead::kUnreadable;
  DbaseTableHeader table;
  table.Version = first[0];
  if (got < header_size) {
    *out = std::move(table);
    return DbaseHeaderRead::kCut;
  }
  const bool dbase2 = header_size == 8;
  if (dbase2) {
    table.Count = Le16(head, 1);
    table.Length = Le16(head, 6);
    table.First = kDbase2RecordStart;
  } else {
    table.Count = Le16(head, 4) | (Le16(head, 6) << 16);
    table.First = Le16(head, 8);
    table.Length = Le16(head, 10);
  }
  std::size_t offset = 1;  // after the deletion flag
  for (std::size_t at = header_size; at + descriptor <= got; at += descriptor) {
    const std::span<const std::uint8_t> d(head.data() + at, descriptor);
    if (d[0] == 0x0D || d[0] == 0) break;
    DbaseColumn column;
    for (std::size_t i = 0; i < kColumnNameBytes && d[i] != 0; ++i) {
      column.Name.push_back(static_cast<char>(d[i]));
    }
    column.Type = static_cast<char>(d[kColumnTypeOffset]);
    column.Length = dbase2 ? d[12] : d[16];
    column.Offset = offset;
    offset += column.Length;
    table.Columns.push_back(std::move(column));
  }
  *out = std::move(table);
  return DbaseHeaderRead::kRead;
}

}  // namespace definitions
