// Sorting a hit list by the contents of one field. Each record's key is read once, then the list
// is ordered by the keys with a stable sort, so that records with equal keys keep record-number
// order. Keys of text fields compare as text under the sort flags; keys of date, time, number,
// currency and integer fields compare by value.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "search/hit_list.h"

namespace search {

// Sort flags (SortFlags in the settings file; the Sort command's second argument). Stored in
// settings and command files: never renumber.
inline constexpr std::uint32_t kSortDescending = 0x1;
inline constexpr std::uint32_t kSortNoBlanks = 0x2;
inline constexpr std::uint32_t kSortNoPunctuation = 0x4;
inline constexpr std::uint32_t kSortIgnoreFirstWords = 0x8;
inline constexpr std::uint32_t kSortLocale = 0x10;
inline constexpr std::uint32_t kSortLastWordOnly = 0x20;
inline constexpr std::uint32_t kSortPlainBytes = 0x8000;

// A key keeps at most this many characters of its field.
inline constexpr std::size_t kMaxSortKey = 251;

struct SortKey {
  std::string Text;
  bool Typed = false;  // a value key: Text orders by plain bytes whatever the flags say
};

// The key of a text: its first kMaxSortKey characters, then Last Word Only, or the removal of one
// listed first word (blank-separated `first_words`, case ignored, with the characters that are not
// letters or digits after it), of blanks and of punctuation, as the flags ask.
[[nodiscard]] std::string TextSortKey(std::string_view text, std::uint32_t flags,
                                      std::string_view first_words);

// The key of a stored value (value kind, stored key bytes) whose plain byte order is value order:
// dates and times as stored, numbers, currency and integers with the sign folded in. False for a
// kind that is not a value kind or a key cut short (an empty field): *key is then unchanged.
[[nodiscard]] bool ValueSortKey(int kind, std::string_view stored_key, std::string* key);

// Reads record `record`'s key; false when the record cannot be read (it sorts as empty).
using SortKeyReader = std::function<bool(std::uint32_t record, SortKey* key)>;
// Shown every 100 comparisons with the estimated share done (0-100); false when cancelled.
using SortProgress = std::function<bool(std::uint32_t percent)>;

struct SortReport {
  std::uint64_t Compares = 0;
  std::uint64_t Expected = 0;
  std::uint32_t Reads = 0;   // records read for keys
  std::uint32_t Misses = 0;  // records that could not be read
  bool Cancelled = false;
};

// Orders *hits by the keys, descending with kSortDescending; compares text keys by the lower-case
// table, by the locale with kSortLocale (code page `code_page`), or as plain bytes with
// kSortPlainBytes. Sets kHitsByContents and keeps the current record current. Cancelled: the
// list is left (or put back) in record-number order with the flag cleared.
void SortHitList(HitList* hits, std::uint32_t flags, unsigned code_page, const SortKeyReader& read,
                 const SortProgress& progress, SortReport* report);

}  // namespace search
