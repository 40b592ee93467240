// Occurrence block headers, the capacity rule and the two list forms.
#include "search/occurrence_block.h"

#include <algorithm>
#include <utility>

#include "search/index_bytes.h"
#include "search/packed_list.h"

namespace search {

OccurrenceHeader DecodeOccurrenceHeader(std::span<const std::uint8_t, 8> bytes) {
  OccurrenceHeader header;
  header.Capacity = Load32(bytes.data());
  std::uint32_t used = Load32(bytes.data() + 4);
  // The used word carries the packed flag in bit 31; its low 31 bits are the byte count.
  header.Used = used & kOccurrenceUsedMask;
  header.Packed = (used & kOccurrencePackedBit) != 0;
  return header;
}

void EncodeOccurrenceHeader(const OccurrenceHeader& header, std::span<std::uint8_t, 8> bytes) {
  Store32(bytes.data(), header.Capacity);
  // Masking Used keeps a count over 31 bits from setting the packed flag.
  Store32(bytes.data() + 4,
          (header.Used & kOccurrenceUsedMask) | (header.Packed ? kOccurrencePackedBit : 0));
}

std::uint32_t OccurrenceCapacity(std::uint32_t used) {
  // The rounding is done in 64 bits so that a used count near 2^32 cannot wrap. For used 13:
  // rounded 16, capacity 32. For used 8192: capacity 9216. Used 0 gives 0, the same as the failure
  // result.
  std::uint64_t rounded = (std::uint64_t{used} + 7) & ~std::uint64_t{7};
  std::uint64_t capacity = rounded < 8192 ? rounded * 2 : rounded + 1024;
  if (capacity > kOccurrenceUsedMask) return 0;
  return static_cast<std::uint32_t>(capacity);
}

bool EncodeOccurrenceList(std::span<const std::uint32_t> numbers, bool packed,
                          std::vector<std::uint8_t>* out) {
  if (packed) return PackRecordNumbers(numbers, out);
  // The plain form is checked whole before anything is appended, so on failure *out keeps its old
  // contents.
  for (std::size_t i = 1; i < numbers.size(); ++i) {
    if (numbers[i] <= numbers[i - 1]) return false;
  }
  // New bytes go after whatever *out already holds.
  std::size_t at = out->size();
  out->resize(at + 4 * numbers.size());
  for (std::uint32_t n : numbers) {
    Store32(out->data() + at, n);
    at += 4;
  }
  return true;
}

bool DecodeOccurrenceList(std::span<const std::uint8_t> bytes, bool packed,
                          std::vector<std::uint32_t>* numbers) {
  if (packed) return UnpackRecordNumbers(bytes, numbers);
  if (bytes.size() % 4 != 0) return false;
  // An empty span decodes to an empty list and returns true.
  std::vector<std::uint32_t> result(bytes.size() / 4);
  for (std::size_t i = 0; i < result.size(); ++i) {
    result[i] = Load32(bytes.data() + 4 * i);
    if (i > 0 && result[i] <= result[i - 1]) return false;
  }
  *numbers = std::move(result);
  return true;
}

bool DecodeOccurrenceBlock(std::span<const std::uint8_t> bytes,
                           std::vector<std::uint32_t>* numbers) {
  if (bytes.size() < kOccurrenceHeaderSize) return false;
  OccurrenceHeader header = DecodeOccurrenceHeader(bytes.first<8>());
  // Used below 8 also rejects a free block (used 0). Capacity may run past `bytes`, since only the
  // used bytes are read.
  if (header.Used < kOccurrenceHeaderSize || header.Capacity < header.Used) return false;
  if (bytes.size() < header.Used) return false;
  return DecodeOccurrenceList(
      bytes.subspan(kOccurrenceHeaderSize, header.Used - kOccurrenceHeaderSize), header.Packed,
      numbers);
}

}  // namespace search
