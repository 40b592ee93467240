// Reading records for a search through a view, windows, one read each or one read of a record's
// first bytes: every way gives the fields that decoding the whole record gives, for records of
// every size and at the end of the file, and the same refusals for places where no record stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file.h"
#include "storage/record_codec.h"
#include "storage/record_io.h"
#include "storage/record_reader.h"
#include "support/temp_dir.h"

namespace storage {
namespace {

StoredRecord MakeRecord(std::size_t body_size, bool scrambled) {
  StoredRecord record;
  record.Fields.push_back({0x1101, 0x004C, "Title " + std::to_string(body_size), false});
  std::string body;
  for (std::size_t i = 0; body.size() < body_size; ++i) body += "word" + std::to_string(i) + " ";
  record.Fields.push_back({0x1102, 0x2054, body, scrambled});
  record.RecordType = "Entry";
  return record;
}

struct Field {
  std::uint16_t Code;
  std::uint16_t DataType;
  std::string Text;
  bool operator==(const Field&) const = default;
};

std::vector<Field> Walked(std::span<const std::uint8_t> block) {
  std::vector<Field> fields;
  EXPECT_TRUE(ForEachFieldEntry(block, false, [&](const FieldEntry& entry) {
    std::string text(entry.Data);
    if (entry.Scrambled) {
      ScrambleField(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(text.data()),
                                            text.size()));
    }
    fields.push_back({entry.TypeCode, entry.DataType, text});
  }));
  return fields;
}

TEST(RecordReader, EveryWayReadsWhatDecodingGives) {
  testing_support::TempDir dir;
  platform::File tex;
  ASSERT_TRUE(platform::CreateFile(dir.File("db.tex"), platform::Share::kExclusive, &tex));
  // Small records close together, one longer than a window, records about as long as a scattered
  // read, and a small one last in the file.
  const std::vector<std::size_t> sizes = {10, 300, 40, 5000, 40000, 20, 900, 3950, 4000, 4050, 30};
  std::vector<std::uint64_t> offsets;
  std::uint64_t at = 64;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(EncodeRecord(MakeRecord(sizes[i], i % 3 == 1), &bytes));
    ASSERT_TRUE(WriteRecordAt(tex, bytes, at));
    offsets.push_back(at);
    at += bytes.size();
  }
  for (const RecordReading reading : {RecordReading::kView, RecordReading::kWindows,
                                      RecordReading::kAfresh, RecordReading::kScattered}) {
    SCOPED_TRACE(static_cast<int>(reading));
    RecordReader reader(tex, reading);
    // Ascending, then back again, as candidates of two searches would come.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < offsets.size(); ++i) order.push_back(i);
    for (std::size_t i = offsets.size(); i-- > 0;) order.push_back(i);
    for (const std::size_t i : order) {
      // Hints, true or not, change nothing that is read: a record two ahead, a place inside a
      // record (its "header" then tells a length of nothing), the end of the file and past it.
      reader.Prefetch(offsets[(i + 2) % offsets.size()]);
      reader.Prefetch(offsets[i] + 3);
      reader.Prefetch(at - 1);
      reader.Prefetch(at + 100000);
      reader.Prefetch(offsets[i]);
      RecordBuffer buffer;
      ASSERT_TRUE(ReadRecordAt(tex, offsets[i], &buffer));
      StoredRecord decoded;
      ASSERT_TRUE(DecodeRecord(RecordBytes(buffer), {}, &decoded));
      std::vector<Field> expected;
      for (const StoredField& field : decoded.Fields) {
        expected.push_back({field.TypeCode, field.DataType, field.Text});
      }
      std::span<const std::uint8_t> block;
      ASSERT_TRUE(reader.Read(offsets[i], &block)) << i;
      EXPECT_EQ(expected, Walked(block)) << i;
    }
    std::span<const std::uint8_t> block;
    EXPECT_FALSE(reader.Read(offsets[1] + 1, &block));  // inside a record
    EXPECT_FALSE(reader.Read(at, &block));              // the end of the file
    EXPECT_FALSE(reader.Read(at + 100000, &block));     // past it
  }
}

// Readers made one after another share one view of the file while it stays as it was; a record
// changed in place, one added, a shortened file and another file opened in the place of the first
// are each seen by the next reader, and a record past a shortened end is refused, not read.
TEST(RecordReader, ReadersOneAfterAnotherSeeTheFileAsItIsNow) {
  testing_support::TempDir dir;
  const std::string path = dir.File("db.tex");
  platform::File tex;
  ASSERT_TRUE(platform::CreateFile(path, platform::Share::kExclusive, &tex));
  std::vector<std::uint64_t> offsets;
  std::uint64_t end = 64;
  const auto add = [&](std::size_t size) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(EncodeRecord(MakeRecord(size, false), &bytes));
    ASSERT_TRUE(WriteRecordAt(tex, bytes, end));
    offsets.push_back(end);
    end += bytes.size();
  };
  const auto title_at = [&](std::uint64_t offset, std::string* title) {
    RecordReader reader(tex, RecordReading::kView);
    std::span<const std::uint8_t> block;
    if (!reader.Read(offset, &block)) return false;
    *title = Walked(block).front().Text;
    return true;
  };
  add(100);
  add(200);
  std::string title;
  ASSERT_TRUE(title_at(offsets[1], &title));
  EXPECT_EQ("Title 200", title);

  // The same length in place: the next reader sees the new text.
  std::vector<std::uint8_t> same;
  ASSERT_TRUE(EncodeRecord(MakeRecord(200, false), &same));
  const std::string title_text = "Title 200";
  const auto found = std::search(same.begin(), same.end(), title_text.begin(), title_text.end());
  ASSERT_NE(same.end(), found);
  *(found + 6) = '9';
  ASSERT_TRUE(WriteRecordAt(tex, same, offsets[1]));
  ASSERT_TRUE(title_at(offsets[1], &title));
  EXPECT_EQ("Title 900", title);

  add(300);
  ASSERT_TRUE(title_at(offsets[2], &title));
  EXPECT_EQ("Title 300", title);

  ASSERT_TRUE(platform::SetFileSize(tex, offsets[2]));
  EXPECT_FALSE(title_at(offsets[2], &title));
  ASSERT_TRUE(title_at(offsets[0], &title));
  EXPECT_EQ("Title 100", title);

  // Another file of the same length in the place of the first, its records in another order.
  ASSERT_TRUE(platform::Close(&tex));
  ASSERT_TRUE(platform::CreateFile(dir.File("other.tex"), platform::Share::kExclusive, &tex));
  offsets.clear();
  end = 64;
  add(200);
  add(100);
  ASSERT_TRUE(title_at(offsets[0], &title));
  EXPECT_EQ("Title 200", title);
}

}  // namespace
}  // namespace storage
