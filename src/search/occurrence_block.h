// Occurrence blocks: the record-number list of a term found in more than one record, stored in the
// occurrence file behind an 8-byte header (capacity, then used bytes with bit 31 marking a packed
// list; used 0 marks a free block). Both header words are little-endian and reach the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace search {

inline constexpr std::uint32_t kOccurrenceHeaderSize = 8;
inline constexpr std::uint32_t kOccurrencePackedBit = 0x80000000u;
inline constexpr std::uint32_t kOccurrenceUsedMask = 0x7FFFFFFFu;

struct OccurrenceHeader {
  std::uint32_t Capacity = 0;  // bytes reserved, header included
  std::uint32_t Used = 0;      // bytes in use, header included; 0: the block is free
  bool Packed = false;
};

[[nodiscard]] OccurrenceHeader DecodeOccurrenceHeader(std::span<const std::uint8_t, 8> bytes);
void EncodeOccurrenceHeader(const OccurrenceHeader& header, std::span<std::uint8_t, 8> bytes);

// Capacity of a new block that uses `used` bytes: rounded up to a multiple of 8, then doubled
// below 8192 or grown by 1024 from 8192 on, so that a growing list is rarely moved. 0 when the
// result would not fit 31 bits.
[[nodiscard]] std::uint32_t OccurrenceCapacity(std::uint32_t used);

// The list bytes of `numbers` (ascending, no repeats): packed, or plain 32-bit little-endian
// numbers for databases before format 9306. False (out unchanged) when the list cannot be encoded.
[[nodiscard]] bool EncodeOccurrenceList(std::span<const std::uint32_t> numbers, bool packed,
                                        std::vector<std::uint8_t>* out);

// Decodes list bytes into *numbers. False (numbers unchanged) when the bytes are not a whole,
// strictly ascending list.
[[nodiscard]] bool DecodeOccurrenceList(std::span<const std::uint8_t> bytes, bool packed,
                                        std::vector<std::uint32_t>* numbers);

// A whole block image (header and list) as read from the file: the header must show a block in
// use, with capacity >= used >= 8, and the list must decode. `bytes` holds at least `used` bytes.
[[nodiscard]] bool DecodeOccurrenceBlock(std::span<const std::uint8_t> bytes,
                                         std::vector<std::uint32_t>* numbers);

}  // namespace search
