/*
 * Converts the 8-byte record header between bytes and a RecordHeader, and tests whether a header
 * read at an offset is plausibly a record.
 */
#include "storage/record_format.h"

#include "storage/byte_order.h"

namespace storage {

RecordHeader DecodeRecordHeader(std::span<const std::uint8_t, kRecordHeaderSize> bytes,
                                bool big_endian) {
  const std::uint8_t* p = bytes.data();
  // Check, length and entry count sit at byte offsets 0, 2 and 6; only decoding takes a byte-order
  // choice.
  return {Load16(p, big_endian), Load32(p + 2, big_endian), Load16(p + 6, big_endian)};
}

std::array<std::uint8_t, kRecordHeaderSize> EncodeRecordHeader(const RecordHeader& h) {
  std::array<std::uint8_t, kRecordHeaderSize> bytes{};
  Store16(bytes.data(), h.Check);
  Store32(bytes.data() + 2, h.Length);
  Store16(bytes.data() + 6, h.Entries);
  return bytes;
}

bool IsValidRecordHeader(const RecordHeader& h, std::uint64_t offset) {
  // The free bit is masked off before the range test, so a free block can pass as valid.
  const std::uint32_t length = BlockLength(h);
  return h.Check == static_cast<std::uint16_t>(offset & 0xFFFF) && length >= kMinBlockLength &&
         length < kMaxBlockLength && h.Entries >= 1 && h.Entries <= kMaxEntries;
}

}  // namespace storage
