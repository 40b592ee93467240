// Reading records for a search through a view, windows or one read each: every way gives the
// fields that decoding the whole record gives, for records of every size and at the end of the
// file, and the same refusals for places where no record stands.
#include <gtest/gtest.h>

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
  // Small records close together, one longer than a window, and a small one last in the file.
  const std::vector<std::size_t> sizes = {10, 300, 40, 5000, 40000, 20, 900, 30};
  std::vector<std::uint64_t> offsets;
  std::uint64_t at = 64;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(EncodeRecord(MakeRecord(sizes[i], i % 3 == 1), &bytes));
    ASSERT_TRUE(WriteRecordAt(tex, bytes, at));
    offsets.push_back(at);
    at += bytes.size();
  }
  for (const RecordReading reading :
       {RecordReading::kView, RecordReading::kWindows, RecordReading::kAfresh}) {
    SCOPED_TRACE(static_cast<int>(reading));
    RecordReader reader(tex, reading);
    // Ascending, then back again, as candidates of two searches would come.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < offsets.size(); ++i) order.push_back(i);
    for (std::size_t i = offsets.size(); i-- > 0;) order.push_back(i);
    for (const std::size_t i : order) {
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

}  // namespace
}  // namespace storage
