// The record-name generator: pronounceable names made from the database's name seed and the
// calendar time, so that two records named at different moments or by different users of a
// shared database get different names.
#pragma once

#include <cstdint>
#include <string>

namespace storage {

struct Database;

// The name that `seed` (already advanced) and `seconds` (calendar time) give: at most 31
// characters, beginning with a capital letter or an underscore.
[[nodiscard]] std::string NeologizeFrom(std::uint32_t seed, std::int64_t seconds);

// Advances the database's name seed (kept in its header) and returns a new name.
[[nodiscard]] std::string GenerateRecordName(Database* db);

}  // namespace storage
