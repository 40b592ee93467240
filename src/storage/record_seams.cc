/*
 * Fills the record seams from the database's own members and the storage and values modules. The
 * index is handed out only while its files are open, and the hit list is the one Database::HitList
 * points to, falling back to the database's own Hits; validation, expressions, name formatting and
 * the locks pass straight through.
 */
#include "storage/record_seams.h"

#include "storage/database.h"
#include "storage/record_expression.h"
#include "storage/record_validation.h"
#include "storage/shared_locks.h"
#include "values/name_format.h"

namespace storage {
search::Index* RecordIndex(Database* db) {
  return search::IsIndexOpen(db->Index) ? &db->Index : nullptr;
}

const search::TermSet& RecordStopwords(const Database& db) { return db.Stopwords; }

search::HitList* RecordHitList(Database* db) {
  return db->HitList != nullptr ? db->HitList : &db->Hits;
}
const search::HitList* RecordHitList(const Database& db) {
  return db.HitList != nullptr ? db.HitList : &db.Hits;
}

std::string CalculatedFieldText(Database* db, std::string_view formula) {
  return EvaluateExpression(db, formula);
}
std::string FormattedNameText(const Database&, std::string_view stored) {
  return values::FormatNameField(stored);
}

bool ValidateCurrentRecord(Database* db) { return ValidateRecord(db); }

IndexLockAnswer TakeIndexLock(Database* db) { return LockIndex(db, false); }
void ReleaseIndexLock(Database* db) { UnlockIndex(db, false); }
bool TakeRecordLock(Database* db, std::uint32_t number) { return LockRecord(db, number); }
// UnlockRecord's result is dropped, since the seam reports nothing.
void ReleaseRecordLock(Database* db, std::uint32_t number) { (void)UnlockRecord(db, number); }

}  // namespace storage
