/*
 * Sorts a hit list by one field's contents and builds the keys it compares. Text keys are cut and
 * stripped as the flags ask, and value keys are encoded so that plain byte order is value order.
 * SortHitList reads each record's key once through the reader callback and turns it into a byte
 * string with a one-byte kind prefix. It then stable-sorts indices into the list, so the entries
 * move only once, at the end. Reading reports the first half of the progress and comparisons the
 * second half. A cancel at any point restores record order and clears kHitsByContents.
 */
#include "search/hit_list_sort.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/collate.h"
#include "values/case_table.h"
#include "values/value_key.h"

namespace search {
namespace {

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsAlphanumeric(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  // A character counts as a letter when the case table gives it distinct lower and upper forms;
  // digits are tested directly.
  return values::ToLower(c) != values::ToUpper(c);
}

// Control bytes below the space are neither blank nor punctuation, so they survive
// kSortNoPunctuation.
bool IsPunctuation(unsigned char c) { return !IsBlank(c) && !IsAlphanumeric(c) && c > ' '; }

// A listed first word at the start of `key`, with what is not a letter or digit after it.
bool RemoveFirstWord(std::string_view word, std::string* key) {
  if (word.empty() || key->size() < word.size()) return false;
  if (!values::EqualNoCase(std::string_view(*key).substr(0, word.size()), word)) return false;
  std::size_t end = word.size();
  // The word must end there: "the" is not removed from "theory". For "the, Beatles" the separators
  // after "the" are skipped too, leaving "Beatles".
  if (end < key->size() && IsAlphanumeric(static_cast<unsigned char>((*key)[end]))) return false;
  while (end < key->size() && !IsAlphanumeric(static_cast<unsigned char>((*key)[end]))) ++end;
  key->erase(0, end);
  return true;
}

// What the comparisons see: plain bytes in every mode, so that each key is transformed once.
// Text keys come before value keys, which only meet in a sort by the first field.
std::string CompareForm(const SortKey& key, std::uint32_t flags, unsigned code_page) {
  // The prefix byte puts every text key before every value key, whatever the text holds.
  if (key.Typed) return '\x01' + key.Text;
  if ((flags & kSortPlainBytes) != 0) return '\0' + key.Text;
  if ((flags & kSortLocale) != 0) return '\0' + platform::CollationKey(key.Text, code_page);
  return '\0' + values::LowerCase(key.Text);
}

}  // namespace

std::string TextSortKey(std::string_view text, std::uint32_t flags, std::string_view first_words) {
  // The cut comes first, so removals can only shorten a key below kMaxSortKey.
  std::string key(text.substr(0, kMaxSortKey));
  // Last Word Only returns at once and skips the other removals. "John  Smith " gives "Smith"; a
  // blank or empty text gives an empty key.
  if ((flags & kSortLastWordOnly) != 0) {
    std::size_t end = key.size();
    while (end > 0 && IsBlank(static_cast<unsigned char>(key[end - 1]))) --end;
    std::size_t start = end;
    while (start > 0 && !IsBlank(static_cast<unsigned char>(key[start - 1]))) --start;
    return key.substr(start, end - start);
  }
  if ((flags & kSortIgnoreFirstWords) != 0) {
    // The words are tried in list order, each against what earlier removals left. With the list
    // "the a", the key "the a x" becomes "x".
    for (std::size_t at = 0; at < first_words.size();) {
      while (at < first_words.size() && IsBlank(static_cast<unsigned char>(first_words[at]))) ++at;
      std::size_t end = at;
      while (end < first_words.size() && !IsBlank(static_cast<unsigned char>(first_words[end]))) {
        ++end;
      }
      (void)RemoveFirstWord(first_words.substr(at, end - at), &key);
      at = end;
    }
  }
  if ((flags & kSortNoBlanks) != 0) {
    std::erase_if(key, [](char c) { return IsBlank(static_cast<unsigned char>(c)); });
  }
  if ((flags & kSortNoPunctuation) != 0) {
    std::erase_if(key, [](char c) { return IsPunctuation(static_cast<unsigned char>(c)); });
  }
  return key;
}

bool ValueSortKey(int kind, std::string_view stored_key, std::string* key) {
  // The first stored byte is skipped and the next three are the payload.
  if (stored_key.size() < 4) return false;
  const std::string_view payload = stored_key.substr(1, 3);
  switch (kind) {
    case values::kKindDate:
    case values::kKindTime:
      *key = std::string(payload);
      return true;
    case values::kKindNumber:
    case values::kKindCurrency:
    case values::kKindInteger: {
      std::int32_t value = 0;
      if (!values::SignedPayloadValue(payload, &value)) return false;
      // The magnitude takes 23 bits: offsetting by 2^23 makes every value a positive 24-bit
      // number whose big-endian bytes ascend with the value.
      const auto biased = static_cast<std::uint32_t>(value + 0x800000);
      // For example, -1 becomes 7F FF FF and 0 becomes 80 00 00.
      key->assign({static_cast<char>((biased >> 16) & 0xFF),
                   static_cast<char>((biased >> 8) & 0xFF), static_cast<char>(biased & 0xFF)});
      return true;
    }
    default:
      return false;
  }
}

void SortHitList(HitList* hits, std::uint32_t flags, unsigned code_page, const SortKeyReader& read,
                 const SortProgress& progress, SortReport* report) {
  *report = SortReport{};
  const std::size_t count = hits->Entries.size();
  const bool by_contents = (hits->Flags & kHitsByContents) != 0;
  const std::uint32_t current = hits->Position < count ? hits->Entries[hits->Position] : 0;
  // For 1000 hits this is 1,000,000 when the list is already ordered by contents and about 9,772
  // otherwise. It only scales the progress figure.
  report->Expected = static_cast<std::uint64_t>(
      by_contents ? static_cast<double>(count) * static_cast<double>(count)
                  : std::pow(static_cast<double>(count), 1.33));
  const auto cancel = [&] {
    report->Cancelled = true;
    RestoreRecordOrder(hits);
    hits->Flags = static_cast<std::uint16_t>(hits->Flags & ~kHitsByContents);
    // The binary search relies on record-number order; if the current record is gone, the position
    // falls to 0.
    const auto it = std::lower_bound(hits->Entries.begin(), hits->Entries.end(), current);
    hits->Position = it != hits->Entries.end() && *it == current
                         ? static_cast<std::uint32_t>(it - hits->Entries.begin())
                         : 0;
  };

  // Reading the keys is most of the work: it takes the first half of the progress.
  std::vector<std::string> keys(count);
  for (std::size_t i = 0; i < count; ++i) {
    SortKey key;
    ++report->Reads;
    if (!read(hits->Entries[i], &key)) {
      ++report->Misses;
      // An unreadable record sorts as an empty text key.
      key = SortKey{};
    }
    keys[i] = CompareForm(key, flags, code_page);
    // The progress is checked every 100 reads: with 1000 hits, i = 99 reports 5.
    if (i % 100 == 99 && progress && !progress(static_cast<std::uint32_t>((i + 1) * 50 / count))) {
      cancel();
      return;
    }
  }

  std::vector<std::uint32_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<std::uint32_t>(i);
  const bool descending = (flags & kSortDescending) != 0;
  bool cancelled = false;
  // Once cancelled, every comparison answers "not less": the sort then ends at once and safely,
  // and its order is thrown away.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (cancelled) return false;
    // With Expected 10000 and 5000 comparisons, the share is 50 and the progress shown is 75; the
    // share is capped at 100.
    if (++report->Compares % 100 == 0 && progress) {
      const std::uint64_t share =
          report->Expected == 0
              ? 100
              : std::min<std::uint64_t>(100, report->Compares * 100 / report->Expected);
      if (!progress(static_cast<std::uint32_t>(50 + share / 2))) {
        cancelled = true;
        return false;
      }
    }
    // Descending order swaps the arguments instead of negating, so the order stays strict and
    // equal keys keep their original order.
    return descending ? keys[b] < keys[a] : keys[a] < keys[b];
  });
  if (cancelled) {
    cancel();
    return;
  }
  std::vector<std::uint32_t> sorted(count);
  std::uint32_t position = 0;
  for (std::size_t i = 0; i < count; ++i) {
    sorted[i] = hits->Entries[order[i]];
    // If the current record is not in the list, the position stays 0.
    if (sorted[i] == current) position = static_cast<std::uint32_t>(i);
  }
  hits->Entries = std::move(sorted);
  hits->Position = position;
  // With this flag set, the stack keeps the entries unpacked and the next sort estimates count²
  // comparisons.
  hits->Flags = static_cast<std::uint16_t>(hits->Flags | kHitsByContents);
}

}  // namespace search
