// Kinship: the links between records held in their parents and children lists. A list names
// records; the record-name index turns the names back into record numbers. Both sides of a link
// are written by the operations here, each side saved as its own record; a failed save ends an
// operation where it stands, and links already written stay.
//
// The operations that visit relatives save the shown record first, step through the relatives
// on a hit list of their own, and put the caller's hit list back afterwards with its current
// record shown again.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "storage/record_model.h"

namespace storage {

struct Database;

// Message numbers of kinship.
inline constexpr unsigned kMsgNoChildrenFound = 444;
inline constexpr unsigned kMsgNoParentsFound = 445;
// The plain message that carries the texts below, which refuse links the family tree cannot hold.
inline constexpr unsigned kMsgPlainText = 451;
inline constexpr std::string_view kTextNameTaken = "'%s' is already the name of another record.";
inline constexpr std::string_view kTextKinLoop =
    "'%s' cannot be a parent of '%s': it is already one of its descendants.";

// For each name of `list` in order, the first record the record-name index holds under it, when
// that record is live; names the index lacks are skipped. Empty when the index is not open.
[[nodiscard]] std::vector<std::uint32_t> ResolveNames(Database* db, std::string_view list);
// ResolveNames sorted without repeats: the hit list of the relatives.
[[nodiscard]] std::vector<std::uint32_t> ResolveNamesAsHitList(Database* db, std::string_view list);

// The name and kin lists of record `number`: the shown record's when it is shown (unsaved
// changes included), else as stored. False when it cannot be read.
struct KinOf {
  std::string Name;
  std::string Parents;
  std::string Children;
};
[[nodiscard]] bool ReadKin(Database* db, std::uint32_t number, KinOf* kin);

// True when linking `parent` (whose parents list is `parent_parents`) to `child` would close a
// loop: the two names are equal, or `child` is already among the ancestors of `parent`.
[[nodiscard]] bool LinkWouldLoop(Database* db, std::string_view parent,
                                 std::string_view parent_parents, std::string_view child);

// Loads each record of `numbers` in turn as the shown record, lets `edit` change it (true when
// it did, which marks it modified) and saves it without validation. The shown record must have
// been saved before; the hit list is put back afterwards but its record is not loaded. False
// when a save failed (the records after it are not visited).
using KinEdit = std::function<bool(CurrentRecord* record)>;
[[nodiscard]] bool EditRecords(Database* db, std::span<const std::uint32_t> numbers,
                               const KinEdit& edit);

// Gives the shown record the name `name` (already legal and capitalised), saves it with
// validation and renames it in the children lists of its parents and the parents lists of its
// children; the record is shown again. False when a save failed or no record is shown.
[[nodiscard]] bool RenameShownRecord(Database* db, std::string_view name);

// The shown record's name leaves (Remove) or enters again (Add) the lists of the relatives that
// its own lists name; the shown record is saved first and shown again afterwards.
void RemoveShownNameFromRelatives(Database* db);
void AddShownNameToRelatives(Database* db);

}  // namespace storage
