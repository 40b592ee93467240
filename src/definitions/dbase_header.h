// The header and column descriptors of a dBASE table (II, III, IV and later), read once for both
// the definition import, which makes field types and a record type of the columns, and the record
// import, which reads the records themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file.h"

namespace definitions {

struct DbaseColumn {
  std::string Name;  // the stored bytes, up to 11 or the first zero, in their stored case
  char Type = 'C';
  std::size_t Length = 0;
  std::size_t Offset = 0;  // within the record, after its deletion flag
};

struct DbaseTableHeader {
  std::uint8_t Version = 0;  // the first byte, memo flag included
  std::uint32_t Count = 0;   // of records
  std::size_t First = 0;     // offset of the first record
  std::size_t Length = 0;    // of one record, the deletion flag included
  std::vector<DbaseColumn> Columns;
};

enum class DbaseHeaderRead {
  kRead,
  kUnreadable,      // the file is empty or the system failed to read it
  kUnknownVersion,  // the first byte names no dBASE version
  kCut,             // the file ends inside the fixed part of the header; no columns
};

// Reads the header and up to `max_columns` column descriptors of the open table. The columns end
// at the descriptors' end marker or where the file ends. `out` is set for kRead and kCut only.
[[nodiscard]] DbaseHeaderRead ReadDbaseHeader(const platform::File& file, std::size_t max_columns,
                                              DbaseTableHeader* out);

}  // namespace definitions
