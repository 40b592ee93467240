#include "storage/record_reader.h"

#include <algorithm>
#include <array>

#include "app/activity_log.h"
#include "storage/byte_order.h"
#include "storage/record_codec.h"
#include "storage/record_format.h"
#include "storage/record_io.h"

namespace storage {
namespace {

constexpr unsigned kDiagInvalidHeader = 57;
constexpr unsigned kDiagShortBlock = 58;
constexpr unsigned kDiagShortHeader = 59;
constexpr unsigned kDiagEntryTooLong = 85;
// Large enough to hold a few dozen records of ordinary size, small enough that a read for one
// record far from the last costs little more than reading that record alone.
constexpr std::size_t kWindowBytes = 32 * 1024;
// Read at each record's offset when records lie far apart: the most of them fit whole, and a read
// of this size costs hardly more than one of the header alone; a longer record reads the rest.
constexpr std::size_t kScatteredBytes = 4096;
// How much of a record is fetched ahead: its header and field entries and the start of its text,
// after which the processor's own fetching keeps up with a walk through it.
constexpr std::size_t kPrefetchBytes = 512;
constexpr std::size_t kCacheLine = 64;

// The header of the block at `offset` whose bytes start at `bytes`, checked; a damaged one is
// logged and refused.
bool CheckedHeader(const std::uint8_t* bytes, std::uint64_t offset, RecordHeader* header) {
  *header = DecodeRecordHeader(
      std::span<const std::uint8_t, kRecordHeaderSize>(bytes, kRecordHeaderSize));
  if (IsValidRecordHeader(*header, offset)) return true;
  app::LogDiagnostic(kDiagInvalidHeader);
  return false;
}

}  // namespace

RecordReader::RecordReader(const platform::File& tex, RecordReading reading)
    : tex_(tex), reading_(reading) {}

bool RecordReader::ReadFromView(std::uint64_t offset, std::span<const std::uint8_t>* block) {
  const std::span<const std::uint8_t> bytes = view_->Bytes();
  // What lies past the view was written after it was made: that is read from the file.
  const auto afresh = [&] {
    if (!ReadRecordAt(tex_, offset, &single_)) return false;
    *block = RecordBytes(single_);
    return true;
  };
  if (offset + kRecordHeaderSize > bytes.size()) return afresh();
  RecordHeader header;
  if (!CheckedHeader(bytes.data() + offset, offset, &header)) return false;
  const std::uint32_t length = BlockLength(header);
  if (length > bytes.size() - offset) return afresh();
  *block = bytes.subspan(offset, length);
  return true;
}

bool RecordReader::ReadScattered(std::uint64_t offset, std::span<const std::uint8_t>* block) {
  window_.resize(kScatteredBytes);
  std::size_t got = 0;
  if (!platform::ReadAt(tex_, offset, window_, &got)) got = 0;
  if (got < kRecordHeaderSize) {
    app::LogDiagnostic(kDiagShortHeader);
    return false;
  }
  RecordHeader header;
  if (!CheckedHeader(window_.data(), offset, &header)) return false;
  const std::uint32_t length = BlockLength(header);
  if (length <= got) {
    *block = std::span<const std::uint8_t>(window_.data(), length);
    return true;
  }
  if (got < kScatteredBytes) {
    app::LogDiagnostic(kDiagShortBlock);  // the file ends inside the block
    return false;
  }
  if (!ReserveRecordBuffer(
          &single_, std::uint64_t{length} + std::uint64_t{kReadSlackPerEntry} * header.Entries)) {
    return false;
  }
  std::copy_n(window_.data(), got, single_.Data.get());
  if (!platform::ReadExactAt(tex_, offset + got,
                             std::span<std::uint8_t>(single_.Data.get() + got, length - got))) {
    app::LogDiagnostic(kDiagShortBlock);
    return false;
  }
  single_.Length = length;
  *block = RecordBytes(single_);
  return true;
}

void RecordReader::Prefetch(std::uint64_t offset) {
  if (reading_ != RecordReading::kView || view_ == nullptr) return;
  const std::span<const std::uint8_t> bytes = view_->Bytes();
  if (has_hinted_ && hinted_ + kRecordHeaderSize <= bytes.size()) {
    const RecordHeader header = DecodeRecordHeader(std::span<const std::uint8_t, kRecordHeaderSize>(
        bytes.data() + hinted_, kRecordHeaderSize));
    // Only a hint: a damaged header fetches bytes that are not needed, and Read tells.
    const std::uint64_t last = hinted_ + BlockLength(header);
    if (last > hinted_ + kPrefetchBytes && last <= bytes.size()) {
      __builtin_prefetch(bytes.data() + last - 1);
      __builtin_prefetch(bytes.data() + last - kCacheLine);
    }
  }
  has_hinted_ = offset < bytes.size();
  hinted_ = offset;
  if (!has_hinted_) return;
  const std::size_t end = std::min<std::size_t>(bytes.size(), offset + kPrefetchBytes);
  for (std::size_t at = offset; at < end; at += kCacheLine) __builtin_prefetch(bytes.data() + at);
}

bool RecordReader::Read(std::uint64_t offset, std::span<const std::uint8_t>* block) {
  if (reading_ == RecordReading::kView) {
    if (!view_tried_) {
      view_tried_ = true;
      view_ = platform::SharedView(tex_);
      if (view_ == nullptr) reading_ = RecordReading::kWindows;
    }
    if (reading_ == RecordReading::kView) return ReadFromView(offset, block);
  }
  if (reading_ == RecordReading::kScattered) return ReadScattered(offset, block);
  if (reading_ == RecordReading::kAfresh) {
    if (!ReadRecordAt(tex_, offset, &single_)) return false;
    *block = RecordBytes(single_);
    return true;
  }
  const bool inside =
      offset >= window_start_ && offset + kRecordHeaderSize <= window_start_ + window_filled_;
  bool fresh = false;
  if (!inside) {
    fresh = true;
    window_.resize(kWindowBytes);
    std::size_t got = 0;
    window_filled_ = 0;
    if (!platform::ReadAt(tex_, offset, window_, &got)) got = 0;
    window_start_ = offset;
    window_filled_ = got;
    if (got < kRecordHeaderSize) {
      app::LogDiagnostic(kDiagShortHeader);
      return false;
    }
  }
  const std::size_t at = offset - window_start_;
  RecordHeader header;
  if (!CheckedHeader(window_.data() + at, offset, &header)) return false;
  const std::uint32_t length = BlockLength(header);
  if (at + length <= window_filled_) {
    *block = std::span<const std::uint8_t>(window_.data() + at, length);
    return true;
  }
  if (length > kWindowBytes) {
    if (!ReadRecordAt(tex_, offset, &single_)) return false;
    *block = RecordBytes(single_);
    return true;
  }
  if (fresh) {
    // A window read from the block's own start ended at the end of the file.
    app::LogDiagnostic(kDiagShortBlock);
    return false;
  }
  // The block runs past the window: read a new one from its start.
  window_filled_ = 0;
  return Read(offset, block);
}

void CopyEntryData(const FieldEntry& entry, std::string* text) {
  text->assign(entry.Data);
  if (entry.Scrambled) {
    ScrambleField(
        std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(text->data()), text->size()));
  }
}

bool ForEachFieldEntry(std::span<const std::uint8_t> block, bool macintosh,
                       const std::function<void(const FieldEntry&)>& visit) {
  return ForEachEntry(block, macintosh, [&](const FieldEntry& entry) {
    if (entry.TypeCode != 0) visit(entry);
  });
}

std::string_view TrailerRecordType(std::string_view data) {
  const std::string_view type = data.substr(0, data.find('\0'));
  return type.substr(0, kMaxTrailerName);
}

bool ForEachEntry(std::span<const std::uint8_t> block, bool macintosh,
                  const std::function<void(const FieldEntry&)>& visit) {
  if (block.size() < kRecordHeaderSize) return false;
  const RecordHeader header = DecodeRecordHeader(block.first<kRecordHeaderSize>(), macintosh);
  const std::size_t end = std::min<std::size_t>(BlockLength(header), block.size());
  const std::uint32_t entries = std::min<std::uint32_t>(header.Entries, kMaxEntries);
  std::size_t pos = kRecordHeaderSize;
  for (std::uint32_t e = 0; e < entries; ++e) {
    if (pos + kEntryHeaderSize > end) {
      app::LogDiagnostic(kDiagEntryTooLong);
      break;
    }
    const std::uint8_t* head = block.data() + pos;
    FieldEntry entry;
    entry.TypeCode = Load16(head, macintosh);
    entry.DataType = Load16(head + 2, macintosh);
    const std::size_t length = Load16(head + 4, macintosh);
    pos += kEntryHeaderSize;
    if (length > end - pos) {
      app::LogDiagnostic(kDiagEntryTooLong);
      break;
    }
    entry.Data = std::string_view(reinterpret_cast<const char*>(block.data() + pos), length);
    pos += length;
    if (entry.TypeCode == 0) {
      visit(entry);
      continue;
    }
    entry.Scrambled = (entry.DataType & kScrambledBit) != 0;
    entry.DataType = static_cast<std::uint16_t>(entry.DataType & ~kScrambledBit);
    if (macintosh && CodeLetter(entry.DataType) == 'G') continue;
    visit(entry);
  }
  return true;
}

}  // namespace storage
