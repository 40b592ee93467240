// Keeping the word index in step with the records: a term (a typed key, as term sets hold it)
// enters the index for a record or leaves it. A failure to add or remove one term does not stop
// the others; the counts say how many failed.
#pragma once

#include <cstdint>
#include <string_view>

#include "search/index_files.h"
#include "search/term_set.h"

namespace search {

// Adds `record` to the term of stored key `key` in table `table`: a new term gets the record as
// its single-record value, an existing one gets the record added to its occurrences. True when
// the index holds the record for the term afterwards.
[[nodiscard]] bool AddTerm(Index* index, int table, std::string_view key, std::uint32_t record);

// Removes `record` from the term; a term left in no record leaves the term file. False when the
// term is not in the table, the term's only record is another one, or a read or write failed.
[[nodiscard]] bool RemoveTerm(Index* index, int table, std::string_view key, std::uint32_t record);

// The same for a typed key (the index type byte names the table).
[[nodiscard]] bool AddTypedTerm(Index* index, std::string_view typed_key, std::uint32_t record);
[[nodiscard]] bool RemoveTypedTerm(Index* index, std::string_view typed_key, std::uint32_t record);

// Terms that could not be added or removed by one call below.
struct IndexUpdateResult {
  std::uint32_t Added = 0;
  std::uint32_t Removed = 0;
  std::uint32_t Failed = 0;
};

// A new record: adds every term of `terms` (what CollectRecordTerms gave for it).
IndexUpdateResult IndexNewRecord(Index* index, const TermSet& terms, std::uint32_t record);

// A loaded record: its terms are kept as the old terms, to diff against at its next save.
void CaptureRecordTerms(const TermSet& terms, TermSet* old_terms);

// A changed record that has been written: adds the terms of `new_terms` that `old_terms` lacks and
// removes those of `old_terms` that `new_terms` lacks. Neither set is changed; the caller replaces
// or clears the old set afterwards.
IndexUpdateResult UpdateRecordIndex(Index* index, const TermSet& old_terms,
                                    const TermSet& new_terms, std::uint32_t record);

// A deleted record: removes each of its old terms.
IndexUpdateResult UnindexRecord(Index* index, const TermSet& old_terms, std::uint32_t record);

}  // namespace search
