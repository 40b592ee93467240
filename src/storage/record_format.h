// The stored record: one block of the tex file. An 8-byte header (check word, block length with
// the free bit, entry count) is followed by entries of a 6-byte header (field type code, data
// type word, data length) and their data; the last entry, of type 0, is the trailer with the
// record's type name, name and kin lists. Every number here describes files on disk.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace storage {

inline constexpr std::uint32_t kRecordHeaderSize = 8;
inline constexpr std::uint32_t kEntryHeaderSize = 6;
inline constexpr std::uint32_t kFreeBlockBit = 0x80000000;  // in the block length
inline constexpr std::uint32_t kMinBlockLength = 9;
inline constexpr std::uint32_t kMaxBlockLength = 0xA00000;  // exclusive: 10,485,760
inline constexpr std::uint32_t kMaxEntries = 161;           // 160 fields and the trailer
inline constexpr std::uint32_t kMaxFields = kMaxEntries - 1;
inline constexpr std::uint16_t kScrambledBit = 0x0080;  // in a stored data type word
inline constexpr std::uint32_t kMaxTrailerName = 31;    // type name and record name

struct RecordHeader {
  std::uint16_t Check = 0;    // low 16 bits of the block's own offset
  std::uint32_t Length = 0;   // block length, header included; kFreeBlockBit marks a free block
  std::uint16_t Entries = 0;  // fields plus the trailer
};

[[nodiscard]] inline std::uint32_t BlockLength(const RecordHeader& h) {
  return h.Length & ~kFreeBlockBit;
}
[[nodiscard]] inline bool IsFreeBlock(const RecordHeader& h) {
  return (h.Length & kFreeBlockBit) != 0;
}

// big_endian: the byte order of files of the Macintosh generation.
[[nodiscard]] RecordHeader DecodeRecordHeader(
    std::span<const std::uint8_t, kRecordHeaderSize> bytes, bool big_endian = false);
[[nodiscard]] std::array<std::uint8_t, kRecordHeaderSize> EncodeRecordHeader(const RecordHeader& h);

// A block stands at `offset` when its check word matches the offset, its length (free bit
// aside) is at least 9 and below 0xA00000, and it has 1 to 161 entries.
[[nodiscard]] bool IsValidRecordHeader(const RecordHeader& h, std::uint64_t offset);

}  // namespace storage
