// The hit-list overview reads only the first field and the record type of each hit: every line
// must be the one decoding the whole record gives, for first fields of every kind, records added
// after an overview was made, numbers without a record, and a few hits far apart in a large file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup/hit_overview.h"
#include "platform/file.h"
#include "storage/database_open.h"
#include "storage/database_seams.h"
#include "storage/offset_table.h"
#include "storage/record_buffer.h"
#include "storage/record_codec.h"
#include "storage/record_io.h"
#include "support/temp_dir.h"

namespace startup {
namespace {

constexpr std::uint16_t kText = 'T';
constexpr std::uint16_t kLine = 'L';
constexpr std::uint16_t kDate = 'D' | 0x0100;
constexpr std::uint16_t kNumber = 'N' | 0x0300;

// The line as decoding the whole record gives it.
std::string DecodedLine(const storage::Database& db, std::uint32_t number) {
  const std::uint32_t offset = storage::LookupRecordOffset(db, number);
  storage::RecordBuffer buffer;
  storage::StoredRecord record;
  if (offset == storage::kNone || !storage::ReadRecordAt(db.Tex, offset, &buffer) ||
      !storage::DecodeRecord(storage::RecordBytes(buffer), {}, &record)) {
    return std::to_string(number) + "\t\t";
  }
  std::string first;
  if (!record.Fields.empty()) {
    // Decoding gives a typed value as the text it shows.
    first = record.Fields.front().Text;
    first = first.substr(0, first.find_first_of("\r\n"));
  }
  return std::to_string(number) + "\t" + record.RecordType + "\t" + first;
}

TEST(HitOverview, EachLineIsWhatDecodingTheRecordGives) {
  testing_support::TempDir dir;
  storage::Database db;
  ASSERT_TRUE(storage::CreateDatabase(&db, dir.File("hits.tex")));
  std::uint64_t end = 0;
  ASSERT_TRUE(platform::FileSize(db.Tex, &end));
  std::uint32_t next = 1;
  const auto add = [&](std::vector<storage::StoredField> fields, std::string type) {
    storage::StoredRecord record;
    record.Fields = std::move(fields);
    record.RecordType = std::move(type);
    record.RecordName = "name";
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(storage::EncodeRecord(record, &bytes));
    ASSERT_TRUE(storage::WriteRecordAt(db.Tex, bytes, end));
    ASSERT_TRUE(storage::SetRecordOffset(&db, next++, static_cast<std::uint32_t>(end)));
    end += bytes.size();
  };
  const std::string body(3000, 'b');
  add({{0x1101, kLine, "Plain title", false}, {0x1102, kText, body, false}}, "Entry");
  add({{0x1101, kText, "First line\r\nsecond line", false}}, "Letter");
  add({{0x1101, kText, "Kept secret\r\nmore", true}, {0x1102, kText, "x", false}}, "Entry");
  add({{0x1104, kDate, "12/25/1999", false}, {0x1101, kLine, "after the date", false}}, "Dated");
  add({{0x1106, kNumber, "3.5", false}}, "Counted");
  add({{0x1101, kLine, "", false}, {0x1102, kText, "second field", false}}, "Entry");
  add({}, "Empty");
  add({{0x1101, kLine, "typed", false}}, std::string(40, 't'));
  db.Hits.Entries = {1, 2, 3, 4, 5, 6, 7, 8, 99};

  std::vector<std::string> expected;
  for (const std::uint32_t number : db.Hits.Entries) expected.push_back(DecodedLine(db, number));
  EXPECT_EQ("1\tEntry\tPlain title", expected[0]);
  EXPECT_EQ("3\tEntry\tKept secret", expected[2]);
  EXPECT_EQ("4\tDated\t12/25/1999", expected[3]);
  EXPECT_EQ("5\tCounted\t3.50", expected[4]);
  EXPECT_EQ(expected, HitListOverview(db));

  // A record added after the overview is seen by the next one.
  add({{0x1101, kLine, "Added later", false}}, "Entry");
  db.Hits.Entries.push_back(9);
  expected.push_back(DecodedLine(db, 9));
  EXPECT_EQ("9\tEntry\tAdded later", expected.back());
  EXPECT_EQ(expected, HitListOverview(db));

  // A few hits in a large file are read one by one instead of through a view: the same lines.
  constexpr std::uint64_t kGap = 2 << 20;
  ASSERT_TRUE(platform::SetFileSize(db.Tex, end + kGap));
  end += kGap;
  add({{0x1101, kText, "Far away\nsecond line", false}, {0x1102, kText, body, false}}, "Entry");
  db.Hits.Entries.push_back(10);
  expected.push_back(DecodedLine(db, 10));
  EXPECT_EQ("10\tEntry\tFar away", expected.back());
  EXPECT_EQ(expected, HitListOverview(db));
  for (std::size_t i = 0; i < db.Hits.Entries.size(); ++i) {
    std::string line = "unchanged";
    const bool found = OverviewLine(db, db.Hits.Entries[i], &line);
    EXPECT_EQ(db.Hits.Entries[i] != 99, found);
    if (found) {
      EXPECT_EQ(expected[i], line);
    }
  }
  ASSERT_TRUE(storage::CloseDatabase(&db));
}

}  // namespace
}  // namespace startup
