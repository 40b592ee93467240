// Gathering terms by exact bytes in a flat hash table, then merging them in the key order of the
// term file. Spellings the index takes for one key ("Apple", "apple") stay apart while gathering,
// since the byte hash cannot see them equal, and meet when the merge sorts by the index's order.
#include "search/index_batch.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "search/index_cursor.h"
#include "search/index_keys.h"
#include "search/occurrence_file.h"
#include "search/packed_list.h"
#include "search/term_key.h"

namespace search {
namespace {

// Eight bytes at a time: byte by byte, the hash was a fifth of the gathering's time. It only
// places keys in the table; nothing kept depends on it.
std::uint32_t HashBytes(std::string_view bytes) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
  std::uint64_t hash = bytes.size();
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, 8);
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 29;
  }
  if (at < bytes.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, bytes.size() - at);
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 29;
  }
  hash *= kMultiplier;
  return static_cast<std::uint32_t>(hash >> 32);
}

std::string_view TypedKeyOf(const IndexBatch& batch, const IndexBatch::Term& term) {
  const auto length = static_cast<unsigned char>(batch.Keys[term.KeyAt]);
  return std::string_view(batch.Keys).substr(term.KeyAt, std::size_t{length} + 1);
}

void Rehash(IndexBatch* batch, std::size_t slots) {
  std::vector<std::uint64_t> old = std::move(batch->Slots);
  batch->Slots.assign(slots, 0);
  const std::size_t mask = slots - 1;
  for (const std::uint64_t slot : old) {
    if (slot == 0) continue;
    std::size_t at = (slot >> 32) & mask;
    while (batch->Slots[at] != 0) at = (at + 1) & mask;
    batch->Slots[at] = slot;
  }
}

// Makes room for `more` new terms without a rehash, keeping the table at most half full.
void ReserveTerms(IndexBatch* batch, std::size_t more) {
  std::size_t slots = std::max<std::size_t>(1024, batch->Slots.size());
  while (slots < 2 * (batch->Terms.size() + more + 1)) slots *= 2;
  if (slots != batch->Slots.size()) Rehash(batch, slots);
}

// The term of `key` (whose hash is `hash`), added when new; the table has room for it. A slot
// names the key's bytes, which its term number precedes: a probe that finds the key reads one
// place of memory besides the slot.
std::uint32_t TermOf(IndexBatch* batch, std::string_view key, std::uint32_t hash) {
  const std::size_t mask = batch->Slots.size() - 1;
  std::size_t at = hash & mask;
  while (const std::uint64_t slot = batch->Slots[at]) {
    if ((slot >> 32) == hash) {
      const std::uint32_t key_at = static_cast<std::uint32_t>(slot) - 1;
      const char* held = batch->Keys.data() + key_at;
      if (static_cast<unsigned char>(held[0]) + std::size_t{1} == key.size() &&
          std::memcmp(held, key.data(), key.size()) == 0) {
        std::uint32_t term = 0;
        std::memcpy(&term, held - sizeof term, sizeof term);
        return term;
      }
    }
    at = (at + 1) & mask;
  }
  const auto term = static_cast<std::uint32_t>(batch->Terms.size());
  batch->Keys.append(reinterpret_cast<const char*>(&term), sizeof term);
  const auto key_at = static_cast<std::uint32_t>(batch->Keys.size());
  batch->Keys.append(key);
  batch->Terms.push_back({key_at, batch->Records});
  batch->Slots[at] = std::uint64_t{hash} << 32 | (std::uint64_t{key_at} + 1);
  return term;
}

void Clear(IndexBatch* batch) {
  const std::size_t max_bytes = batch->MaxBytes;
  *batch = IndexBatch{};
  batch->MaxBytes = max_bytes;
}

// A term of the batch as the term file stores it: its table, and its key without the index type
// at KeyAt of one string of stored keys.
struct Stored {
  std::uint32_t Term = 0;
  std::uint32_t KeyAt = 0;
  int Table = 0;
  // The first eight character values of the body (bytes for value tables), zeros after its end:
  // where two prefixes differ they give the index's order, so that most comparisons of the sort
  // are one of integers.
  std::uint64_t Prefix = 0;
};

std::uint64_t OrderPrefix(const values::CharValueTable& values, int table, std::string_view body) {
  const bool by_value = IsWordIndexType(table);
  std::uint64_t prefix = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    std::uint64_t value = 0;
    if (i < body.size()) {
      const auto c = static_cast<unsigned char>(body[i]);
      value = by_value ? values.Values[c] : c;
    }
    prefix = prefix << 8 | value;
  }
  return prefix;
}

std::string_view StoredKeyAt(std::string_view keys, std::uint32_t at) {
  return keys.substr(at, std::size_t{static_cast<unsigned char>(keys[at])} + 1);
}

constexpr std::uint32_t kNotMoved = 0xFFFFFFFFu;

// A term whose records wait for the second pass.
struct Pending {
  std::size_t Stored = 0;    // its first spelling in the sorted terms
  std::uint32_t ListAt = 0;  // its records in the pending lists
  std::uint32_t Count = 0;
  std::uint32_t Value = 0;  // its value in the term file, when Found
  std::uint32_t NewValue = 0;
  std::uint32_t Moved = kNotMoved;  // the block its list left, in the merge's moved blocks
  bool Found = false;
  bool Written = false;
};

}  // namespace

void GatherRecordTerms(IndexBatch* batch, const TermSet& terms, std::uint32_t record) {
  // Most lookups miss the processor's caches, the table being large and a record's words
  // scattered over it: the slots of all the record's keys are asked for first, so that their
  // misses overlap instead of coming one after another.
  struct Wanted {
    std::string_view Key;
    std::uint32_t Hash;
  };
  thread_local std::vector<Wanted> wanted;
  wanted.clear();
  ForEachTerm(terms, [&](std::string_view key) {
    // A key whose length byte disagrees with its size could not be found again in Keys.
    if (key.size() < 4 || static_cast<unsigned char>(key[0]) != key.size() - 1) {
      ++batch->Failed;
      return;
    }
    wanted.push_back({key, HashBytes(key)});
  });
  ReserveTerms(batch, wanted.size());
  const std::size_t mask = batch->Slots.size() - 1;
  for (const Wanted& w : wanted) __builtin_prefetch(&batch->Slots[w.Hash & mask]);
  // Then the bytes of the keys that the slots name, which a hit compares.
  for (const Wanted& w : wanted) {
    const std::uint64_t slot = batch->Slots[w.Hash & mask];
    if (slot != 0 && (slot >> 32) == w.Hash) {
      __builtin_prefetch(batch->Keys.data() + static_cast<std::uint32_t>(slot) - 1);
    }
  }
  for (const Wanted& w : wanted) batch->PairTerms.push_back(TermOf(batch, w.Key, w.Hash));
  batch->RecordNumbers.push_back(record);
  batch->RecordEnds.push_back(static_cast<std::uint32_t>(batch->PairTerms.size()));
  ++batch->Records;
}

std::size_t BatchBytes(const IndexBatch& batch) {
  return batch.Keys.capacity() + batch.Terms.capacity() * sizeof(IndexBatch::Term) +
         batch.Slots.capacity() * sizeof(std::uint64_t) +
         batch.PairTerms.size() * sizeof(std::uint32_t) +
         (batch.RecordNumbers.capacity() + batch.RecordEnds.capacity()) * sizeof(std::uint32_t);
}

IndexUpdateResult MergeBatch(Index* index, IndexBatch* batch) {
  IndexUpdateResult result;
  result.Failed = batch->Failed;
  if (batch->Terms.empty()) {
    Clear(batch);
    return result;
  }
  // Each term's records, one run per term in the order gathered.
  std::vector<std::uint32_t> starts(batch->Terms.size() + 1, 0);
  for (const std::uint32_t t : batch->PairTerms) ++starts[t + 1];
  for (std::size_t t = 0; t < batch->Terms.size(); ++t) starts[t + 1] += starts[t];
  std::vector<std::uint32_t> records(batch->PairTerms.size());
  {
    std::vector<std::uint32_t> fill(starts.begin(), starts.end() - 1);
    auto pair = batch->PairTerms.cbegin();
    std::uint32_t at = 0;
    for (std::size_t r = 0; r < batch->RecordNumbers.size(); ++r) {
      const std::uint32_t record = batch->RecordNumbers[r];
      for (; at < batch->RecordEnds[r]; ++at, ++pair) records[fill[*pair]++] = record;
    }
  }
  batch->PairTerms = {};
  batch->RecordNumbers = {};
  batch->RecordEnds = {};
  batch->Slots = {};

  std::vector<Stored> stored;
  stored.reserve(batch->Terms.size());
  std::string keys;
  keys.reserve(batch->Keys.size());
  for (std::uint32_t t = 0; t < batch->Terms.size(); ++t) {
    const std::string_view typed = TypedKeyOf(*batch, batch->Terms[t]);
    const int table = static_cast<unsigned char>(typed.back());
    if (table >= index->TableCount) {
      result.Failed += starts[t + 1] - starts[t];
      continue;
    }
    const std::uint32_t key_at = static_cast<std::uint32_t>(keys.size());
    keys.push_back(static_cast<char>(typed.size() - 2));
    keys.append(typed.substr(1, typed.size() - 2));
    stored.push_back({t, key_at, table,
                      OrderPrefix(index->Values, table, KeyBody(StoredKeyAt(keys, key_at)))});
  }
  batch->Keys = {};
  // The index's order; among spellings it takes for one key, the first gathered first.
  const values::CharValueTable& values = index->Values;
  const auto key = [&keys](const Stored& term) { return StoredKeyAt(keys, term.KeyAt); };
  std::sort(stored.begin(), stored.end(), [&](const Stored& a, const Stored& b) {
    if (a.Table != b.Table) return a.Table < b.Table;
    if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
    const int order = CompareKeys(values, a.Table, key(a), key(b));
    if (order != 0) return order < 0;
    return batch->Terms[a.Term].First < batch->Terms[b.Term].First;
  });

  // First pass, in key order: each term's records, and its entry sought once. A term new to
  // the index with one record is inserted now; the others wait for their lists.
  std::vector<std::uint32_t> lists;  // every pending term's records, one run after another
  std::vector<Pending> pending;
  for (std::size_t i = 0; i < stored.size();) {
    std::size_t end = i + 1;
    while (end < stored.size() && stored[end].Table == stored[i].Table &&
           stored[end].Prefix == stored[i].Prefix &&
           CompareKeys(values, stored[i].Table, key(stored[i]), key(stored[end])) == 0) {
      ++end;
    }
    const std::size_t from = lists.size();
    for (std::size_t j = i; j < end; ++j) {
      const std::uint32_t t = stored[j].Term;
      lists.insert(lists.end(), records.begin() + starts[t], records.begin() + starts[t + 1]);
    }
    const auto begin = lists.begin() + static_cast<std::ptrdiff_t>(from);
    if (!std::is_sorted(begin, lists.end())) std::sort(begin, lists.end());
    lists.erase(std::unique(begin, lists.end()), lists.end());
    // Numbers a list cannot hold fail alone, as they do one record at a time.
    const auto over = std::lower_bound(begin, lists.end(), kPackedNumberLimit);
    result.Failed += static_cast<std::uint32_t>(lists.end() - over);
    lists.erase(over, lists.end());
    Pending term{i, static_cast<std::uint32_t>(from),
                 static_cast<std::uint32_t>(lists.size() - from)};
    i = end;
    if (term.Count == 0) continue;
    IndexEntry current;
    const Stored& first = stored[term.Stored];
    const int found = SeekExact(index, first.Table, key(first), &current);
    if (found == kIndexFound) {
      term.Value = current.Value;
      term.Found = true;
    } else if (found != kIndexNotFound && found != kIndexEnd) {
      result.Failed += term.Count;
      continue;
    } else if (term.Count == 1) {
      const bool inserted =
          InsertKey(index, first.Table, key(first), SingleRecordValue(lists[from])) == kIndexFound;
      (inserted ? result.Added : result.Failed) += 1;
      lists.resize(from);
      continue;
    }
    pending.push_back(term);
  }
  records = {};

  // Second pass, in the order of the occurrence file: the lists grow or are written, so that its
  // pages are met one after another, each once, however large the file.
  // Each term's place in that order in the high half and its number in the low half: the sort
  // compares integers rather than reaching into the terms, which lie all over memory.
  std::vector<std::uint64_t> order(pending.size());
  for (std::uint32_t p = 0; p < pending.size(); ++p) {
    const std::uint64_t place = pending[p].Found ? pending[p].Value : 0xFFFFFFFFu;
    order[p] = place << 32 | p;
  }
  std::sort(order.begin(), order.end());
  // A list that moves keeps its old block until the third pass has pointed its term elsewhere.
  std::vector<FreeOccurrence> moved;
  index->Occurrences.Moved = &moved;
  for (const std::uint64_t place : order) {
    Pending& term = pending[static_cast<std::uint32_t>(place)];
    const std::span<const std::uint32_t> list(lists.data() + term.ListAt, term.Count);
    const std::size_t moved_before = moved.size();
    term.Written = term.Found
                       ? AddOccurrences(&index->Occurrences, term.Value, list, &term.NewValue)
                       : CreateOccurrences(&index->Occurrences, list, &term.NewValue);
    if (moved.size() > moved_before) term.Moved = static_cast<std::uint32_t>(moved_before);
  }
  index->Occurrences.Moved = nullptr;

  // Third pass, in key order again: the terms whose list is new or has moved. A term whose new
  // value cannot be written keeps its old list; the new block is only lost space.
  for (const Pending& term : pending) {
    bool ok = term.Written;
    if (ok && (!term.Found || term.NewValue != term.Value)) {
      const Stored& first = stored[term.Stored];
      ok = term.Found ? SeekExact(index, first.Table, key(first), nullptr) == kIndexFound &&
                            SetCurrentValue(index, first.Table, term.NewValue) == kIndexFound
                      : InsertKey(index, first.Table, key(first), term.NewValue) == kIndexFound;
    }
    if (ok && term.Moved != kNotMoved) FreeMovedBlock(&index->Occurrences, moved[term.Moved]);
    (ok ? result.Added : result.Failed) += term.Count;
  }
  Clear(batch);
  return result;
}

}  // namespace search
