// The structural checker of the word index.
#include "search/index_check.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "search/index_cursor.h"
#include "search/index_keys.h"
#include "search/index_walk.h"
#include "search/occurrence_file.h"

namespace search {
namespace {

// Beyond this many, further problems are dropped, but checking goes on and stats are still
// counted.
constexpr std::size_t kMaxProblems = 200;

// One Checker serves all tables of a CheckIndex call. Because of this, an occurrence block named
// from two different tables is also caught.
struct Checker {
  Index* Idx;
  IndexCheckReport* Report;
  std::set<std::uint32_t> Occurrences;  // offsets named by values

  void Problem(int table, std::string text) {
    if (Report->Problems.size() < kMaxProblems) {
      Report->Problems.push_back("table " + std::to_string(table) + ": " + std::move(text));
    }
  }
};

// Single-record values are only counted. Any other value must be an offset not seen before. A
// repeat is reported and returns before the read, so it is counted once in OccurrenceBlocks.
void CheckValue(Checker* c, int table, std::uint32_t value) {
  if (IsSingleRecord(value)) {
    c->Report->Stats.SingleRecordTerms += 1;
    return;
  }
  if (!c->Occurrences.insert(value).second) {
    c->Problem(table, "occurrence block " + std::to_string(value) + " named twice");
    return;
  }
  std::vector<std::uint32_t> numbers;
  if (!ReadOccurrences(c->Idx->Occurrences, value, &numbers)) {
    c->Problem(table, "occurrence block " + std::to_string(value) + " unreadable");
  } else if (numbers.size() < 2) {
    c->Problem(table, "occurrence block " + std::to_string(value) + " holds one record");
  }
  c->Report->Stats.OccurrenceBlocks += 1;
}

// Chains are visited in directory order. The first starts at Directory[0], and each later chain's
// head must be the block that the previous chain's last next link named.
void CheckTable(Checker* c, int table) {
  Index* index = c->Idx;
  const IndexTable& t = index->Tables[static_cast<std::size_t>(table)];
  IndexCheckStats& stats = c->Report->Stats;
  stats.MaxGlobalDepth = std::max(stats.MaxGlobalDepth, t.Depth);
  if (t.Directory.size() != (std::size_t{1} << t.Depth)) {
    c->Problem(table, "directory size disagrees with depth");
    return;
  }
  std::string previous_key;
  bool have_previous = false;
  // The visited set spans the whole table, so a cycle or a block shared by two chains stops the
  // walk at its second visit.
  std::set<std::uint16_t> visited;
  std::size_t d = 0;
  std::uint16_t expected_head = t.Directory[0];
  std::uint16_t block = expected_head;
  while (d < t.Directory.size()) {
    // One chain: the run of directory entries from d, then its blocks along overflow links.
    const std::uint16_t head = t.Directory[d];
    if (block != head) {
      c->Problem(table, "next link reaches block " + std::to_string(block) + " instead of " +
                            std::to_string(head));
      return;
    }
    std::uint16_t chain_depth = 0;
    std::uint16_t next_link = 0;
    std::uint32_t chain_length = 0;
    std::uint32_t run = 0;
    for (std::uint16_t member = head; member != 0;) {
      if (!visited.insert(member).second) {
        c->Problem(table, "block " + std::to_string(member) + " reached twice");
        return;
      }
      int slot = LoadTermBlock(index, member, -1);
      if (slot < 0) {
        c->Problem(table, "block " + std::to_string(member) + " unreadable or damaged");
        return;
      }
      ConstBlockBytes bytes = SlotBytes(&index->Cache, slot);
      const std::uint16_t depth = BlockDepth(bytes);
      stats.Blocks += 1;
      if (chain_length > 0) stats.OverflowBlocks += 1;
      chain_length += 1;
      stats.MaxLocalDepth = std::max(stats.MaxLocalDepth, depth);
      if (member == head) {
        chain_depth = depth;
        if (depth > t.Depth) {
          c->Problem(table, "block " + std::to_string(member) + " deeper than its directory");
          return;
        }
        // A head of local depth L owns 2^(global - L) directory entries. With global depth 4 and L
        // = 2, the run is 4 entries, d must be a multiple of 4, and all four entries must name
        // this head.
        run = 1u << (t.Depth - depth);
        if (d % run != 0 || d + run > t.Directory.size()) {
          c->Problem(table, "directory run of block " + std::to_string(member) + " misaligned");
          return;
        }
        for (std::size_t i = d; i < d + run; ++i) {
          if (t.Directory[i] != head) {
            c->Problem(table, "directory entry " + std::to_string(i) +
                                  " disagrees with depth of block " + std::to_string(head));
            return;
          }
        }
      } else if (depth != kMaxDepth || chain_depth != kMaxDepth) {
        c->Problem(table, "overflow block " + std::to_string(member) + " below depth 15");
      }
      const std::size_t n = BlockEntryCount(bytes);
      for (std::size_t i = 0; i < n; ++i) {
        std::string_view key = EntryKey(bytes, i);
        stats.Keys += 1;
        // Each key's prefix code, taken at the chain's depth, must give the run's number. For d =
        // 8 and run = 4, that number is 2.
        if (DirectoryIndex(PrefixCode(index->Values, table, key), chain_depth) != d / run) {
          c->Problem(table, "key in block " + std::to_string(member) + " outside its prefix range");
        }
        // previous_key is kept across blocks and chains, so strict order is checked over the whole
        // table in walk order.
        if (have_previous && CompareKeys(index->Values, table, previous_key, key) >= 0) {
          c->Problem(table, "keys out of order in block " + std::to_string(member));
        }
        previous_key.assign(key);
        have_previous = true;
        CheckValue(c, table, EntryValue(bytes, i));
      }
      // An overflow link continues the chain. Otherwise the next link ends it and must name the
      // following chain's head.
      const std::uint16_t overflow = BlockOverflow(bytes);
      if (overflow != 0) {
        if (BlockNext(bytes) != 0) {
          c->Problem(table, "block " + std::to_string(member) + " has both next and overflow");
        }
        member = overflow;
      } else {
        next_link = BlockNext(bytes);
        member = 0;
      }
    }
    stats.LongestChain = std::max(stats.LongestChain, chain_length);
    // d skips the whole run, so each chain is walked once however many entries name it.
    d += run;
    if (d < t.Directory.size()) {
      block = next_link;
    } else if (next_link != 0) {
      c->Problem(table, "last chain links on to block " + std::to_string(next_link));
    }
  }
}

}  // namespace

// A closed index yields a single problem and no stats. Otherwise each table is checked in turn
// with the shared Checker.
IndexCheckReport CheckIndex(Index* index) {
  IndexCheckReport report;
  if (!IsIndexOpen(*index)) {
    report.Problems.push_back("index not open");
    return report;
  }
  Checker checker{index, &report, {}};
  for (int table = 0; table < index->TableCount; ++table) CheckTable(&checker, table);
  return report;
}

}  // namespace search
