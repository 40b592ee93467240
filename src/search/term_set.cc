/*
 * Implements TermSet as one byte block: a header of 16-bit fields, an array of bucket heads, then
 * an area of 4-byte units. Each entry is a 2-byte link followed by its key. InsertTerm appends
 * entries at the next free unit and chains them per bucket, growing the block in kTermSetGrowBytes
 * steps up to kTermSetMaxBytes. FindEntry hashes the key body through the character table and
 * walks the chain. MarkTerm overwrites an entry's type byte in place, which is why lookups take
 * the type byte to compare separately.
 */
#include "search/term_set.h"

#include <cstring>

#include "app/settings.h"
#include "search/term_key.h"

namespace search {
namespace {

// Header: bucket count, next free unit, capacity in units, and the stored iteration bucket and
// entry; the 16-bit bucket heads follow, 0 meaning an empty chain.
constexpr std::size_t kBucketCountAt = 0;
constexpr std::size_t kNextFreeAt = 2;
constexpr std::size_t kCapacityAt = 4;
constexpr std::size_t kIterBucketAt = 6;
constexpr std::size_t kIterEntryAt = 8;
constexpr std::size_t kHeadsAt = 10;
constexpr std::size_t kUnitBytes = 4;
constexpr std::size_t kLinkBytes = 2;

// memcpy reads in host byte order and needs no alignment.
std::uint16_t Get16(const std::vector<std::uint8_t>& block, std::size_t at) {
  std::uint16_t v;
  std::memcpy(&v, block.data() + at, sizeof v);
  return v;
}

void Put16(std::vector<std::uint8_t>* block, std::size_t at, std::uint16_t v) {
  std::memcpy(block->data() + at, &v, sizeof v);
}

std::size_t AreaStart(const std::vector<std::uint8_t>& block) {
  return kHeadsAt + 2 * std::size_t{Get16(block, kBucketCountAt)};
}

// Units are numbered from 1 so that 0 can end a chain: unit 1 is the first 4 bytes of the area.
std::size_t EntryAt(const std::vector<std::uint8_t>& block, std::uint16_t unit) {
  return AreaStart(block) + kUnitBytes * (std::size_t{unit} - 1);
}

// A key with length byte 6 plus its 2-byte link needs 9 bytes; (6 + 7) / 4 = 3 units, or 12 bytes.
std::size_t UnitsFor(std::size_t key_length_byte) { return (key_length_byte + 7) / 4; }

// The key of the entry at `unit`, its length byte included.
std::string_view EntryKey(const std::vector<std::uint8_t>& block, std::uint16_t unit) {
  // The entry's key starts after its link, and its own length byte gives the view's size.
  const std::size_t at = EntryAt(block, unit) + kLinkBytes;
  const auto* bytes = reinterpret_cast<const char*>(block.data() + at);
  return std::string_view(bytes, std::size_t{block[at]} + 1);
}

// A typed key with room for its code and type: the only shape the set accepts.
bool IsWellFormed(std::string_view key) {
  // Four bytes is the length byte, the code and the type byte, so an empty body is accepted.
  return !key.empty() && key.size() == std::size_t{static_cast<unsigned char>(key[0])} + 1 &&
         key.size() >= 4;
}

// Only the body is hashed, so one word tied to different codes or types shares a bucket. Keys that
// KeysEqual accepts have equal body values, so they always hash alike.
std::uint16_t Hash(const values::CharValueTable& table, std::string_view key) {
  std::uint16_t h = 0;
  const std::size_t body_end = key.size() - 3;
  for (std::size_t i = 1; i < body_end; ++i) {
    const std::uint8_t value = table.Values[static_cast<unsigned char>(key[i])];
    h = static_cast<std::uint16_t>((h << 1) ^ value);
  }
  return h;
}

// `type` stands in for the last byte of `key`: marked entries are compared as if unmarked.
bool KeysEqual(const values::CharValueTable& table, std::string_view key, std::uint8_t type,
               std::string_view entry) {
  // Sizes, type byte and both code bytes must match exactly; only the body is compared by the
  // key's index type.
  const std::size_t n = key.size();
  if (entry.size() != n || static_cast<unsigned char>(entry[n - 1]) != type) return false;
  if (entry[n - 3] != key[n - 3] || entry[n - 2] != key[n - 2]) return false;
  const int index_type = static_cast<unsigned char>(key[n - 1]);
  return CompareTermBodies(table, index_type, key.substr(1, n - 4), entry.substr(1, n - 4),
                           n - 4) == 0;
}

std::uint16_t BucketOf(const TermSet& set, std::string_view key) {
  return static_cast<std::uint16_t>(Hash(*set.Values, key) % Get16(set.Block, kBucketCountAt));
}

// The unit of the entry equal to `key` (its index type byte read as `type`), 0 when none.
std::uint16_t FindEntry(const TermSet& set, std::string_view key, std::uint8_t type) {
  if (set.Block.empty() || set.Values == nullptr || !IsWellFormed(key)) return 0;
  // The chain starts at this key's bucket head and follows each entry's link.
  std::uint16_t unit = Get16(set.Block, kHeadsAt + 2 * std::size_t{BucketOf(set, key)});
  while (unit != 0) {
    if (KeysEqual(*set.Values, key, type, EntryKey(set.Block, unit))) return unit;
    unit = Get16(set.Block, EntryAt(set.Block, unit));
  }
  return 0;
}

std::uint8_t IndexTypeByte(std::string_view key) { return static_cast<std::uint8_t>(key.back()); }

}  // namespace

TermSet CreateTermSet(const values::CharValueTable& table, std::uint16_t buckets) {
  // Zero buckets falls back to kDefaultHashPrime, so BucketOf never divides by zero.
  if (buckets == 0) buckets = kDefaultHashPrime;
  TermSet set;
  set.Values = &table;
  // Zero-filled, so every bucket head starts empty.
  set.Block.assign(kHeadsAt + 2 * std::size_t{buckets} + kUnitBytes * kTermSetInitialUnits, 0);
  Put16(&set.Block, kBucketCountAt, buckets);
  Put16(&set.Block, kNextFreeAt, 1);
  Put16(&set.Block, kCapacityAt, kTermSetInitialUnits);
  return set;
}

std::uint16_t TermSetBucketsFromSettings() {
  const std::uint16_t prime = app::Settings().HashPrime;
  return prime == 0 ? kDefaultHashPrime : prime;
}

bool InsertTerm(TermSet* set, std::string_view key) {
  if (set->Block.empty() || set->Values == nullptr || !IsWellFormed(key)) return false;
  // Inserting a key already present returns true and adds nothing. A marked entry no longer
  // matches its own type byte, so inserting its key again adds a new entry.
  if (FindEntry(*set, key, IndexTypeByte(key)) != 0) return true;

  const std::size_t units = UnitsFor(key.size() - 1);
  const std::uint16_t next_free = Get16(set->Block, kNextFreeAt);
  std::uint16_t capacity = Get16(set->Block, kCapacityAt);
  // With next_free 10, 3 units and capacity 12, 9 + 3 = 12 still fits; a fourth unit would grow
  // the block.
  if (next_free - 1 + units > capacity) {
    const std::size_t grown = set->Block.size() + kTermSetGrowBytes;
    // Past the size cap the insert fails and the set keeps the terms it had.
    if (grown > kTermSetMaxBytes) return false;
    set->Block.resize(grown, 0);
    capacity = static_cast<std::uint16_t>(capacity + kTermSetGrowBytes / kUnitBytes);
    Put16(&set->Block, kCapacityAt, capacity);
  }

  const std::size_t at = EntryAt(set->Block, next_free);
  // The new entry's link is 0: it becomes the last entry of its chain.
  Put16(&set->Block, at, 0);
  std::memcpy(set->Block.data() + at + kLinkBytes, key.data(), key.size());
  Put16(&set->Block, kNextFreeAt, static_cast<std::uint16_t>(next_free + units));

  // Append to the end of the bucket's chain, so that link order is insertion order.
  std::size_t link_at = kHeadsAt + 2 * std::size_t{BucketOf(*set, key)};
  // link_at starts at the bucket head slot, so an empty bucket gets its head set and a full one
  // gets its last link set.
  std::uint16_t unit = Get16(set->Block, link_at);
  while (unit != 0) {
    link_at = EntryAt(set->Block, unit);
    unit = Get16(set->Block, link_at);
  }
  Put16(&set->Block, link_at, next_free);
  return true;
}

bool ContainsTerm(const TermSet& set, std::string_view key) {
  return IsWellFormed(key) && FindEntry(set, key, IndexTypeByte(key)) != 0;
}

bool MarkTerm(TermSet* set, std::string_view key) {
  if (!IsWellFormed(key)) return false;
  const std::uint16_t unit = FindEntry(*set, key, IndexTypeByte(key));
  if (unit == 0) return false;
  // Overwrites the entry's last byte, its index type, with kMarkedIndexType; the entry stays in
  // its chain and in iteration.
  set->Block[EntryAt(set->Block, unit) + kLinkBytes + key.size() - 1] = kMarkedIndexType;
  return true;
}

bool IsTermMarked(const TermSet& set, std::string_view key) {
  // Finds an entry equal to the key whose type byte reads kMarkedIndexType.
  return IsWellFormed(key) && FindEntry(set, key, kMarkedIndexType) != 0;
}

bool IsMarkedEntry(std::string_view entry_key) {
  return !entry_key.empty() && static_cast<std::uint8_t>(entry_key.back()) == kMarkedIndexType;
}

void ClearTermSet(TermSet* set) {
  // Rebuilds with the same bucket count and table, which shrinks the block back to its initial
  // size and resets the stored iteration.
  if (set->Block.empty() || set->Values == nullptr) return;
  *set = CreateTermSet(*set->Values, Get16(set->Block, kBucketCountAt));
}

std::size_t TermSetBytes(const TermSet& set) { return set.Block.size(); }

std::uint16_t TermSetBuckets(const TermSet& set) {
  return set.Block.empty() ? 0 : Get16(set.Block, kBucketCountAt);
}

bool TermSetEmpty(const TermSet& set) {
  // A next free unit of 1 means nothing was ever inserted; marked entries still count as present.
  return set.Block.empty() || Get16(set.Block, kNextFreeAt) == 1;
}

std::size_t CountTerms(const TermSet& set) {
  std::size_t count = 0;
  ForEachTerm(set, [&count](std::string_view) { ++count; });
  return count;
}

bool NextTermAt(const TermSet& set, TermCursor* cursor, std::string_view* key) {
  if (set.Block.empty()) return false;
  const std::uint16_t buckets = Get16(set.Block, kBucketCountAt);
  std::uint16_t unit = 0;
  std::size_t bucket = cursor->Bucket;
  // Entry 0 means starting at the head of Bucket; otherwise the walk continues after that entry.
  if (cursor->Entry != 0) {
    unit = Get16(set.Block, EntryAt(set.Block, cursor->Entry));
    // The end of a chain moves on to the next bucket.
    if (unit == 0) ++bucket;
  }
  while (unit == 0 && bucket < buckets) {
    unit = Get16(set.Block, kHeadsAt + 2 * bucket);
    if (unit == 0) ++bucket;
  }
  // At the end the cursor is parked past the last bucket, so further calls keep returning false.
  if (unit == 0) {
    *cursor = TermCursor{buckets, 0};
    return false;
  }
  *cursor = TermCursor{static_cast<std::uint16_t>(bucket), unit};
  *key = EntryKey(set.Block, unit);
  // The view borrows the block, so an InsertTerm that grows it can invalidate the view.
  return true;
}

bool FirstTerm(TermSet* set, std::string_view* key) {
  if (set->Block.empty()) return false;
  // The stored position lives in the block's header, so a set has one such iteration at a time,
  // and a copy of the set carries its own.
  Put16(&set->Block, kIterBucketAt, 0);
  Put16(&set->Block, kIterEntryAt, 0);
  return NextTerm(set, key);
}

bool NextTerm(TermSet* set, std::string_view* key) {
  if (set->Block.empty()) return false;
  TermCursor cursor{Get16(set->Block, kIterBucketAt), Get16(set->Block, kIterEntryAt)};
  const bool found = NextTermAt(*set, &cursor, key);
  Put16(&set->Block, kIterBucketAt, cursor.Bucket);
  Put16(&set->Block, kIterEntryAt, cursor.Entry);
  return found;
}

}  // namespace search
