#include "storage/record_codec.h"

#include <cstring>
#include <string>

#include "storage/byte_order.h"
#include "storage/record_format.h"
#include "storage_test_support.h"

namespace storage {
namespace {

constexpr std::uint16_t kText = 'T';                 // text kind
constexpr std::uint16_t kCalculated = '=' | 0x0100;  // calculated with a date result
constexpr std::uint16_t kDate = 'D' | 0x0100;        // value kind 1

std::string AsString(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

StoredRecord RoundTrip(const StoredRecord& record, std::vector<std::uint8_t>* bytes) {
  EXPECT_TRUE(EncodeRecord(record, bytes));
  StoredRecord back;
  EXPECT_TRUE(DecodeRecord(*bytes, DecodeOptions{}, &back));
  return back;
}

void ExpectSame(const StoredRecord& a, const StoredRecord& b) {
  ASSERT_EQ(a.Fields.size(), b.Fields.size());
  for (std::size_t i = 0; i < a.Fields.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a.Fields[i].TypeCode, b.Fields[i].TypeCode);
    EXPECT_EQ(a.Fields[i].DataType, b.Fields[i].DataType);
    EXPECT_EQ(a.Fields[i].Text, b.Fields[i].Text);
    EXPECT_EQ(a.Fields[i].Encrypted && !a.Fields[i].Text.empty(), b.Fields[i].Encrypted);
  }
  EXPECT_EQ(a.RecordType, b.RecordType);
  EXPECT_EQ(a.RecordName, b.RecordName);
  EXPECT_EQ(a.Parents, b.Parents);
  EXPECT_EQ(a.Children, b.Children);
}

TEST(RecordCodec, SmallestRecordIsFourteenBytes) {
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(EncodeRecord(StoredRecord{}, &bytes));
  const std::uint8_t expected[] = {0, 0, 14, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(sizeof expected, bytes.size());
  EXPECT_EQ(0, std::memcmp(expected, bytes.data(), bytes.size()));
}

TEST(RecordCodec, EntryBytes) {
  StoredRecord r;
  r.Fields = {{0x1234, kText, "Hi", false}, {0x0101, kText, "", false}};
  r.RecordType = "Note";
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(EncodeRecord(r, &bytes));
  const std::string expected =
      std::string("\0\0\x21\0\0\0\3\0", 8) + std::string("\x34\x12T\0\2\0Hi", 8) +
      std::string("\x01\x01T\0\0\0", 6) + std::string("\0\0\0\0\5\0Note\0", 11);
  EXPECT_EQ(expected, AsString(bytes));
}

struct TrailerCase {
  const char* Name;
  std::string Type, Name2, Parents, Children;
  std::string Data;  // the trailer's data as stored
};

TEST(RecordCodec, TrailerStringsKeepTheirPlaces) {
  const TrailerCase cases[] = {
      {"all", "Person", "ann", "bob", "cy", std::string("Person\0ann\0bob\0cy\0", 18)},
      {"lone zero", "Person", "ann", "", "cy", std::string("Person\0ann\0\0cy\0", 15)},
      {"type only", "Person", "", "", "", std::string("Person\0", 7)},
      {"none", "", "", "", "", ""},
      // Without a name, the parents would otherwise read back as the name.
      {"no name", "Person", "", "bob", "", std::string("Person\0\0bob\0", 12)},
  };
  for (const TrailerCase& c : cases) {
    SCOPED_TRACE(c.Name);
    StoredRecord r;
    r.RecordType = c.Type;
    r.RecordName = c.Name2;
    r.Parents = c.Parents;
    r.Children = c.Children;
    std::vector<std::uint8_t> bytes;
    const StoredRecord back = RoundTrip(r, &bytes);
    ExpectSame(r, back);
    ASSERT_EQ(14 + c.Data.size(), bytes.size());
    EXPECT_EQ(c.Data.size(), Load16(&bytes[12]));  // the length counts the lone zero byte
    EXPECT_EQ(c.Data, AsString(bytes).substr(14));
  }
}

TEST(RecordCodec, OneHundredSixtyFieldsAndNoMore) {
  StoredRecord r;
  for (std::uint16_t i = 0; i < kMaxFields; ++i) {
    r.Fields.push_back({static_cast<std::uint16_t>(0x100 + i), kText,
                        i % 3 == 0 ? std::string() : "field " + std::to_string(i), i % 7 == 0});
  }
  r.RecordType = "Wide";
  std::vector<std::uint8_t> bytes;
  ExpectSame(r, RoundTrip(r, &bytes));
  EXPECT_EQ(161, Load16(&bytes[6]));
  r.Fields.push_back({0x999, kText, "one too many", false});
  std::vector<std::uint8_t> untouched = {1, 2, 3};
  EXPECT_FALSE(EncodeRecord(r, &untouched));
  EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 3}), untouched);
  r.Fields.pop_back();
  r.Fields[1].Text.assign(65536, 'x');  // a length the entry header cannot hold
  EXPECT_FALSE(EncodeRecord(r, &untouched));
}

TEST(RecordCodec, EncryptedFieldsAreScrambled) {
  StoredRecord r;
  r.Fields = {{0x0200, kText, "my secret text", true}, {0x0201, kText, "", true}};
  std::vector<std::uint8_t> bytes;
  const StoredRecord back = RoundTrip(r, &bytes);
  ExpectSame(r, back);
  EXPECT_EQ(AsString(bytes).find("secret"), std::string::npos);
  EXPECT_EQ(kText | kScrambledBit, Load16(&bytes[10]));
  EXPECT_EQ(kText, Load16(&bytes[8 + 6 + 14 + 2]));  // an empty field is not marked
}

TEST(RecordCodec, ScrambleIsItsOwnInverse) {
  for (std::size_t n : {1u, 2u, 75u, 300u, 70000u}) {
    SCOPED_TRACE(n);
    std::vector<std::uint8_t> data(n);
    for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(i * 13);
    const std::vector<std::uint8_t> original = data;
    ScrambleField(data);
    EXPECT_NE(original, data);
    ScrambleField(data);
    EXPECT_EQ(original, data);
  }
  // The first byte of a one-byte field: x = (9649 * 1 + 225944) % 541893 = 235593, k = 1.
  std::vector<std::uint8_t> one = {0};
  ScrambleField(one);
  EXPECT_EQ(((1 + 75) & 0xFF) ^ ((235593 >> 8) & 0xFF), one[0]);
}

TEST(RecordCodec, ValueFieldsSkipLeadingBlanksAndCalculatedKeepFormula) {
  StoredRecord r;
  r.Fields = {{0x300, kDate, "  1/2/2020", false},
              {0x301, kDate, "   ", false},
              {0x302, kCalculated, " Today()", false},
              {0x303, kDate, "not a date", false}};
  std::vector<std::uint8_t> bytes;
  const StoredRecord back = RoundTrip(r, &bytes);
  ASSERT_EQ(4u, back.Fields.size());
  EXPECT_EQ(6u, Load16(&bytes[8 + 4]));          // a date is stored as its six-byte key
  EXPECT_EQ("1/2/2020", back.Fields[0].Text);
  EXPECT_EQ(0u, Load16(&bytes[8 + 6 + 6 + 4]));  // blanks alone give an empty entry
  EXPECT_EQ("", back.Fields[1].Text);
  EXPECT_EQ(" Today()", back.Fields[2].Text);  // a formula is text whatever the result kind
  EXPECT_EQ("", back.Fields[3].Text);          // a text that is no date: an empty entry
}

// Only dates, times, numbers, currency and integers are keys: a damaged data type word that
// claims another kind keeps its bytes as text instead of losing them to a key decoder.
TEST(RecordCodec, UnknownValueKindsKeepTheirBytes) {
  StoredRecord r;
  r.Fields = {{0x300, 0x6600, "!", false}, {0x301, 0x0F54, "x", false}};
  std::vector<std::uint8_t> bytes;
  const StoredRecord back = RoundTrip(r, &bytes);
  ASSERT_EQ(2u, back.Fields.size());
  EXPECT_EQ("!", back.Fields[0].Text);
  EXPECT_EQ("x", back.Fields[1].Text);
}

TEST(RecordFormat, ValidityLimits) {
  struct Case {
    const char* Name;
    RecordHeader Header;
    std::uint64_t Offset;
    bool Valid;
  };
  const Case cases[] = {
      {"smallest", {0x1000, 9, 1}, 0x1000, true},
      {"length 8", {0x1000, 8, 1}, 0x1000, false},
      {"free block", {0x1000, 14 | kFreeBlockBit, 1}, 0x1000, true},
      {"check word", {0x1001, 14, 1}, 0x1000, false},
      {"check is low 16 bits", {0x2345, 14, 1}, 0x12345, true},
      {"longest", {0x40, 0x9FFFFF, 161}, 0x40, true},
      {"too long", {0x40, 0xA00000, 1}, 0x40, false},
      {"no entries", {0x40, 14, 0}, 0x40, false},
      {"162 entries", {0x40, 5000, 162}, 0x40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Valid, IsValidRecordHeader(c.Header, c.Offset));
  }
}

using RecordDecode = storage_test::StorageTest;

TEST_F(RecordDecode, DamagedEntriesEndTheWalk) {
  StoredRecord r;
  r.Fields = {{0x100, kText, "first", false}, {0x101, kText, "second", false}};
  r.RecordType = "T";
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(EncodeRecord(r, &bytes));
  // The second entry claims more data than the block holds.
  std::vector<std::uint8_t> damaged = bytes;
  Store16(&damaged[8 + 6 + 5 + 4], 0xFFFF);
  StoredRecord back;
  ASSERT_TRUE(DecodeRecord(damaged, DecodeOptions{}, &back));
  ASSERT_EQ(1u, back.Fields.size());
  EXPECT_EQ("first", back.Fields[0].Text);
  EXPECT_TRUE(Logged(85));
  // A block cut short of its stated length is read only as far as it goes.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    StoredRecord partial;
    const bool ok =
        DecodeRecord(std::span<const std::uint8_t>(bytes.data(), cut), DecodeOptions{}, &partial);
    EXPECT_EQ(cut >= kRecordHeaderSize, ok);
  }
}

TEST(RecordCodec, MacintoshRecordsAreSwappedAndMapped) {
  // Big-endian headers; a text field with Macintosh Roman bytes; a graphic field.
  std::string block;
  auto be16 = [&](std::uint16_t v) {
    block.push_back(static_cast<char>(v >> 8));
    block.push_back(static_cast<char>(v));
  };
  be16(0);
  be16(0);
  be16(0);  // length, patched below
  be16(3);
  be16(0x0100);
  be16('T');
  be16(5);
  block += "\x8A\xDB\xDE\xF6\xF0";  // a-umlaut, currency, fi, circumflex, Apple logo
  be16(0x0101);
  be16('G');
  be16(2);
  block += "xy";
  be16(0);
  be16(0);
  be16(4);
  block += std::string("Mac\0", 4);
  block[4] = static_cast<char>(block.size() >> 8);
  block[5] = static_cast<char>(block.size());
  StoredRecord back;
  DecodeOptions mac;
  mac.Macintosh = true;
  ASSERT_TRUE(DecodeRecord(std::span<const std::uint8_t>(
                               reinterpret_cast<const std::uint8_t*>(block.data()), block.size()),
                           mac, &back));
  ASSERT_EQ(1u, back.Fields.size());  // the graphic field is skipped
  EXPECT_EQ(0x0100, back.Fields[0].TypeCode);
  EXPECT_EQ(
      "\xE4\xA4"
      "f^\x95",
      back.Fields[0].Text);
  EXPECT_EQ("Mac", back.RecordType);
}

}  // namespace
}  // namespace storage
