// Reading a stored record of the active database for the commands that look at many hits at once
// (sort, deduplication, overview) without disturbing the shown record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "storage/database.h"
#include "storage/record_codec.h"

namespace commands {

// Reads and decodes record `number`; value fields keep their stored key bytes when
// `value_keys`, else hold their display text. False when the record cannot be read.
[[nodiscard]] bool ReadHitRecord(const storage::Database& db, std::uint32_t number, bool value_keys,
                                 storage::StoredRecord* record);

// The field of `record` that a field choice names: "(First)" the first field, any other name the
// first field of that type (`code`). nullptr when there is none.
[[nodiscard]] const storage::StoredField* ChosenField(const storage::StoredRecord& record,
                                                      std::string_view name, std::uint16_t code);

// "(First)", "(Type)" and "(Name)", compared without case.
[[nodiscard]] bool IsFirstChoice(std::string_view name);
[[nodiscard]] bool IsTypeChoice(std::string_view name);
[[nodiscard]] bool IsNameChoice(std::string_view name);

// The overview line of record `number`: the record number (as stored, from 0), a tab, the record
// type, a tab, and the first line of the chosen field (as ChosenField). A record that cannot be
// read gives its number and two tabs.
[[nodiscard]] std::string HitOverviewLine(const storage::Database& db, std::uint32_t number,
                                          std::string_view field, std::uint16_t code);

}  // namespace commands
