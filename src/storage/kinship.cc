#include "storage/kinship.h"

#include <algorithm>
#include <utility>

#include "search/hit_list.h"
#include "search/index_cursor.h"
#include "search/occurrence_file.h"
#include "search/term_key.h"
#include "storage/database.h"
#include "storage/name_generator.h"
#include "storage/offset_table.h"
#include "storage/record_buffer.h"
#include "storage/record_codec.h"
#include "storage/record_io.h"
#include "storage/record_names.h"
#include "storage/record_ops.h"
#include "storage/record_seams.h"
#include "storage/shared_locks.h"
#include "values/value_key.h"

namespace storage {
namespace {

// The first live record the index holds under `name`; kNone when there is none.
std::uint32_t LookupName(Database* db, search::Index* index, std::string_view name) {
  std::string key;
  if (search::MakeTermKey(db->CharValues, name, 0, values::kKindName, &key) < 0) return kNone;
  search::IndexEntry entry;
  if (search::SeekKey(index, values::kKindName, key, search::SeekMode::kFullKey, &entry) !=
      search::kIndexFound) {
    return kNone;
  }
  std::vector<std::uint32_t> numbers;
  if (!search::ReadOccurrences(index->Occurrences, entry.Value, &numbers) || numbers.empty()) {
    return kNone;
  }
  const std::uint32_t first = numbers.front();
  return LookupRecordOffset(*db, first) != kNone ? first : kNone;
}

// Saves the shown record before relatives are visited; a record that a failed write emptied is
// shown again as stored.
bool SaveShown(Database* db, bool validate) {
  if (!db->Record.Present) return true;
  if (SaveRecord(db, validate)) return true;
  if (!db->Record.Present) (void)LoadRecord(db);
  return false;
}

// Visits the parents and then the children that the lists name; `in_parent` edits a parent's
// children list, `in_child` a child's parents list.
bool EditBothSides(Database* db, std::string_view parents, std::string_view children,
                   const KinEdit& in_parent, const KinEdit& in_child) {
  const std::vector<std::uint32_t> up = ResolveNamesAsHitList(db, parents);
  if (!up.empty() && !EditRecords(db, up, in_parent)) return false;
  const std::vector<std::uint32_t> down = ResolveNamesAsHitList(db, children);
  return down.empty() || EditRecords(db, down, in_child);
}

}  // namespace

std::vector<std::uint32_t> ResolveNames(Database* db, std::string_view list) {
  std::vector<std::uint32_t> numbers;
  // Shared mode: names are looked up under the index lock for reading (nothing without it).
  if (LockIndex(db, true) != IndexLockAnswer::kYes) return numbers;
  if (search::Index* index = RecordIndex(db); index != nullptr) {
    for (std::string_view name : ListNames(list)) {
      const std::uint32_t number = LookupName(db, index, name);
      if (number != kNone) numbers.push_back(number);
    }
  }
  UnlockIndex(db, true);
  return numbers;
}

std::vector<std::uint32_t> ResolveNamesAsHitList(Database* db, std::string_view list) {
  std::vector<std::uint32_t> numbers = ResolveNames(db, list);
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

bool ReadKin(Database* db, std::uint32_t number, KinOf* kin) {
  if (db->Record.Present && db->Record.Number == number) {
    *kin = {db->Record.Name, db->Record.Parents, db->Record.Children};
    return true;
  }
  const std::uint32_t offset = LookupRecordOffset(*db, number);
  if (offset == kNone) return false;
  RecordBuffer buffer;
  StoredRecord stored;
  if (!ReadRecordAt(db->Tex, offset, &buffer) ||
      !DecodeRecord(RecordBytes(buffer), DecodeOptions{}, &stored)) {
    return false;
  }
  *kin = {std::move(stored.RecordName), std::move(stored.Parents), std::move(stored.Children)};
  return true;
}

bool LinkWouldLoop(Database* db, std::string_view parent, std::string_view parent_parents,
                   std::string_view child) {
  // A record without a name is in no list, so nothing can lead back to it.
  if (ListNames(parent).empty() || ListNames(child).empty()) return false;
  if (RecordNamesEqual(parent, child)) return true;
  // Walks up from the parent's parents; each record is visited once, so a damaged tree that
  // already loops still ends.
  std::vector<std::uint32_t> pending = ResolveNames(db, parent_parents);
  std::vector<std::uint32_t> seen;
  while (!pending.empty()) {
    const std::uint32_t number = pending.back();
    pending.pop_back();
    if (std::find(seen.begin(), seen.end(), number) != seen.end()) continue;
    seen.push_back(number);
    KinOf kin;
    if (!ReadKin(db, number, &kin)) continue;
    if (RecordNamesEqual(kin.Name, child)) return true;
    for (std::uint32_t up : ResolveNames(db, kin.Parents)) pending.push_back(up);
  }
  // A listed ancestor that no record holds may still be the child's name.
  return ListHoldsName(parent_parents, child);
}

bool EditRecords(Database* db, std::span<const std::uint32_t> numbers, const KinEdit& edit) {
  search::HitList* hits = RecordHitList(db);
  search::HitList kept = std::move(*hits);
  *hits = search::HitList{};
  bool ok = true;
  for (const std::uint32_t number : numbers) {
    hits->Entries = {number};
    hits->Position = 0;
    if (!LoadRecord(db) || !db->Record.Present) continue;
    if (edit(&db->Record)) db->Record.State |= kRecordModified;
    if (!SaveRecord(db, false)) {
      ok = false;
      break;
    }
  }
  EmptyRecord(db);
  *hits = std::move(kept);
  return ok;
}

bool RenameShownRecord(Database* db, std::string_view name) {
  CurrentRecord& record = db->Record;
  if (!record.Present) return false;
  const std::string old_name = record.Name;
  const std::string parents = record.Parents;
  const std::string children = record.Children;
  const std::string new_name(name);
  if (record.Name != new_name) {
    record.Name = new_name;
    record.State |= kRecordModified;
  }
  if (!SaveShown(db, true)) {
    // Refused by validation: the record keeps its old name, so that no relative is left behind.
    if (record.Present) record.Name = old_name;
    return false;
  }
  const auto rename = [&](std::string* list) {
    const bool removed = RemoveName(list, old_name);
    return AddName(list, new_name) || removed;
  };
  const bool ok = EditBothSides(
      db, parents, children, [&](CurrentRecord* r) { return rename(&r->Children); },
      [&](CurrentRecord* r) { return rename(&r->Parents); });
  return LoadRecord(db) && ok;
}

void RemoveShownNameFromRelatives(Database* db) {
  const CurrentRecord& record = db->Record;
  if (!record.Present || record.Name.empty()) return;
  const std::string name = record.Name;
  const std::string parents = record.Parents;
  const std::string children = record.Children;
  if (!SaveShown(db, false)) return;
  (void)EditBothSides(
      db, parents, children, [&](CurrentRecord* r) { return RemoveName(&r->Children, name); },
      [&](CurrentRecord* r) { return RemoveName(&r->Parents, name); });
  (void)LoadRecord(db);
}

void AddShownNameToRelatives(Database* db) {
  const CurrentRecord& record = db->Record;
  if (!record.Present || record.Name.empty()) return;
  const std::string name = record.Name;
  const std::string parents = record.Parents;
  const std::string children = record.Children;
  if (parents.empty() && children.empty()) return;
  if (!SaveShown(db, false)) return;
  (void)EditBothSides(
      db, parents, children, [&](CurrentRecord* r) { return AddName(&r->Children, name); },
      [&](CurrentRecord* r) { return AddName(&r->Parents, name); });
  (void)LoadRecord(db);
}

// The record operations call these around creation, deletion and restoring.
void GiveGeneratedName(Database* db) { db->Record.Name = GenerateRecordName(db); }
void RemoveNameFromRelatives(Database* db) { RemoveShownNameFromRelatives(db); }
void AddNameToRelatives(Database* db) { AddShownNameToRelatives(db); }

}  // namespace storage
