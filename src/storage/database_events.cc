/*
 * Holds one process-wide listener and passes each database event to it; events are dropped while
 * none is set.
 */
#include "storage/database_events.h"

namespace storage {
namespace {

DatabaseEventHook g_hook = nullptr;

}  // namespace

void SetDatabaseEventHook(DatabaseEventHook hook) { g_hook = hook; }

void ReportDatabaseEvent(const Database& db, DatabaseEvent event, std::uint32_t record) {
  if (g_hook != nullptr) g_hook(db, event, record);
}

}  // namespace storage
