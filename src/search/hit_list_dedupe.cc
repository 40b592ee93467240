#include "search/hit_list_dedupe.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "storage/checksum.h"
#include "values/case_table.h"

namespace search {

std::uint32_t FingerprintStart(std::string_view type_name, std::string_view record_name,
                               bool use_type, bool use_name) {
  const std::uint32_t high = use_type ? storage::NameHash(type_name) : 0;
  const std::uint32_t low = use_name ? storage::NameHash(record_name) : 0;
  return (high << 16) | low;
}

namespace {

// The seven checksum steps over the low seven bits of (f XOR b) are linear: they come to shifting
// f right by seven and adding the steps' effect on those seven bits alone, which this table holds.
struct FoldTable {
  std::array<std::uint32_t, 128> Steps{};
  FoldTable() {
    for (std::uint32_t i = 0; i < 128; ++i) {
      std::uint32_t f = i;
      for (int step = 0; step < 7; ++step) f = (f & 1) != 0 ? (f >> 1) ^ 0x84084804u : f >> 1;
      Steps[i] = f;
    }
  }
};

}  // namespace

void FoldFingerprint(std::string_view text, std::uint32_t* fingerprint) {
  static const FoldTable table;
  std::uint32_t f = *fingerprint;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) <= 32) continue;
    const unsigned b = values::ToLower(static_cast<unsigned char>(c));
    f = (f >> 7) ^ table.Steps[(f ^ b) & 0x7F];
  }
  *fingerprint = f;
}

Duplicates FindDuplicates(std::span<const std::uint32_t> entries,
                          std::span<const std::uint32_t> fingerprints) {
  Duplicates found;
  std::unordered_map<std::uint32_t, std::uint32_t> seen;  // fingerprint -> hits holding it
  seen.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (++seen[fingerprints[i]] > 1) found.Later.push_back(static_cast<std::uint32_t>(i));
  }
  for (const auto& [print, hits] : seen) {
    if (hits > 1) ++found.Groups;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (seen[fingerprints[i]] > 1) found.Marked.push_back(entries[i]);
  }
  std::sort(found.Marked.begin(), found.Marked.end());
  found.Marked.erase(std::unique(found.Marked.begin(), found.Marked.end()), found.Marked.end());
  return found;
}

}  // namespace search
