// Where the record operations meet work that lives elsewhere or is not built yet: the database's
// word index, stopword set and hit list, calculated and name fields, field validation, the locks of
// shared mode and record names. Each function is the one place such a step is called from; until
// its owner fills it, it does the least that keeps records correct (noted on each).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "search/hit_list.h"
#include "search/index_files.h"
#include "search/term_set.h"

namespace storage {

struct Database;

// The database's word index while its files are open; nullptr otherwise (records are then
// written without index maintenance).
[[nodiscard]] search::Index* RecordIndex(Database* db);
// The stopwords of the database.
[[nodiscard]] const search::TermSet& RecordStopwords(const Database& db);

// The hit list whose current entry is the shown record and which creation, deletion and
// restoring change: the one Database::HitList points to, else the database's own.
[[nodiscard]] search::HitList* RecordHitList(Database* db);
[[nodiscard]] const search::HitList* RecordHitList(const Database& db);

// The shown value of a calculated field: its formula evaluated against the shown record.
[[nodiscard]] std::string CalculatedFieldText(Database* db, std::string_view formula);
// The shown form of a stored name by the chosen name format (values/name_format.h).
[[nodiscard]] std::string FormattedNameText(const Database& db, std::string_view stored);

// Field validation before a validating save (record_validation.h): true when the save may go
// ahead.
[[nodiscard]] bool ValidateCurrentRecord(Database* db);

// Locks of shared mode (shared_locks.h). The index lock's busy prompt answers Yes (taken), No or
// Cancel; kUnavailable when the index files cannot be opened.
enum class IndexLockAnswer : std::uint8_t { kYes, kNo, kCancel, kUnavailable };
[[nodiscard]] IndexLockAnswer TakeIndexLock(Database* db);
void ReleaseIndexLock(Database* db);
// False when another user holds the record's lock.
[[nodiscard]] bool TakeRecordLock(Database* db, std::uint32_t number);
void ReleaseRecordLock(Database* db, std::uint32_t number);

// Record names and kinship (kinship.cc): a generated name for a new record (RecordFlags bit 0x1),
// and the shown record's name taken out of or put back into its relatives' lists around deletion
// and restoring; the shown record is saved first and shown again afterwards.
void GiveGeneratedName(Database* db);
void RemoveNameFromRelatives(Database* db);
void AddNameToRelatives(Database* db);

}  // namespace storage
