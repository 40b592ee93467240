// Adding and removing terms for records.
#include "search/index_maintenance.h"

#include <string>

#include "app/activity_log.h"
#include "search/index_cursor.h"
#include "search/index_diagnostics.h"
#include "search/index_keys.h"
#include "search/occurrence_file.h"
#include "search/packed_list.h"
#include "search/term_key.h"

namespace search {
namespace {

// The table and stored key of a typed key; false when it is malformed or names no table.
bool Untype(const Index& index, std::string_view typed_key, int* table, std::string* key) {
  // A typed key needs at least four bytes, one more than a stored key, with the index type byte
  // read from the end. Its length byte must count every byte after it, the type byte included.
  if (typed_key.size() < 4 || static_cast<unsigned char>(typed_key[0]) != typed_key.size() - 1) {
    return false;
  }
  // The last byte names the table. A value at or above TableCount is refused before the key is
  // copied.
  const int type = static_cast<unsigned char>(typed_key.back());
  if (type >= index.TableCount) return false;
  std::string stored(typed_key);
  if (!RemoveIndexType(&stored)) return false;
  *table = type;
  *key = std::move(stored);
  return true;
}

}  // namespace

// Records at or above kPackedNumberLimit are refused before any seek, so nothing is read or
// written for them.
bool AddTerm(Index* index, int table, std::string_view key, std::uint32_t record) {
  if (record >= kPackedNumberLimit) return false;
  IndexEntry current;
  const int found = SeekExact(index, table, key, &current);
  if (found == kIndexFound) {
    std::uint32_t value = current.Value;
    if (!AddOccurrence(&index->Occurrences, current.Value, record, &value)) return false;
    // A changed value means the list moved, or a single record became a block. SetCurrentValue is
    // given no key and is called with no other seek after SeekExact. An unchanged value needs no
    // write: the record was already there, or it was appended in place.
    if (value != current.Value && SetCurrentValue(index, table, value) != kIndexFound) return false;
    return true;
  }
  // Only not-found and end-of-table lead to an insert; any other seek result is a failure.
  // InsertKey may also answer kIndexDuplicate, which counts as a failure here.
  if (found != kIndexNotFound && found != kIndexEnd) return false;
  return InsertKey(index, table, key, SingleRecordValue(record)) == kIndexFound;
}

bool RemoveTerm(Index* index, int table, std::string_view key, std::uint32_t record) {
  IndexEntry current;
  if (SeekExact(index, table, key, &current) != kIndexFound) {
    app::LogDiagnostic(kDiagTermNotRemoved);
    return false;
  }
  std::uint32_t value = current.Value;
  bool removed = false;
  if (!RemoveOccurrence(&index->Occurrences, current.Value, record, &value, &removed)) {
    return false;
  }
  // kNoRecords means the term's last record went, so its entry is deleted rather than given a new
  // value.
  if (value == kNoRecords) return DeleteCurrent(index, table) == kIndexFound;
  if (!removed) {
    // The record was not among the term's records: nothing to remove.
    app::LogDiagnostic(kDiagTermNotRemoved);
    return false;
  }
  // The value is the same when the shorter list fit its own block, so the entry stays as it is.
  if (value == current.Value) return true;
  return SetCurrentValue(index, table, value) == kIndexFound;
}

bool AddTypedTerm(Index* index, std::string_view typed_key, std::uint32_t record) {
  int table = 0;
  std::string key;
  return Untype(*index, typed_key, &table, &key) && AddTerm(index, table, key, record);
}

bool RemoveTypedTerm(Index* index, std::string_view typed_key, std::uint32_t record) {
  int table = 0;
  std::string key;
  return Untype(*index, typed_key, &table, &key) && RemoveTerm(index, table, key, record);
}

IndexUpdateResult IndexNewRecord(Index* index, const TermSet& terms, std::uint32_t record) {
  IndexUpdateResult result;
  // Each term ends in Added or Failed, and one failure does not stop the rest. Removed stays 0.
  ForEachTerm(terms, [&](std::string_view key) {
    if (AddTypedTerm(index, key, record)) {
      ++result.Added;
    } else {
      ++result.Failed;
    }
  });
  return result;
}

// This is a plain copy: whatever *old_terms held before is replaced.
void CaptureRecordTerms(const TermSet& terms, TermSet* old_terms) { *old_terms = terms; }

IndexUpdateResult UpdateRecordIndex(Index* index, const TermSet& old_terms,
                                    const TermSet& new_terms, std::uint32_t record) {
  IndexUpdateResult result;
  ForEachTerm(new_terms, [&](std::string_view key) {
    // A key in both sets is neither added nor removed. All additions run before any removal.
    if (ContainsTerm(old_terms, key)) return;
    if (AddTypedTerm(index, key, record)) {
      ++result.Added;
    } else {
      ++result.Failed;
    }
  });
  ForEachTerm(old_terms, [&](std::string_view key) {
    // Marked entries of the old set are never removed. A marked entry found only in the new set is
    // still passed to AddTypedTerm above.
    if (IsMarkedEntry(key) || ContainsTerm(new_terms, key)) return;
    if (RemoveTypedTerm(index, key, record)) {
      ++result.Removed;
    } else {
      ++result.Failed;
    }
  });
  return result;
}

IndexUpdateResult UnindexRecord(Index* index, const TermSet& old_terms, std::uint32_t record) {
  IndexUpdateResult result;
  ForEachTerm(old_terms, [&](std::string_view key) {
    // Marked entries are skipped, as in UpdateRecordIndex, and are counted nowhere.
    if (IsMarkedEntry(key)) return;
    if (RemoveTypedTerm(index, key, record)) {
      ++result.Removed;
    } else {
      ++result.Failed;
    }
  });
  return result;
}

}  // namespace search
