// Indexing many records at once. One record at a time, a term found in N records costs N seeks in
// the term file and N updates of its occurrence list, each touching the same blocks again. A batch
// gathers the terms of many records in memory, with the records of each term, and merges them
// into the index in key order: each term is sought once and its list read and written once per
// batch, and the term blocks are met in order, each once. Imports and reindexing add their records
// through a batch; the batch's memory is bounded by MaxBytes, not by the size of the import.
//
// A batch changes nothing in the index until it is merged: whoever reads the index (a search, a
// checkpoint that syncs it, a close) must merge it first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "search/index_files.h"
#include "search/index_maintenance.h"
#include "search/term_set.h"

namespace search {

// About 8 MB of gathered terms: some 20,000 records of a few hundred words each. Merging takes
// about as much again for a moment.
inline constexpr std::size_t kDefaultBatchBytes = std::size_t{8} << 20;

struct IndexBatch {
  std::size_t MaxBytes = kDefaultBatchBytes;
  // The distinct typed keys gathered, byte for byte (spellings that the index takes for one term
  // are merged at the merge): in Keys, each term's number (4 bytes) and then its key.
  struct Term {
    std::uint32_t KeyAt = 0;
    std::uint32_t First = 0;  // the first record gathered, which decides the spelling kept
  };
  std::string Keys;
  std::vector<Term> Terms;
  // Open addressing: the key's hash in the high half, where its bytes are in Keys + 1 in the low
  // half (0: empty), so that a probe meets another key's bytes only when the hashes agree.
  std::vector<std::uint64_t> Slots;
  // The term of each gathered (term, record) pair, in the order gathered, and for each record
  // gathered its number and the end of its pairs. Pairs are most of a batch: kept in pieces, they
  // take no room held in reserve by a doubling array, nor a moment of twice their size to grow.
  std::deque<std::uint32_t> PairTerms;
  std::vector<std::uint32_t> RecordNumbers;
  std::vector<std::uint32_t> RecordEnds;
  std::uint32_t Records = 0;  // records gathered
  std::uint32_t Failed = 0;   // terms refused on the way in (malformed keys)
};

// Gathers every term of `terms` for `record` (below 2^24).
void GatherRecordTerms(IndexBatch* batch, const TermSet& terms, std::uint32_t record);

// The memory the batch holds now; a caller merges once it reaches MaxBytes.
[[nodiscard]] std::size_t BatchBytes(const IndexBatch& batch);
[[nodiscard]] inline bool BatchFull(const IndexBatch& batch) {
  return BatchBytes(batch) >= batch.MaxBytes;
}
[[nodiscard]] inline bool BatchEmpty(const IndexBatch& batch) { return batch.Records == 0; }

// Adds everything gathered to the index and empties the batch (its MaxBytes stays). Added counts
// the (term, record) pairs that reached the index, Failed those that did not; a failure does not
// stop the other terms. The index ends as indexing the same records one at a time, in the order
// gathered, would leave it: the same terms, spelled the same, with the same records.
IndexUpdateResult MergeBatch(Index* index, IndexBatch* batch);

}  // namespace search
