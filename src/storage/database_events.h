// What happens to databases and their records, told to one listener: the data exchange notices
// hang here, so that storage knows nothing of who listens.
#pragma once

#include <cstdint>

#include "storage/database.h"

namespace storage {

enum class DatabaseEvent : std::uint8_t {
  kOpened,         // opened or created
  kClosing,        // about to close
  kRecordCreated,  // `record`: the new record's number
  kRecordLoaded,   // the record is shown (or, without hits, none is)
  kRecordSaved,    // `record`: the saved record's number
  kRecordDeleted,  // `record`: the deleted record's number
};
using DatabaseEventHook = void (*)(const Database& db, DatabaseEvent event, std::uint32_t record);

// nullptr stops the telling.
void SetDatabaseEventHook(DatabaseEventHook hook);
void ReportDatabaseEvent(const Database& db, DatabaseEvent event, std::uint32_t record);

}  // namespace storage
