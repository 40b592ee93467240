#include "search/hit_list_dedupe.h"

#include <algorithm>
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

void FoldFingerprint(std::string_view text, std::uint32_t* fingerprint) {
  std::uint32_t f = *fingerprint;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) <= 32) continue;
    unsigned b = values::ToLower(static_cast<unsigned char>(c));
    for (int step = 0; step < 7; ++step) {
      f = ((b ^ f) & 1) != 0 ? (f >> 1) ^ 0x84084804u : f >> 1;
      b >>= 1;
    }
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
