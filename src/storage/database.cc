/*
 * Decides whether an open database may take changes, going by its mode and password.
 */
#include "storage/database.h"

namespace storage {

bool ChangesAllowed(const Database& db) {
  if (IsReadOnly(db) || IsClosed(db)) return false;
  return !HasPassword(db.Header.Password) || (db.Header.Flags & kAllowChanges) != 0;
}

}  // namespace storage
