/*
 * Checks how characters get the values that decide word breaks and matching: the built-in western,
 * central European and legacy tables and the code pages mapped to them, legacy tables extended
 * with extra characters, and the table a database's format number picks. It also covers table text
 * read line by line, files read into a table, the choice between a file and the code page default,
 * and the fold table built from value sharing. A value of 255 marks a separator throughout.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

#include "search/char_values.h"

namespace search {
namespace {

namespace fs = std::filesystem;

// Selects a built-in table for a case so one array can mix cases for all three tables.
enum Which { kWestern, kCentral, kLegacy };

// The default branch serves kLegacy, the only other enumerator.
const values::CharValueTable& TableOf(Which which) {
  switch (which) {
    case kWestern:
      return WesternCharValueTable();
    case kCentral:
      return CentralEuropeanCharValueTable();
    default:
      return LegacyCharValueTable();
  }
}

// One character's expected value in one built-in table.
struct ValueCase {
  Which Table;
  unsigned char Char;
  int Value;
};

TEST(WordsCharValues, BuiltInTables) {
  const ValueCase cases[] = {
      {kWestern, '_', 0},    {kWestern, '0', 4},    {kWestern, 0xBD, 6},   // ½
      {kWestern, '1', 8},    {kWestern, 0xB9, 9},   {kWestern, '9', 19},   // ¹
      {kWestern, 'a', 21},   {kWestern, 0xAA, 21},  {kWestern, 0xE4, 21},  // ª ä
      {kWestern, 0xC5, 22},  {kWestern, 0xE6, 23},  {kWestern, 0xE7, 25},  // Å æ ç
      {kWestern, 0xF0, 27},  {kWestern, 0xE9, 28},  {kWestern, 0x83, 29},  // ð é ƒ
      {kWestern, 0xF8, 39},  {kWestern, 0x9C, 40},  {kWestern, 0x8A, 44},  // ø œ Š
      {kWestern, 0xDF, 45},  {kWestern, 0xFE, 47},  {kWestern, 0xFC, 48},  // ß þ ü
      {kWestern, 0x9F, 52},  {kWestern, 'z', 53},   {kWestern, ' ', 255},  // Ÿ
      {kWestern, '\'', 255}, {kWestern, '-', 255},  {kWestern, 0x11, 255},
      {kWestern, 0xD7, 255}, {kWestern, 0xA9, 255},  // × ©
      {kCentral, '_', 0},    {kCentral, '0', 4},    {kCentral, '1', 8},
      {kCentral, '2', 9},    {kCentral, '9', 16},   {kCentral, 'A', 20},
      {kCentral, 'z', 45},   {kCentral, 0xB9, 20},  {kCentral, 0xE8, 22},  // ą č
      {kCentral, 0xB3, 31},  {kCentral, 0xF5, 34},  {kCentral, 0xDF, 38},  // ł ő ß
      {kCentral, 0xFE, 39},  {kCentral, 0xF9, 40},  {kCentral, 0xBF, 45},  // ţ ů ż
      {kCentral, 0xBC, 31},  {kCentral, 0xD7, 255},                        // Ľ ×
      {kLegacy, '0', 0},     {kLegacy, '9', 9},     {kLegacy, 'A', 10},
      {kLegacy, 'b', 12},    {kLegacy, 'U', 50},    {kLegacy, 'v', 51},
      {kLegacy, 'Z', 55},    {kLegacy, '_', 56},    {kLegacy, 0xC5, 10},  // Å
      {kLegacy, 0xE6, 10},   {kLegacy, 0xD0, 16},   {kLegacy, 0x8C, 38},  // æ Ð Œ
      {kLegacy, 0xF8, 38},   {kLegacy, 0xDF, 46},   {kLegacy, 0xFE, 48},  // ø ß þ
      {kLegacy, 0xFF, 54},   {kLegacy, 0xB9, 255},                        // ÿ ¹
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Table << " " << static_cast<int>(c.Char));
    EXPECT_EQ(c.Value, TableOf(c.Table).Values[c.Char]);
  }
  // Addresses are compared, so each code page must yield the very table object the named accessor
  // returns; 1250 maps to the central European table and both 1252 and 1256 to the western one.
  EXPECT_EQ(&CentralEuropeanCharValueTable(), &DefaultCharValueTable(1250));
  EXPECT_EQ(&WesternCharValueTable(), &DefaultCharValueTable(1252));
  EXPECT_EQ(&WesternCharValueTable(), &DefaultCharValueTable(1256));
}

// Extra characters take values 57, 58 and on in order, at most seven of them (57 to 63);
// characters of 32 and below are skipped, and 'A' keeps its 10 whatever the extras are.
TEST(WordsCharValues, LegacyExtraCharactersTakeValuesFrom57AndAtMostSeven) {
  struct Case {
    std::string Extra;
    std::string Honoured;  // in order: values 57, 58, ...
    std::string Ignored;
  };
  const Case cases[] = {
      {"&", "&", ""},
      {"& +", "&+", " "},                  // characters of 32 and below take no value
      {std::string("&\0+", 3), "&", "+"},  // the field ends at its first zero byte
      {"!#$%&*+@", "!#$%&*+", "@"},        // the eighth character finds no value left
      {"!#$%&*+@=", "!#$%&*+", "@="},      // the header field holds only eight bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Extra);
    const values::CharValueTable table = LegacyCharValueTableWith(c.Extra);
    for (std::size_t i = 0; i < c.Honoured.size(); ++i) {
      EXPECT_EQ(57 + i, table.Values[static_cast<unsigned char>(c.Honoured[i])]);
    }
    for (const char ch : c.Ignored) {
      EXPECT_EQ(255, table.Values[static_cast<unsigned char>(ch)]);
    }
    EXPECT_EQ(10, table.Values['A']);
  }
}

// Format 9501 with a full 256-byte stored table uses it; an empty or 100-byte stored table yields
// the fallback; format 9406 builds a legacy table from the extras and ignores the stored bytes, so
// 'a' is 10 rather than 7.
TEST(WordsCharValues, DatabaseTableByFormat) {
  std::array<std::uint8_t, 256> stored;
  stored.fill(7);
  const values::CharValueTable& fallback = CentralEuropeanCharValueTable();
  EXPECT_EQ(stored, DatabaseCharValueTable(9501, "", stored, fallback).Values);
  EXPECT_EQ(fallback.Values, DatabaseCharValueTable(9901, "", {}, fallback).Values)
      << "an unreadable stored table leaves the settings' table";
  EXPECT_EQ(fallback.Values,
            DatabaseCharValueTable(9501, "", std::span(stored).first(100), fallback).Values);
  const values::CharValueTable legacy = DatabaseCharValueTable(9406, "&", stored, fallback);
  EXPECT_EQ(57, legacy.Values['&']);
  EXPECT_EQ(10, legacy.Values['a']);
}

// Each line is a number followed by the characters that take it; numbers are clamped to 63, any
// negative one gives 255, and a CR, LF, CRLF or LFCR ends a line.
TEST(WordsCharValues, TableFileLines) {
  struct Case {
    std::string_view Text;
    unsigned char Char;
    int Value;
  };
  const Case cases[] = {
      {"21 Aa\xE0", 0xE0, 21},
      {"  7\tx y", 'y', 7},  // blanks before the number and between characters
      {"21Aa", 'a', 21},     // characters may follow the number directly
      {"64 q", 'q', 63},     // above 63 becomes 63
      {"99999999999999999999 q", 'q', 63},
      {"-1 q", 'q', 255},  // a negative number makes separators
      {"-2 q", 'q', 255},  // not 254: values above 63 would break the index
      {"-300 q", 'q', 255},
      {"; 5 q", 'q', 255},  // comments
      {"# 5 q", 'q', 255},
      {"q 5", 'q', 255},  // not beginning with a number: passed over
      {"- 5 q", 'q', 255},
      {"5 q\r\n6 q", 'q', 6},  // a later line wins
      {"5 q\n\r6 r", 'r', 6},
      {"5 q\r6 r", 'r', 6},
      {"", 'a', 255},  // everything else is a separator
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(c.Value, ParseCharValueTableText(c.Text).Values[c.Char]);
  }
}

// Each test gets a directory named from the run's random seed and its own name, removed in
// TearDown, so tests do not read each other's files.
class WordsCharValueFile : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("words_cvt_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Binary mode keeps "\r\n" and high bytes in the file exactly as given.
  std::string Write(std::string_view name, std::string_view bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  fs::path dir_;
};

// Reading replaces the whole table: 'b', a letter in the western table, becomes a separator
// because the file does not name it.
TEST_F(WordsCharValueFile, ReadsAFileFromAllSeparators) {
  const std::string path =
      Write("t.cvt", "; my table\r\n4 0\r\n21 Aa\r\n22 \xC3\xA9\r\n");  // é in UTF-8
  values::CharValueTable table = WesternCharValueTable();
  ASSERT_TRUE(ReadCharValueTableFile(path, &table));
  EXPECT_EQ(4, table.Values['0']);
  EXPECT_EQ(21, table.Values['a']);
  EXPECT_EQ(22, table.Values[0xE9]) << "UTF-8 text is read as code page bytes";
  EXPECT_EQ(255, table.Values['b']) << "characters the file does not name are separators";
  EXPECT_EQ(255, table.Values[0xC3]);
}

// A missing file returns false and leaves the table as it was; ChooseCharValueTable then keeps the
// code page default, as it does for an empty path, while a readable file supplies the whole table,
// so 'a' ends as 255.
TEST_F(WordsCharValueFile, MissingFileLeavesTheTableAndChooseKeepsTheDefault) {
  values::CharValueTable table = LegacyCharValueTable();
  EXPECT_FALSE(ReadCharValueTableFile((dir_ / "absent.cvt").string(), &table));
  EXPECT_EQ(LegacyCharValueTable().Values, table.Values);

  EXPECT_EQ(CentralEuropeanCharValueTable().Values,
            ChooseCharValueTable(1250, (dir_ / "absent.cvt").string()).Values);
  EXPECT_EQ(WesternCharValueTable().Values, ChooseCharValueTable(1252, "").Values);
  const std::string path = Write("one.cvt", "30 k");
  const values::CharValueTable chosen = ChooseCharValueTable(1252, path);
  EXPECT_EQ(30, chosen.Values['k']);
  EXPECT_EQ(255, chosen.Values['a']);
}

// Characters sharing a value fold to one of them; with "8 1!\xB9", '1', '!' and 0xB9 all fold to
// 0xB9, the highest code, and with "9 Qz" 'Q' folds to 'z'; separators, whose value is 255, map to
// themselves.
TEST(WordsCharValues, FoldTableMapsToTheFirstLetterElseTheHighestCode) {
  const FoldTable fold = BuildFoldTable(WesternCharValueTable());
  struct Case {
    unsigned char From;
    unsigned char To;
  };
  const Case cases[] = {
      {'A', 'a'},   {0xC9, 'e'},  {'e', 'e'},  // É
      {0xE5, 0xE5}, {0xC5, 0xE5},              // Å å: no plain letter shares their value
      {0xDF, 0xDF},                            // ß
      {'1', '1'},   {0xB9, 0xB9},              // 1 and ¹ weigh differently
      {'0', '0'},   {'_', '_'},   {' ', ' '},
      {'-', '-'},   {0x11, 0x11},  // separators map to themselves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.From));
    EXPECT_EQ(c.To, fold.Chars[c.From]);
  }
  const FoldTable custom = BuildFoldTable(ParseCharValueTableText("8 1!\xB9\n9 Qz"));
  EXPECT_EQ(0xB9, custom.Chars['!']);
  EXPECT_EQ(0xB9, custom.Chars['1']);
  EXPECT_EQ('z', custom.Chars['Q']);
}

}  // namespace
}  // namespace search
