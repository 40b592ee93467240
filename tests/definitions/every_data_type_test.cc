// A stored record with one field of each data type: typed values are kept as keys and come back
// as their display texts; every other type keeps its text as typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definitions/data_type.h"
#include "storage/record_codec.h"
#include "values/intl_settings.h"

namespace {

struct TypeCase {
  std::string_view Type;
  std::string_view Typed;
  std::string_view Shown;
  bool StoredAsKey;
};

constexpr TypeCase kTypeCases[] = {
    {"Calculated", "Total * 2", "Total * 2", false},  // the formula is what is stored
    {"Currency", "$1,234.5", "$1234.50", true},
    {"Date", "3/1/2000", "3/1/2000", true},
    {"Graphic", "picture.bmp", "picture.bmp", false},
    {"Integer", "-42", "-42", true},
    {"Line of text", "a line", "a line", false},
    {"Name", "Smith, John", "Smith, John", false},
    {"Notepad", "note\r\npad", "note\r\npad", false},
    {"Number", "1,234.5", "1234.50", true},
    {"Text", "Text here", "Text here", false},
    {"Time", "12:30", "0:30PM", true},  // noon on the 12-hour clock of the default settings
    {"Wrapped text", "wrapped text", "wrapped text", false},
};

TEST(EveryDataType, ReadsBackAsItsDisplayText) {
  values::Intl() = values::IntlSettings{};
  storage::StoredRecord record;
  std::uint16_t code = 0x300;
  for (const TypeCase& c : kTypeCases) {
    const definitions::DataType type = definitions::DataTypeByName(c.Type);
    ASSERT_EQ(c.Type, type.Name);
    record.Fields.push_back({code++, definitions::DataTypeWord(type), std::string(c.Typed), false});
  }
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(storage::EncodeRecord(record, &bytes));
  const std::string stored(bytes.begin(), bytes.end());
  storage::StoredRecord back;
  ASSERT_TRUE(storage::DecodeRecord(bytes, {}, &back));
  ASSERT_EQ(std::size(kTypeCases), back.Fields.size());
  for (std::size_t i = 0; i < std::size(kTypeCases); ++i) {
    const TypeCase& c = kTypeCases[i];
    SCOPED_TRACE(c.Type);
    EXPECT_EQ(c.Shown, back.Fields[i].Text);
    EXPECT_EQ(record.Fields[i].DataType, back.Fields[i].DataType);
    // A value's typed text never reaches the file; a text is stored as typed.
    EXPECT_EQ(!c.StoredAsKey, stored.find(c.Typed) != std::string::npos);
  }
}

}  // namespace
