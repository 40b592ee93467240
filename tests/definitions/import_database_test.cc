/*
 * Tests importing the records of another database file. The fixture writes a source database
 * through the storage layer. Each test runs the import, then checks the records now in the
 * fixture's database and the messages shown. Records arrive in record-number order with their
 * types, names and values, a damaged record is reported and skipped, several kinds of source are
 * refused, and a big-endian record file is read block by block until a header fails.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "definitions/import_engine.h"
#include "import_test_fixture.h"
#include "storage/record_blocks.h"

namespace definitions {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class ImportDatabaseTest : public definitions_testing::ImportTest {
 protected:
  // A second database holding the records given (type, name, then Title and Score texts);
  // returns its tex path and the offsets its records were written at.
  std::string MakeSource(const std::vector<std::vector<std::string>>& records,
                         std::vector<std::uint32_t>* offsets = nullptr) {
    // In each row the first two strings are type and name and the next two are the Title and Score
    // texts, so every row needs four entries.
    const std::string path = Dir.File("source.tex");
    storage::Database src;
    EXPECT_TRUE(storage::CreateDatabase(&src, path));
    for (const std::vector<std::string>& r : records) {
      storage::StoredRecord record;
      record.RecordType = r[0];
      record.RecordName = r[1];
      storage::StoredField title;
      title.TypeCode = FieldTypeCode("Title");
      title.DataType = DataTypeWord(DataTypeByName("Text"));
      title.Text = r[2];
      storage::StoredField score;
      score.TypeCode = FieldTypeCode("Score");
      score.DataType = DataTypeWord(DataTypeByName("Number"));
      score.Text = r[3];
      record.Fields = {title, score};
      // WriteNewRecord returns the offset where the record was stored, and a record number is then
      // allocated for that offset; this numbering sets the order the import follows.
      const std::uint32_t offset = storage::WriteNewRecord(&src, record);
      EXPECT_NE(storage::kNone, storage::AllocateRecordNumber(&src, offset));
      if (offsets != nullptr) offsets->push_back(offset);
    }
    EXPECT_TRUE(storage::CloseDatabase(&src));
    return path;
  }
};

TEST_F(ImportDatabaseTest, RecordsComeInNumberOrderWithTypesNamesAndValues) {
  const std::string path =
      MakeSource({{"Book", "dune", "Dune", "12.5"}, {"Person", "", "Herbert", "-3"}});
  for (bool with_offsets : {true, false}) {
    SCOPED_TRACE(with_offsets ? "offset file" : "walking the record file");
    // The second pass deletes the .rot file, so the import must find records by walking the record
    // file. Both passes import into the same database, which is why counts start from before.
    if (!with_offsets) std::filesystem::remove(Dir.File("source.rot"));
    const std::size_t before = Records().size();
    EXPECT_EQ(2, Import(ImportMethod::kDatabase, path));
    const std::vector<storage::StoredRecord> records = Records();
    ASSERT_EQ(before + 2, records.size());
    EXPECT_EQ("Book", records[before].RecordType);
    EXPECT_EQ("dune", records[before].RecordName);
    // The Number field comes back formatted with two decimals, 12.5 as 12.50, while -3 keeps no
    // decimals.
    EXPECT_EQ((std::vector<std::string>{"Title=Dune", "Score=12.50"}), Fields(records[before]));
    EXPECT_EQ((std::vector<std::string>{"Title=Herbert", "Score=-3"}), Fields(records[before + 1]));
  }
}

TEST_F(ImportDatabaseTest, ADamagedRecordIsReportedAndTheOthersCome) {
  std::vector<std::uint32_t> offsets;
  const std::string path = MakeSource(
      {{"Book", "", "One", ""}, {"Book", "", "Two", ""}, {"Book", "", "Three", ""}}, &offsets);
  std::string bytes = definitions_testing::DefinitionFilesTest::Read(path);
  // Flipping bits at the second record's offset damages only that record, so the first and third
  // can still be read.
  bytes[offsets[1]] ^= 0x55;  // the check word no longer matches the offset
  (void)Write("source.tex", bytes);
  for (bool with_offsets : {true, false}) {
    SCOPED_TRACE(with_offsets ? "offset file" : "walking the record file");
    if (!with_offsets) std::filesystem::remove(Dir.File("source.rot"));
    const std::size_t before = Records().size();
    EXPECT_EQ(2, Import(ImportMethod::kDatabase, path));
    const Rows rows = AllFields();
    ASSERT_EQ(before + 2, rows.size());
    EXPECT_EQ("Title=One", rows[before][0]);
    EXPECT_EQ("Title=Three", rows[before + 1][0]);
    // The damaged record brings up the corruption message, while the import still counts the two
    // good records.
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ("This database may be corrupt.", Shown().back());
  }
}

TEST_F(ImportDatabaseTest, RefusedSources) {
  struct Case {
    std::string Source;
    std::string Message;
  };
  const std::string text = Write("plain.txt", std::string(100, 'x'));
  const std::string older = Write(
      "older.dat", std::string("i") + std::string(11, '\0') + "f\x10" + std::string(60, '\0'));
  const Case cases[] = {
      {db_.Path, "You cannot import a database into itself!"},
      {text, "'" + text + "' is not an Orvalion database."},
      {older, "'" + older + "' is not an Orvalion database."},
      {Dir.File("absent.tex"), "Cannot open '" + Dir.File("absent.tex") + "'."},
  };
  // Each refusal imports 0 records, marks the import as failed and shows its own message. The
  // fixture's database is still empty after all four.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Source);
    EXPECT_EQ(0, Import(ImportMethod::kDatabase, c.Source));
    EXPECT_FALSE(Succeeded());
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(c.Message, Shown().back());
  }
  EXPECT_TRUE(Records().empty());
}

}  // namespace
}  // namespace definitions

namespace definitions {
namespace {

// Appends the low 16 bits of v, high byte first, as the big-endian blocks need.
void PutBe16(std::string* s, std::uint32_t v) {
  s->push_back(static_cast<char>((v >> 8) & 0xFF));
  s->push_back(static_cast<char>(v & 0xFF));
}

// One big-endian block holding a Title field, as the Macintosh generation wrote it.
std::string MacBlock(std::uint32_t offset, std::string_view text) {
  std::string block;
  // Only the low 16 bits of the file offset are written.
  PutBe16(&block, offset & 0xFFFF);
  // The length covers an 8-byte block header, a 6-byte field header and the text. The block header
  // is the offset, two length halves and a 16-bit 1; the field header is the type code, data type
  // and text length. So "Second" gives 8 + 6 + 6 = 20.
  const auto length = static_cast<std::uint32_t>(8 + 6 + text.size());
  PutBe16(&block, length >> 16);
  PutBe16(&block, length & 0xFFFF);
  PutBe16(&block, 1);
  PutBe16(&block, FieldTypeCode("Title"));
  PutBe16(&block, DataTypeWord(DataTypeByName("Text")));
  PutBe16(&block, static_cast<std::uint32_t>(text.size()));
  block += text;
  return block;
}

TEST_F(ImportDatabaseTest, MacintoshRecordFilesAreReadUntilABadHeader) {
  // The file starts with a 4-byte tag and 60 zero bytes, so the first block sits at offset 64.
  std::string file = "QRTX" + std::string(60, '\0');
  file += MacBlock(64, "Caf\x8E");
  // Each later block is given its own position in the file as its offset.
  file += MacBlock(static_cast<std::uint32_t>(file.size()), "Second");
  file += std::string("\0\0\0\0\0\x03\0\x01", 8);  // a block length below the minimum
  // The import stops at the bad header, so this block is never read and the corruption message is
  // shown, while the two good records still come in.
  file += MacBlock(static_cast<std::uint32_t>(file.size()), "Never");
  EXPECT_EQ(2, Import(ImportMethod::kDatabase, Write("old.qrt", file)));
  // The last byte of the first title differs between source and result, so the text's characters
  // are converted on the way in.
  EXPECT_EQ((Rows{{"Title=Caf\xE9"}, {"Title=Second"}}), AllFields());
  ASSERT_FALSE(Shown().empty());
  EXPECT_EQ("This database may be corrupt.", Shown().back());
}

}  // namespace
}  // namespace definitions
