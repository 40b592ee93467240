// The hit-list overview: one line per hit of an open database, as the batch shell prints it and
// the overview dialog lists it: the record number (as stored, from 0), a tab, the record type, a
// tab, and the first line of the record's first field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/database.h"

namespace startup {

// The line of record `number`; false (line unchanged) when the record cannot be read.
[[nodiscard]] bool OverviewLine(const storage::Database& db, std::uint32_t number,
                                std::string* line);
// The lines of every hit in hit-list order; a hit that cannot be read gives its number and two
// tabs.
[[nodiscard]] std::vector<std::string> HitListOverview(const storage::Database& db);

}  // namespace startup
