// Finding duplicate records in a hit list by fingerprint: a 32-bit value made of the name hashes
// of the record type and record name and the checksum steps over the lower-case text of the
// examined fields. Records with equal fingerprints may be duplicates.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace search {

// The fingerprint's start: NameHash of the record type name in the high half when `use_type`,
// of the record name in the low half when `use_name`, 0 otherwise.
[[nodiscard]] std::uint32_t FingerprintStart(std::string_view type_name,
                                             std::string_view record_name, bool use_type,
                                             bool use_name);

// Folds a field's text in: each byte above 32, in its lower-case form, takes the seven steps of
// the text checksum.
void FoldFingerprint(std::string_view text, std::uint32_t* fingerprint);

struct Duplicates {
  std::vector<std::uint32_t> Marked;  // every record of a group of two or more, ascending
  std::uint32_t Groups = 0;           // the number of such groups
  // Positions in the hit list of the records a deletion removes: every hit whose fingerprint an
  // earlier hit already has, ascending.
  std::vector<std::uint32_t> Later;
};

// The groups of equal fingerprints among `entries` (fingerprints[i] is that of entries[i]).
[[nodiscard]] Duplicates FindDuplicates(std::span<const std::uint32_t> entries,
                                        std::span<const std::uint32_t> fingerprints);

}  // namespace search
