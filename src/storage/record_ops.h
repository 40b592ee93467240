// The operations on the record a database window shows: loading it from its block, saving it
// back with its stamps and the word-index difference, creating records from a record type or a
// template, deleting and restoring records, and saving a record as a template. They fix the order
// in which the index, the locks of shared mode and the hit list are called.
//
// Invariants: while a record is shown, its term snapshot holds the terms the index has for it
// (empty for a restored record, whose terms enter at its next save); a save that writes applies
// exactly the difference between the snapshot and the record's terms; a field the user did not
// change is written back with the bytes it was read with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/index_maintenance.h"
#include "search/term_set.h"
#include "storage/record_codec.h"

namespace storage {

struct Database;

// Message numbers of the record operations.
inline constexpr unsigned kMsgCannotWriteRecord = 307;
inline constexpr unsigned kMsgTemplateDamaged = 309;
inline constexpr unsigned kMsgCorrupt = 317;
inline constexpr unsigned kMsgIllegalName = 323;
inline constexpr unsigned kMsgMaxRecords = 326;
inline constexpr unsigned kMsgCannotCreate = 328;
inline constexpr unsigned kMsgCannotWrite = 357;
inline constexpr unsigned kMsgDeleting = 409;
inline constexpr unsigned kMsgEraseHitList = 434;
inline constexpr unsigned kMsgLoadedRecord = 564;
// Diagnostic code of a load that finds no offset for the record number.
inline constexpr unsigned kDiagNoOffset = 2;

// The extension of record template files.
inline constexpr std::string_view kTemplateExtension = "tem";

// What an index update of one record must tell: when some of its terms could not be added or
// removed (a full disk the user gave up on, a read or write error), message 357 with the term
// file's path and false. The record itself stays written, but searches miss or still find it.
[[nodiscard]] bool ReportIndexUpdate(const search::Index& index,
                                     const search::IndexUpdateResult& result);

// The record number the hit list stands on; kNone without a current entry.
[[nodiscard]] std::uint32_t CurrentHit(const Database& db);

// Loads the hit list's current record as the shown record (the shown one is dropped unsaved).
// True when it was loaded, or when there is no current entry (nothing is shown then). On a
// missing offset (diagnostic 2) or an unreadable block the shown record is empty and false is
// returned. In shared mode a record whose lock another user holds is shown locked.
[[nodiscard]] bool LoadRecord(Database* db);

// The shown record has changes to write: changes are allowed, no other user holds it, and its
// modified bit is set or an editor reports a change.
[[nodiscard]] bool IsModified(const Database& db);

// Saves the shown record and empties it (the caller reloads it to show it again). A modified
// record gets its modification stamps and date tokens, is validated when `validate` asks (a
// refusal returns false and keeps the record as edited), written, and its index terms updated.
// True when nothing had to be written or the write succeeded; false after message 307 (the
// record is emptied all the same), after message 357 when its index terms could not all be
// updated, or when the index lock was refused with No.
[[nodiscard]] bool SaveRecord(Database* db, bool validate);

// Creates a record from the record type `type_or_template`, or from the template file it names
// when it contains a period, and shows it as the hit list's current entry. The shown record is
// saved first. Messages 323, 340, 326, 309; on failure the hit list's record is shown again.
// False after message 357 too when the new record's terms could not all be indexed (the record
// exists and is shown).
[[nodiscard]] bool CreateRecord(Database* db, std::string_view type_or_template);

// Writes the database's header image and the shown record at offset 64 of a new file at `path`.
// Messages 328 and 357.
[[nodiscard]] bool SaveTemplate(Database* db, std::string_view path);

// Deletes the hit list's current record (after saving the shown one) and shows the next.
// Nothing happens, false, on a database that does not allow changes. False with the record
// deleted when its terms could not all be removed from the index (message 357).
[[nodiscard]] bool RecordDelete(Database* db);
// Asks message 434 (Yes, No; No is the default) and deletes every record of the hit list, which
// is left empty. False when refused or not allowed.
[[nodiscard]] bool HitListDelete(Database* db);

// A deleted record that can be restored: its free-space entry and the start of its first field.
struct UndeleteChoice {
  std::uint32_t FreeIndex = 0;
  std::string Label;  // the first 127 characters of the record's first field
};
// Whether RecordUndelete is offered: changes are allowed and a free-space list exists.
[[nodiscard]] bool CanUndelete(const Database& db);
// The non-empty free-space entries from index 511 down to 0.
[[nodiscard]] std::vector<UndeleteChoice> UndeleteChoices(const Database& db);
// Restores the block of free-space entry `free_index` under a new number, inserts it into the
// hit list, shows it and marks it modified, so that its terms enter the index at its next save.
// Message 326 at the record limit, 317 on a damaged block.
[[nodiscard]] bool RecordUndelete(Database* db, std::uint32_t free_index);

// The terms the index holds for a record of these fields under the database's current
// definitions: what a load captures and a save applies.
[[nodiscard]] search::TermSet StoredRecordTerms(const Database& db, const StoredRecord& record);
// The shown record as it would be written now (unchanged fields as they were read).
[[nodiscard]] StoredRecord RecordToStore(const Database& db);

}  // namespace storage
