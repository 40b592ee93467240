/*
 * Tests screen layout files. A file holds ":Type" headings, each followed by tab-indented item
 * lines whose kind (label, field, button, frame, rectangle or picture) comes from the item text's
 * form, followed by four numbers and keywords. Reading a file in the written form and writing it
 * back must give the same bytes. A broken item is reported once through the shown messages, while
 * items read before it are kept and the layout is marked Damaged. Default layouts built from
 * definitions, and grid snapping, are checked against figures worked out by hand.
 */
#include "definitions/layout_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "definitions/definition_file.h"
#include "definitions_fixture.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "support/temp_dir.h"

namespace definitions {
namespace {

using definitions_testing::DefinitionsTest;

// Any read failure is recorded by EXPECT, and an empty string comes back so that the caller's
// comparison still runs.
std::string ReadBytes(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(platform::ReadWholeFile(path, &bytes));
  return bytes;
}

// Files in the written form, as UTF-8 on disk: each must come back byte for byte.
struct RoundTripCase {
  std::string_view Name;
  std::string_view Bytes;
};
// Each case is written raw, then read, written to a second file and compared byte for byte. That
// includes a type heading that appears twice, which must stay as two entries.
constexpr RoundTripCase kRoundTrips[] = {
    {"empty", ""},
    {"one type, no items", ":Letter\r\n"},
    {"every kind",
     ":Letter\r\n"
     "\t\"To:\"\t8 8 96 16\r\n"
     "\t{Address}\t112 8 520 16 Border\r\n"
     "\t{Author[2]}\t112 40 520 16 AutoSize Border\r\n"
     "\t\x11"
     "Find(cat)\x10\t8 72 80 24\r\n"
     "\t\xE2\x82\xAC\t0 0 640 480\r\n"          // the hollow frame, 0x80 in the code page
     "\t\xC2\x81\t-4 -4 10 10 Color=255\r\n"},  // the filled rectangle, 0x81
    {"fonts and alignment",
     ":Memo\r\n"
     "\t\"Centred\"\t8 8 96 16 Bold Center Centre Font=\"Times New Roman\" Italic Points=12\r\n"
     "\t\"Right\"\t8 40 96 16 Color=16711680 Font=\"Arial\" Points=9 Right StrikeOut "
     "Underline\r\n"
     "\t\"C:\\\\x\\t\"\t8 72 96 16\r\n"},  // escapes kept as written
    {"a type named twice",
     ":Letter\r\n\t\"a\"\t1 2 3 4\r\n:Memo\r\n:Letter\r\n\t\"b\"\t5 6 7 8\r\n"},
};

// Besides the byte match, no case may show any message or leave the layout Damaged.
TEST_F(DefinitionsTest, LayoutFilesRoundTripByteForByte) {
  testing_support::TempDir dir;
  for (const RoundTripCase& c : kRoundTrips) {
    SCOPED_TRACE(c.Name);
    const std::string in = dir.File("in.lay");
    const std::string out = dir.File("out.lay");
    ASSERT_TRUE(platform::WriteWholeFile(in, c.Bytes));
    Layout layout;
    ASSERT_TRUE(ReadLayoutFile(in, &layout));
    EXPECT_FALSE(layout.Damaged);
    ASSERT_TRUE(WriteLayoutFile(out, layout));
    EXPECT_EQ(std::string(c.Bytes), ReadBytes(out));
  }
  EXPECT_TRUE(Shown().empty());
}

// The "every kind" bytes are decoded with code page 1252 and parsed. A field without an index has
// occurrence 1, "[2]" gives 2, and frame keywords combine as flags.
TEST_F(DefinitionsTest, LayoutItemsReadAsTheirKinds) {
  Layout layout;
  ASSERT_TRUE(ParseLayoutText(platform::DecodeTextFileBytes(kRoundTrips[2].Bytes, 1252), "",
                              &layout, nullptr));
  ASSERT_EQ(1u, layout.Types.size());
  const std::vector<LayoutItem>& items = layout.Types[0].Items;
  ASSERT_EQ(6u, items.size());
  EXPECT_EQ(kItemLabel, items[0].Kind);
  EXPECT_EQ("To:", items[0].Text);
  EXPECT_EQ(kItemField, items[1].Kind);
  EXPECT_EQ(FieldTypeCode("Address"), items[1].FieldCode);
  EXPECT_EQ(1, items[1].Occurrence);
  EXPECT_EQ(kItemBorder, items[1].Frame);
  EXPECT_EQ(2, items[2].Occurrence);
  EXPECT_EQ(kItemBorder | kItemAutoSize, items[2].Frame);
  EXPECT_EQ(kItemButton, items[3].Kind);
  EXPECT_EQ(kItemFrame, items[4].Kind);  // kept as the code-page byte
  EXPECT_EQ(kItemRectangle, items[5].Kind);
  // Negative coordinates and the Color value are kept as written.
  EXPECT_EQ(-4, items[5].X);
  EXPECT_EQ(255u, items[5].Color);
}

// The last alignment keyword wins ("Right Left" gives left), lower-case spellings are accepted,
// unknown keywords are skipped without failing, and commas may separate the parts. A negative
// Points value is in pixels: 16 * 72 / 96 = 12 points.
TEST_F(DefinitionsTest, LayoutKeywordsAndTextForms) {
  struct Case {
    std::string_view Line;
    std::uint16_t Kind;
    std::string_view Text;
    std::uint32_t Align;
    std::uint8_t FontFlags;
    std::int32_t Points;
    std::string_view Font;
  };
  const Case cases[] = {
      {"\"a\" 1 2 3 4 centre", kItemLabel, "a", kAlignCentre, 0, 0, ""},
      {"\"a\" 1 2 3 4 Right Left", kItemLabel, "a", kAlignLeft, 0, 0, ""},
      {"\"say \"1 2 3 4", kItemLabel, "say ", kAlignLeft, 0, 0, ""},  // up to the next mark
      {"\"a\",1,2,3,4,Bold,Font=\"Times New Roman\",Points=-16", kItemLabel, "a", kAlignLeft,
       kItemBold, 12, "Times New Roman"},  // 16 pixels are 12 points
      {"\"a\" 1 2 3 4 Italic Frobnicate Bold", kItemLabel, "a", kAlignLeft, kItemItalic, 0, ""},
      {"plain 1 2 3 4 underline strikeout", kItemLabel, "plain", kAlignLeft,
       kItemUnderline | kItemStrikeOut, 0, ""},
      {"  {Title} 1 2 3 4 Points=10", kItemField, "{Title}", kAlignLeft, 0, 10, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    LayoutItem item;
    ASSERT_TRUE(ParseLayoutItem(c.Line, "", &item));
    EXPECT_EQ(c.Kind, item.Kind);
    EXPECT_EQ(c.Text, item.Text);
    EXPECT_EQ(c.Align, item.Align);
    EXPECT_EQ(c.FontFlags, item.FontFlags);
    EXPECT_EQ(c.Points, item.Points);
    EXPECT_EQ(c.Font, item.Font);
  }
  // What follows the closing mark must be the numbers: the rest of a quoted word is not.
  LayoutItem quoted;
  // Here "hi\"" follows the closing mark where the numbers should be, so parsing fails.
  EXPECT_FALSE(ParseLayoutItem("\"say \"hi\" 1 2 3 4", "", &quoted));
  // A centred label is written with both spellings and reads back centred.
  LayoutItem centred;
  ASSERT_TRUE(ParseLayoutItem("\"a\" 1 2 3 4 Center", "", &centred));
  const std::string line = FormatLayoutItem(centred);
  EXPECT_EQ("\t\"a\"\t1 2 3 4 Center Centre\r\n", line);
  LayoutItem again;
  ASSERT_TRUE(ParseLayoutItem(line, "", &again));
  EXPECT_EQ(kAlignCentre, again.Align);
}

// A bare word is looked up as a file in the directory passed in. If the file exists the item is a
// picture, written without marks; otherwise it is a label, written quoted.
TEST_F(DefinitionsTest, BareWordIsAPictureOnlyWhenTheFileExists) {
  testing_support::TempDir dir;
  ASSERT_TRUE(platform::WriteWholeFile(dir.File("logo.png"), "png"));
  LayoutItem item;
  ASSERT_TRUE(ParseLayoutItem("logo.png 1 2 3 4", dir.Path.string(), &item));
  EXPECT_EQ(kItemPicture, item.Kind);
  EXPECT_EQ("\tlogo.png\t1 2 3 4\r\n", FormatLayoutItem(item));
  ASSERT_TRUE(ParseLayoutItem("other.png 1 2 3 4", dir.Path.string(), &item));
  EXPECT_EQ(kItemLabel, item.Kind);
  EXPECT_EQ("\t\"other.png\"\t1 2 3 4\r\n", FormatLayoutItem(item));
}

TEST_F(DefinitionsTest, BadLayoutFilesAreReportedAndNothingIsLost) {
  testing_support::TempDir dir;
  const std::string path = dir.File("bad.lay");
  struct Case {
    std::string_view Bytes;
    bool Opens;
    std::string_view Message;
    std::size_t Items;
  };
  const std::string not_layout = "'" + path + "' is not a legal screen layout file.";
  const std::string line3 = "Problem with '" + path + ", line 3'.";
  const Case cases[] = {
      {"\t\"a\"\t1 2 3 4\r\n", false, not_layout, 0},
      {"; comment\r\nLetter\r\n", false, not_layout, 0},
      {":Letter\r\n\t\"a\"\t1 2 3 4\r\n\t\"b\"\t1 2\r\n", true, line3, 1},  // too few numbers
      {":Letter\r\n\t\"a\"\t1 2 3 4\r\n\t\"cut off", true, line3, 1},
      {":Letter\r\n\t\"a\"\t1 2 3 4\r\n\t\x11Run(x)\t1 2 3 4\r\n", true, line3, 1},
      {":Letter\r\n\t\"a\"\t1 2 3 4\r\n\t\"b\"\t1 2 x 4\r\n", true, line3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Bytes);
    // The shown list is cleared for each case, so that exactly one message can be counted.
    definitions_testing::ShownTexts().clear();
    ASSERT_TRUE(platform::WriteWholeFile(path, c.Bytes));
    Layout layout;
    layout.Path = "unchanged";
    EXPECT_EQ(c.Opens, ReadLayoutFile(path, &layout));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(c.Message, Shown()[0]);
    if (c.Opens) {
      EXPECT_TRUE(layout.Damaged);
      EXPECT_EQ(c.Items, layout.Types[0].Items.size());
    } else {
      EXPECT_EQ("unchanged", layout.Path);
    }
  }
  definitions_testing::ShownTexts().clear();
  Layout layout;
  EXPECT_FALSE(ReadLayoutFile(dir.File("missing.lay"), &layout));
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ("Cannot open '" + dir.File("missing.lay") + "'.", Shown()[0]);
}

// A record type with a repeated field type, a multi-line field and a Hidden field, worked out
// by hand: grid 8, labels 96 wide, a window 640 wide at 96 pixels per inch, 10-point fonts.
// A line of text is 10 * 96 / 72 + 3 = 16 pixels high, a text field 3 * 13 + 3 = 42; each row
// starts 16 pixels below the last one, on the grid (104 + 42 + 16 = 162 snaps to 160).
constexpr std::string_view kBookDefinitions =
    "[records]\n"
    "Book Title Author Author Notes Secret\n"
    "\n"
    "[fields]\n"
    "Title Type=\"Line of text\"\n"
    "Author Type=\"Line of text\"\n"
    "Notes Type=\"Text\"\n"
    "Secret Hidden Type=\"Line of text\"\n"
    "Text\n";
// Secret is Hidden, so it gets no items. Author gets a label and a field twice, the second as
// "[2]", and Notes is 42 high at row 104.
constexpr std::string_view kBookLayout =
    ":Book\r\n"
    "\t\"Title\"\t8 8 96 16\r\n"
    "\t{Title}\t112 8 520 16 Border\r\n"
    "\t\"Author\"\t8 40 96 16\r\n"
    "\t{Author}\t112 40 520 16 Border\r\n"
    "\t\"Author\"\t8 72 96 16\r\n"
    "\t{Author[2]}\t112 72 520 16 Border\r\n"
    "\t\"Notes\"\t8 104 96 42\r\n"
    "\t{Notes}\t112 104 520 42 Border\r\n";

// The definitions name only the Book record type, so the default layout holds one type, and its
// sixth item is the second Author field.
TEST_F(DefinitionsTest, DefaultLayoutOfTheBookType) {
  DefinitionSet set;
  ParseDefinitionText(kBookDefinitions, &set);
  const Layout layout = DefaultLayout(set, LayoutMetrics{});
  EXPECT_EQ(kBookLayout, EncodeLayout(layout));
  ASSERT_EQ(1u, layout.Types.size());
  EXPECT_EQ(2, layout.Types[0].Items[5].Occurrence);
}

// 162 is 2 from 160 and 6 from 168, so it goes down. 164 is 4 from both and goes up to 168. -5 is
// 3 from -8 and 5 from 0, so it goes to -8. A grid of 1 changes nothing.
TEST_F(DefinitionsTest, SnapToGridTakesTheNearestLine) {
  EXPECT_EQ(160, SnapToGrid(162, 8));
  EXPECT_EQ(168, SnapToGrid(164, 8));
  EXPECT_EQ(-8, SnapToGrid(-5, 8));
  EXPECT_EQ(7, SnapToGrid(7, 1));
}

}  // namespace
}  // namespace definitions
