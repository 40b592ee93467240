/*
 * Gathers the dialog's fields from the open database, its header and the message texts.
 */
#include "storage/database_info.h"

#include "app/messages.h"
#include "storage/offset_table.h"

namespace storage {

DatabaseInfo GetDatabaseInfo(const Database& db) {
  DatabaseInfo info;
  info.Path = db.Path;
  info.Stamp = VersionStamp(db.Header);
  info.CodePage = db.Header.CodePage;
  info.LiveRecords = CountRecords(db);
  // Read-only takes precedence over shared when picking the mode text.
  const unsigned mode = IsReadOnly(db) ? 516 : IsShared(db) ? 517 : 518;
  info.Mode = std::string(app::MessageText(mode));
  return info;
}

}  // namespace storage
