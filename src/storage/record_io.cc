/*
 * Reads and writes whole record blocks of the tex file at byte offsets, and scans forward for the
 * next valid header after damage. ReadRecordAt reads the header, checks it against its own offset,
 * grows the buffer, copies the header in and then reads the rest of the block. WriteRecordAt
 * stamps the check word from the target offset before writing, so the block passes
 * IsValidRecordHeader when read back there.
 */
#include "storage/record_io.h"

#include <array>
#include <vector>

#include "app/activity_log.h"
#include "storage/byte_order.h"
#include "storage/limits.h"

namespace storage {
namespace {

constexpr unsigned kDiagInvalidHeader = 57;
constexpr unsigned kDiagShortBlock = 58;
constexpr unsigned kDiagShortHeader = 59;
constexpr std::size_t kScanChunk = 1 << 16;

}  // namespace

bool ReadRecordHeaderAt(const platform::File& tex, std::uint64_t offset, RecordHeader* header) {
  std::array<std::uint8_t, kRecordHeaderSize> bytes{};
  if (!platform::ReadExactAt(tex, offset, bytes)) return false;
  *header = DecodeRecordHeader(bytes);
  return true;
}

bool WriteRecordHeaderAt(const platform::File& tex, std::uint64_t offset,
                         const RecordHeader& header) {
  return platform::WriteAt(tex, offset, EncodeRecordHeader(header));
}

bool ReadRecordAt(const platform::File& tex, std::uint64_t offset, RecordBuffer* buffer) {
  // Cleared first, so each failure below leaves Length at 0.
  buffer->Length = 0;
  std::array<std::uint8_t, kRecordHeaderSize> head{};
  if (!platform::ReadExactAt(tex, offset, head)) {
    app::LogDiagnostic(kDiagShortHeader);
    return false;
  }
  const RecordHeader header = DecodeRecordHeader(head);
  if (!IsValidRecordHeader(header, offset)) {
    app::LogDiagnostic(kDiagInvalidHeader);
    return false;
  }
  const std::uint32_t length = BlockLength(header);
  // Reserves kReadSlackPerEntry extra bytes per entry beyond the block length, but only the block
  // length is read.
  if (!ReserveRecordBuffer(
          buffer, std::uint64_t{length} + std::uint64_t{kReadSlackPerEntry} * header.Entries)) {
    return false;
  }
  std::copy(head.begin(), head.end(), buffer->Data.get());
  if (!platform::ReadExactAt(tex, offset + kRecordHeaderSize,
                             std::span<std::uint8_t>(buffer->Data.get() + kRecordHeaderSize,
                                                     length - kRecordHeaderSize))) {
    app::LogDiagnostic(kDiagShortBlock);
    return false;
  }
  buffer->Length = length;
  return true;
}

bool WriteRecordAt(const platform::File& tex, std::span<std::uint8_t> record,
                   std::uint64_t offset) {
  if (record.size() < kRecordHeaderSize) return false;
  // Writes into the caller's bytes, so the span itself is modified.
  Store16(record.data(), static_cast<std::uint16_t>(offset & 0xFFFF));
  return platform::WriteAt(tex, offset, record);
}

std::uint32_t FindNextRecord(const platform::File& tex, std::uint64_t offset) {
  // Each chunk carries 8 bytes beyond 64 KiB, so a header that starts near the end of the chunk is
  // still decoded whole. For example, base 0 tests starts 0 to 65535 using bytes up to 65543.
  std::vector<std::uint8_t> chunk(kScanChunk + kRecordHeaderSize);
  for (std::uint64_t base = offset; base < kNone; base += kScanChunk) {
    std::size_t got = 0;
    if (!platform::ReadAt(tex, base, chunk, &got)) return kNone;
    for (std::size_t i = 0; i + kRecordHeaderSize <= got && i < kScanChunk; ++i) {
      const RecordHeader header = DecodeRecordHeader(
          std::span<const std::uint8_t, kRecordHeaderSize>(&chunk[i], kRecordHeaderSize));
      if (base + i >= kNone) return kNone;
      if (IsValidRecordHeader(header, base + i)) return static_cast<std::uint32_t>(base + i);
    }
    // A read shorter than the buffer means the file ended and every start in it was tested.
    if (got < chunk.size()) return kNone;
  }
  return kNone;
}

}  // namespace storage
