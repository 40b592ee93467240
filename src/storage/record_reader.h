// Reading many records in one pass (a search's verification of its candidates): records are read
// where they lie in a view of the tex file, or a window of it at a time, so that records lying
// close together, as numbers in ascending order mostly do, cost one read of the file between them
// instead of two each; and their fields are walked in place, without building a StoredRecord.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "platform/file_view.h"
#include "storage/record_buffer.h"

namespace storage {

// How a reader reaches the file: a view of the whole file (a database no other program may
// write), windows (one other programs may write: a window is read at once), or each record afresh
// (a shared database, whose records other users may write between two reads). Records lying far
// apart, a few of a large file, are best read each with one read of its first bytes (kScattered):
// a view would take a fault and map a run of pages for each of them, and a window would read
// bytes that no record asked for.
enum class RecordReading { kView, kWindows, kAfresh, kScattered };

class RecordReader {
 public:
  // `tex` must outlive the reader.
  RecordReader(const platform::File& tex, RecordReading reading);

  // The block at `offset` (header included), valid until the next call. The checks and
  // diagnostic codes are ReadRecordAt's.
  [[nodiscard]] bool Read(std::uint64_t offset, std::span<const std::uint8_t>* block);
  // A hint that the block at `offset` will be read soon: through a view its first bytes are
  // fetched into the cache meanwhile, so that reading candidates one after another does not wait
  // on memory for each; and the block hinted at before this one, whose header has arrived by
  // now, has its end fetched too (its last entry, the trailer, lies there, and a walk through
  // its entries would otherwise wait for it before its text is read). Nothing otherwise.
  void Prefetch(std::uint64_t offset);

 private:
  [[nodiscard]] bool ReadFromView(std::uint64_t offset, std::span<const std::uint8_t>* block);
  [[nodiscard]] bool ReadScattered(std::uint64_t offset, std::span<const std::uint8_t>* block);

  const platform::File& tex_;
  RecordReading reading_;
  std::shared_ptr<const platform::FileView> view_;
  bool view_tried_ = false;
  std::vector<std::uint8_t> window_;
  std::uint64_t window_start_ = 0;
  std::size_t window_filled_ = 0;
  RecordBuffer single_;       // a block longer than the window, or every block when not windowed
  std::uint64_t hinted_ = 0;  // the block of the last Prefetch
  bool has_hinted_ = false;
};

// One field entry of a block as stored: data still scrambled when Scrambled; DataType without
// the scrambled bit.
struct FieldEntry {
  std::uint16_t TypeCode = 0;
  std::uint16_t DataType = 0;
  std::string_view Data;
  bool Scrambled = false;
};

// The entry's data as readable bytes in *text: copied, and unscrambled when stored scrambled.
void CopyEntryData(const FieldEntry& entry, std::string* text);

// Calls `visit` for each field entry of a block in order, as DecodeRecord walks them (the trailer
// and, with `macintosh`, graphic fields left out; an entry reaching past the block ends the walk
// with diagnostic 85). False when the block is shorter than a record header.
[[nodiscard]] bool ForEachFieldEntry(std::span<const std::uint8_t> block, bool macintosh,
                                     const std::function<void(const FieldEntry&)>& visit);
// The same walk with the trailer entries too (TypeCode 0, Data its names as stored).
[[nodiscard]] bool ForEachEntry(std::span<const std::uint8_t> block, bool macintosh,
                                const std::function<void(const FieldEntry&)>& visit);

// The record type named by a trailer entry's data, as DecodeRecord reads it.
[[nodiscard]] std::string_view TrailerRecordType(std::string_view data);

}  // namespace storage
