/*
 * Keeps the hit list of an open database and its file form. Searches join sorted record lists with
 * CombineHits and UniteGathered, while HoldsRecord and HitWordLookup answer membership and
 * highlighting. EncodeHitFile and DecodeHitFile turn a list into and from the little-endian
 * hit-list file, whose word set is rebuilt chain by chain. BuildInitialHitList loads the kept file
 * when a database opens and KeepHitList writes it back at close.
 */
#include "search/hit_list.h"

#include <algorithm>
#include <bit>

#include "app/activity_log.h"
#include "app/show_message.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "search/packed_list.h"
#include "search/term_key.h"
#include "storage/limits.h"
#include "values/case_table.h"

namespace search {
namespace {

// The hit-word set's entry area is copied into hit-list files as it stands in memory; the file
// is little-endian, and so must the host be for the copy to be right.
static_assert(std::endian::native == std::endian::little);

inline constexpr unsigned kDiagHitFileDamaged = 2301;  // a hit-list file cut short or damaged

std::uint16_t Get16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    (static_cast<unsigned char>(bytes[at + 1]) << 8));
}
std::uint32_t Get32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(Get16(bytes, at)) |
         (static_cast<std::uint32_t>(Get16(bytes, at + 2)) << 16);
}
void Put16(std::uint32_t value, std::string* out) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>((value >> 8) & 0xFF));
}
void Put32(std::uint32_t value, std::string* out) {
  Put16(value & 0xFFFF, out);
  Put16(value >> 16, out);
}

// The stored path: the record file's path cut to leave room for the terminating zero.
std::string_view StoredPath(std::string_view tex_path) {
  return tex_path.substr(0, kHitFilePathBytes - 1);
}

bool Damaged() {
  app::LogDiagnostic(kDiagHitFileDamaged);
  return false;
}

// Rebuilds a hit-word set from its stored bucket heads and entry area by following every chain in
// order, so that a damaged link can never lead outside the area or round in a circle.
bool DecodeHitWords(std::string_view bytes, const values::CharValueTable& table, TermSet* set) {
  // Layout: bucket count at 0, used units at 2, 2-byte bucket heads from 4, then 4-byte units
  // numbered from 1; unit 0 ends a chain. Each entry is a 2-byte link, then a length byte and that
  // many key bytes, handed to InsertTerm with the length byte.
  if (bytes.size() < 4) return false;
  const std::uint16_t buckets = Get16(bytes, 0);
  const std::uint16_t units = Get16(bytes, 2);
  const std::size_t heads = 4;
  const std::size_t area = heads + 2 * std::size_t{buckets};
  if (bytes.size() < area + 4 * std::size_t{units}) return false;
  const std::string_view entries = bytes.substr(area, 4 * std::size_t{units});
  TermSet rebuilt = CreateTermSet(table, buckets);
  for (std::size_t b = 0; b < buckets; ++b) {
    std::uint16_t unit = Get16(bytes, heads + 2 * b);
    std::size_t steps = 0;
    while (unit != 0) {
      // A unit number above `units` leaves the area and more steps than units means a cycle: with
      // 3 units, a chain 1, 2, 1, ... fails on its fourth step.
      if (unit > units || ++steps > units) return false;
      const std::size_t at = 4 * (std::size_t{unit} - 1);
      if (at + 3 > entries.size()) return false;
      const std::uint16_t link = Get16(entries, at);
      const std::size_t length = static_cast<unsigned char>(entries[at + 2]);
      if (at + 3 + length > entries.size()) return false;
      if (!InsertTerm(&rebuilt, entries.substr(at + 2, length + 1))) return false;
      unit = link;
    }
  }
  *set = std::move(rebuilt);
  return true;
}

void EncodeHitWords(const TermSet& set, std::string* out) {
  const std::vector<std::uint8_t>& block = set.Block;
  // A block too small for its header is written as an empty set: kDefaultHashPrime zero heads and
  // no units.
  if (block.size() < 10) {
    Put16(kDefaultHashPrime, out);
    Put16(0, out);
    out->append(2 * std::size_t{kDefaultHashPrime}, '\0');
    return;
  }
  const auto read16 = [&](std::size_t at) {
    return static_cast<std::uint16_t>(block[at] | (block[at + 1] << 8));
  };
  const std::uint16_t buckets = read16(0);
  // The value at offset 2 less one is stored as the used-unit count; the heads from offset 10 and
  // that many 4-byte units after them are copied byte for byte, hence the endianness assertion.
  const std::uint16_t used = static_cast<std::uint16_t>(read16(2) - 1);
  Put16(buckets, out);
  Put16(used, out);
  const std::size_t area = 10 + 2 * std::size_t{buckets};
  out->append(reinterpret_cast<const char*>(block.data()) + 10, 2 * std::size_t{buckets});
  out->append(reinterpret_cast<const char*>(block.data()) + area, 4 * std::size_t{used});
}

}  // namespace

void EnsureHitWords(const values::CharValueTable& table, HitList* hits) {
  if (hits->HitWords.Block.empty()) {
    hits->HitWords = CreateTermSet(table, TermSetBucketsFromSettings());
  } else {
    hits->HitWords.Values = &table;  // the words stay: a copy of the list may name another copy
  }
}

void ResetHitList(HitList* hits) {
  hits->Entries.clear();
  hits->Position = 0;
  hits->Flags = 0;
  // Marks are left alone; BuildInitialHitList clears them itself.
  if (!hits->HitWords.Block.empty()) ClearTermSet(&hits->HitWords);
}

void RestoreRecordOrder(HitList* hits) {
  if ((hits->Flags & kHitsByContents) == 0) return;
  std::sort(hits->Entries.begin(), hits->Entries.end());
  // Sorting also drops repeats, and a position past the shortened list goes back to 0.
  hits->Entries.erase(std::unique(hits->Entries.begin(), hits->Entries.end()), hits->Entries.end());
  hits->Flags = static_cast<std::uint16_t>(hits->Flags & ~kHitsByContents);
  if (hits->Position >= hits->Entries.size()) hits->Position = 0;
}

void CombineHits(Connective join, std::vector<std::uint32_t>* list,
                 std::span<const std::uint32_t> other) {
  std::vector<std::uint32_t> result;
  switch (join) {
    case Connective::kFind:
    case Connective::kOr:
      // Both inputs must ascend without repeats. An empty list just takes a copy of `other`;
      // otherwise e.g. {1,3,5} And {3,4,5} gives {3,5}, Not gives {1}.
      if (list->empty()) {
        list->assign(other.begin(), other.end());
        return;
      }
      result.reserve(list->size() + other.size());
      std::set_union(list->begin(), list->end(), other.begin(), other.end(),
                     std::back_inserter(result));
      break;
    case Connective::kAnd:
      std::set_intersection(list->begin(), list->end(), other.begin(), other.end(),
                            std::back_inserter(result));
      break;
    case Connective::kNot:
      std::set_difference(list->begin(), list->end(), other.begin(), other.end(),
                          std::back_inserter(result));
      break;
  }
  *list = std::move(result);
}

void UniteGathered(std::vector<std::uint32_t>* records) {
  std::vector<std::uint32_t>& list = *records;
  const std::size_t n = list.size();
  std::size_t ascending = 1;
  while (ascending < n && list[ascending - 1] < list[ascending]) ++ascending;
  // The leading strictly ascending run covers the whole list (also with 0 or 1 entries): nothing
  // to do.
  if (ascending >= n) return;
  const std::uint32_t highest = *std::max_element(list.begin(), list.end());
  // The bitmap is walked word by word: worth it once the list is long beside the words it spans.
  constexpr std::size_t kNumbersPerWordWalked = 8;
  const std::size_t words = std::size_t{highest} / 64 + 1;
  // Example: 1,000 numbers up to 500,000 span 7,813 words, under 8,000, so the bitmap is used; up
  // to 1,000,000 they span 15,626 and the list is sorted.
  if (words > n * kNumbersPerWordWalked) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return;
  }
  std::vector<std::uint64_t> bits(words);
  for (const std::uint32_t r : list) bits[r / 64] |= std::uint64_t{1} << (r % 64);
  std::size_t out = 0;
  for (std::size_t w = 0; w < words; ++w) {
    // word &= word - 1 clears the lowest set bit each turn and countr_zero gives its place, so
    // numbers come out ascending; a repeat set one bit only, so `out` never passes n.
    for (std::uint64_t word = bits[w]; word != 0; word &= word - 1) {
      list[out++] =
          static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(word)));
    }
  }
  list.resize(out);
}

bool HoldsRecord(std::span<const std::uint32_t> list, std::uint32_t record) {
  return std::binary_search(list.begin(), list.end(), record);
}

bool HitWordLookup(const HitList& hits, std::string_view body, int index_type, std::uint16_t code) {
  if (hits.HitWords.Block.empty()) return false;
  std::string key;
  if (JoinTermKey(body, code, index_type, &key) && ContainsTerm(hits.HitWords, key)) return true;
  // The code-0 lookup is skipped when `code` is already 0, where it would only repeat the first.
  return code != 0 && JoinTermKey(body, 0, index_type, &key) && ContainsTerm(hits.HitWords, key);
}

std::string EncodeHitFile(std::string_view tex_path, const HitList& hits) {
  std::string out(StoredPath(tex_path));
  // Padding to 260 places the count at byte 260, the position at 264, the flags at 268 and the
  // entries at kHitFileHeaderBytes.
  out.resize(kHitFilePathBytes, '\0');
  Put32(static_cast<std::uint32_t>(hits.Entries.size()), &out);
  Put32(hits.Position, &out);
  // The packed bit is cleared because the entries follow plain, 4 bytes each, so the stored count
  // is the entry count.
  Put16(static_cast<std::uint16_t>(hits.Flags & ~kHitsPacked), &out);
  for (const std::uint32_t record : hits.Entries) {
    Put32(HoldsRecord(hits.Marks, record) ? record | kHitMarkBit : record, &out);
  }
  EncodeHitWords(hits.HitWords, &out);
  return out;
}

bool DecodeHitFile(std::string_view bytes, std::string_view tex_path,
                   const values::CharValueTable& table, HitList* hits) {
  if (bytes.size() < kHitFileHeaderBytes) return Damaged();
  std::string_view stored = bytes.substr(0, kHitFilePathBytes);
  stored = stored.substr(0, stored.find('\0'));
  // A file written for another record file is refused without a diagnostic.
  if (!values::EqualNoCase(stored, StoredPath(tex_path))) return false;
  const std::uint32_t count = Get32(bytes, 260);
  const std::uint32_t position = Get32(bytes, 264);
  const std::uint16_t flags = Get16(bytes, 268);
  std::string_view rest = bytes.substr(kHitFileHeaderBytes);

  std::vector<std::uint32_t> entries;
  if ((flags & kHitsPacked) != 0) {
    // With the packed bit, `count` is the byte length of the packed entries, not their number.
    if (count > rest.size()) return Damaged();
    const auto* data = reinterpret_cast<const std::uint8_t*>(rest.data());
    if (!UnpackRecordNumbers({data, count}, &entries)) return Damaged();
    rest.remove_prefix(count);
  } else {
    if (count > storage::kMaxRecords) return false;
    if (std::size_t{count} * 4 > rest.size()) return Damaged();
    entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) entries.push_back(Get32(rest, 4 * std::size_t{i}));
    rest.remove_prefix(4 * std::size_t{count});
  }
  if (entries.size() > storage::kMaxRecords) return false;

  std::vector<std::uint32_t> marks;
  for (std::uint32_t& entry : entries) {
    if ((entry & kHitMarkBit) != 0) {
      // Bit 31 is stripped first, so a marked record is range-checked by its number.
      entry &= ~kHitMarkBit;
      marks.push_back(entry);
    }
    if (entry >= storage::kMaxRecords) return Damaged();
  }
  std::sort(marks.begin(), marks.end());
  marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
  // Only the by-contents bit survives; the packed bit described the stored form.
  const std::uint16_t kept_flags = static_cast<std::uint16_t>(flags & kHitsByContents);
  if ((kept_flags & kHitsByContents) == 0) {
    // A list in record-number order must ascend without repeats, whoever wrote the file.
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  }
  TermSet words;
  if (!DecodeHitWords(rest, table, &words)) return Damaged();

  // *hits is touched only here, after every check passed, so any refusal leaves it unchanged.
  hits->Position = position < entries.size() ? position : 0;
  hits->Entries = std::move(entries);
  hits->Flags = kept_flags;
  hits->Marks = std::move(marks);
  hits->HitWords = std::move(words);
  return true;
}

bool SaveHitListFile(std::string_view path, std::string_view tex_path, const HitList& hits) {
  platform::File file;
  if (!platform::CreateFile(path, platform::Share::kExclusive, &file)) {
    app::ShowMessage(app::kButtonOk, 328, {path});
    return false;
  }
  const std::string bytes = EncodeHitFile(tex_path, hits);
  const bool written = platform::WriteAt(file, 0, bytes);
  const bool closed = platform::Close(&file);
  // Write and close must both succeed; otherwise the partial file is deleted so a later open never
  // loads it.
  if (!written || !closed) {
    app::ShowMessage(app::kButtonOk, 357, {path});
    (void)platform::DeleteFile(path);
    return false;
  }
  return true;
}

bool LoadHitListFile(std::string_view path, std::string_view tex_path,
                     const values::CharValueTable& table, HitList* hits) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, &bytes)) return false;
  return DecodeHitFile(bytes, tex_path, table, hits);
}

void BuildInitialHitList(std::string_view hit_path, std::string_view tex_path,
                         const values::CharValueTable& table,
                         std::span<const std::uint32_t> live_records, std::uint32_t view_flags,
                         bool read_only, HitList* hits) {
  ResetHitList(hits);
  // ResetHitList keeps marks, so they are cleared here.
  hits->Marks.clear();
  EnsureHitWords(table, hits);
  if ((view_flags & kViewNoKeptHitList) == 0 && platform::FileExists(hit_path)) {
    // A loaded file is deleted unless read-only, so the list survives only if KeepHitList writes
    // it at close; a refused file stays on disk.
    if (LoadHitListFile(hit_path, tex_path, table, hits) && !read_only) {
      (void)platform::DeleteFile(hit_path);
    }
  }
  // An empty list, from no file, a refused file or a file with no entries, becomes every live
  // record unless that option is off.
  if (hits->Entries.empty() && (view_flags & kViewNoAllRecords) == 0) {
    hits->Entries.assign(live_records.begin(), live_records.end());
    hits->Position = 0;
    hits->Flags = 0;
  }
}

bool KeepHitList(std::string_view hit_path, std::string_view tex_path, const HitList& hits,
                 std::uint32_t view_flags, bool read_only) {
  if (read_only || (view_flags & kViewNoKeptHitList) != 0) return true;
  if (hits.Entries.empty()) {
    // An empty list removes a stale file so the next open does not load an old list.
    if (platform::FileExists(hit_path)) (void)platform::DeleteFile(hit_path);
    return true;
  }
  return SaveHitListFile(hit_path, tex_path, hits);
}

}  // namespace search
