// What the database information dialog shows about an open database.
#pragma once

#include <cstdint>
#include <string>

#include "storage/database.h"

namespace storage {

struct DatabaseInfo {
  std::string Path;   // the tex file
  std::string Stamp;  // TEX Version, e.g. "Jan95"
  std::uint16_t CodePage = 0;
  std::uint32_t LiveRecords = 0;
  std::string Mode;  // "Read Only", "Multi User" or "Single User" (messages 516-518)
};

[[nodiscard]] DatabaseInfo GetDatabaseInfo(const Database& db);

}  // namespace storage
