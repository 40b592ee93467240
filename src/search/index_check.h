// A structural check of an open index, for tests and for repair: it reads every reachable block
// and occurrence block and writes nothing.
//
// What must hold: the directory of each table has 2^depth entries naming blocks inside the term
// file; the entries naming one chain form one aligned run of 2^(depth - local depth) entries;
// every key of a chain has the prefix code of its run; overflow blocks exist only at depth 15;
// walking the table in key order (overflow links, else next links) visits the chains in directory
// order and meets strictly ascending keys; every value names a record or an occurrence block in
// use holding at least two ascending records, and no two terms share an occurrence block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/index_files.h"

namespace search {

struct IndexCheckStats {
  std::uint64_t Blocks = 0;          // data blocks reached
  std::uint64_t OverflowBlocks = 0;  // blocks reached through an overflow link
  std::uint64_t Keys = 0;
  std::uint64_t SingleRecordTerms = 0;
  std::uint64_t OccurrenceBlocks = 0;
  std::uint32_t LongestChain = 0;  // blocks in the longest overflow chain
  std::uint16_t MaxGlobalDepth = 0;
  std::uint16_t MaxLocalDepth = 0;
};

struct IndexCheckReport {
  std::vector<std::string> Problems;  // empty when the index is sound
  IndexCheckStats Stats;
};

// Checks every table of an open index. The report lists each problem found (at most a few hundred
// are kept); a table whose structure cannot be followed is left after its first problem.
[[nodiscard]] IndexCheckReport CheckIndex(Index* index);

}  // namespace search
