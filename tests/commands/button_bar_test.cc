/*
 * Tests the button bar. Its file holds kBarSlots lines, each a picture number, commands and a
 * description joined by 0x7F, and there may also be mouse lines starting with '!' or '='. Loading
 * parses lines into slots in order and copies mouse lines into the settings. Saving writes every
 * slot back with CR LF. A bar found damaged is only written over after a Yes. The fixture records
 * messages and supplies the answer to questions.
 */
#include "commands/button_bar.h"

#include <gtest/gtest.h>

#include <string>

#include "app/home_directory.h"
#include "command_fixture.h"
#include "platform/file.h"
#include "support/temp_dir.h"

namespace commands {
namespace {

using testing::CommandTest;
using testing::Recorded;

// Pads the given lines to a whole file: one CR LF for each slot from filled up to kBarSlots, so
// Slots("", 0) is kBarSlots empty lines.
std::string Slots(std::string_view lines, std::size_t filled) {
  std::string out(lines);
  for (std::size_t i = filled; i < kBarSlots; ++i) out += "\r\n";
  return out;
}

// Bar files in their written form: 50 lines each. Every one must come back byte for byte.
TEST_F(CommandTest, BarFilesRoundTripByteForByte) {
  testing_support::TempDir dir;
  const std::string cases[] = {
      Slots("", 0),
      Slots("105\x7F"
            "Find(cat)\x7F"
            "Cats\r\n",
            1),
      Slots("105\x7F"
            "Next\x7F\r\n\r\n301\x7F"
            "Run(\"xterm\") Quiet(1)\x7F"
            "a, b; c\r\n",
            3),
      Slots("0\x7F\x7F\r\n", 1),  // a button with nothing to run still holds its slot
      Slots("4294967295\x7F"
            "Break\x7F"
            "x\r\n",
            1),
  };
  // Each case is loaded, marked modified, its file overwritten with junk, and saved. Equal bytes
  // prove the save rebuilt the file from the bar, and the check on Modified proves the save
  // cleared it.
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.substr(0, 40));
    const std::string path = dir.File("bar.bar");
    ASSERT_TRUE(platform::WriteWholeFile(path, bytes));
    ButtonBar bar;
    ASSERT_TRUE(LoadButtonBar(path, &bar));
    bar.Modified = true;
    ASSERT_TRUE(platform::WriteWholeFile(path, "stale"));
    ASSERT_TRUE(SaveButtonBar(&bar));
    EXPECT_FALSE(bar.Modified);
    std::string written;
    ASSERT_TRUE(platform::ReadWholeFile(path, &written));
    EXPECT_EQ(bytes, written);
  }
}

// '!' sets the right-mouse line and '=' the middle one without taking a slot, while every other
// line, empty or not, takes the next slot. The fifth and seventh text lines are reported damaged
// because one lacks both separators and the other has only one. A picture of -1 comes back as
// 4294967295.
TEST_F(CommandTest, BarLinesFillSlotsInOrder) {
  ButtonBar bar;
  BarMouseLines mouse;
  std::vector<long> damaged;
  ParseButtonBar(
      "!Next\n105\x7F"
      "Find(cat)\x7F"
      "Cats\n\n=Prev\nno separators\n-1\x7F"
      "Break\x7F\n"
      "7\x7Fonly one\n",
      &bar, &mouse, &damaged);
  EXPECT_EQ((std::vector<long>{5, 7}), damaged);  // text that is no button; empty lines are not
  EXPECT_TRUE(mouse.HasRight);
  EXPECT_EQ("Next", mouse.Right);
  EXPECT_EQ("Prev", mouse.Middle);
  EXPECT_TRUE(bar.Slots[0].Present);
  EXPECT_EQ(105u, bar.Slots[0].Picture);
  EXPECT_EQ("Find(cat)", bar.Slots[0].Commands);
  EXPECT_EQ("Cats", bar.Slots[0].Description);
  EXPECT_FALSE(bar.Slots[1].Present);  // the empty line keeps its gap
  EXPECT_FALSE(bar.Slots[2].Present);  // a line without the two separators
  EXPECT_TRUE(bar.Slots[3].Present);
  EXPECT_EQ(4294967295u, bar.Slots[3].Picture);
  EXPECT_FALSE(bar.Slots[4].Present);
}

// Of sixty button lines, slot 49 holds the fiftieth (picture 149). Reading stops there, so the
// mouse line after them is never seen.
TEST_F(CommandTest, LinesAfterTheFiftiethSlotAreNotRead) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += std::to_string(100 + i) + "\x7FNext\x7F\n";
  ButtonBar bar;
  BarMouseLines mouse;
  ParseButtonBar(text + "!Prev\n", &bar, &mouse);
  EXPECT_EQ(149u, bar.Slots[49].Picture);
  EXPECT_FALSE(mouse.HasRight);
}

// Mouse lines only fill settings that are empty, so a second load keeps the right-mouse value set
// in between. Saving writes only the empty slots.
TEST_F(CommandTest, MouseLinesFillOnlyEmptySettings) {
  testing_support::TempDir dir;
  const std::string path = dir.File("db.bar");
  ASSERT_TRUE(platform::WriteWholeFile(path, "!Next\r\n=Prev\r\n"));
  ButtonBar bar;
  ASSERT_TRUE(LoadButtonBar(path, &bar));
  EXPECT_EQ("Next", app::Settings().RightMouse);
  EXPECT_EQ("Prev", app::Settings().MiddleMouse);
  app::Settings().RightMouse = "Backtrack";
  ASSERT_TRUE(LoadButtonBar(path, &bar));
  EXPECT_EQ("Backtrack", app::Settings().RightMouse);
  // The mouse lines are not written back: the settings hold them from now on.
  bar.Modified = true;
  ASSERT_TRUE(SaveButtonBar(&bar));
  std::string written;
  ASSERT_TRUE(platform::ReadWholeFile(path, &written));
  EXPECT_EQ(Slots("", 0), written);
}

// A failed load leaves the bar's path as it was. A failed save keeps Modified set so the save can
// be tried again.
TEST_F(CommandTest, MissingAndUnwritableBarFiles) {
  testing_support::TempDir dir;
  ButtonBar bar;
  bar.Path = "kept";
  EXPECT_FALSE(LoadButtonBar(dir.File("none.bar"), &bar));
  EXPECT_EQ("kept", bar.Path);
  bar.Path = dir.File("no/such/dir/x.bar");
  bar.Modified = true;
  EXPECT_FALSE(SaveButtonBar(&bar));
  EXPECT_TRUE(bar.Modified);  // still to be written
}

// The second line makes the bar damaged and shows a problem message on load. Saving then asks
// whether to overwrite. With the default No, the file keeps its bytes and the bar stays modified.
// After Yes, the file is rebuilt: the bad line becomes an empty slot, followed by the edited slot
// 2.
TEST_F(CommandTest, DamagedBarIsNotWrittenOverWithoutTheUsersWord) {
  testing_support::TempDir dir;
  const std::string path = dir.File("db.bar");
  const std::string bytes = "105\x7FNext\x7F\r\nnot a button\r\n";
  ASSERT_TRUE(platform::WriteWholeFile(path, bytes));
  ButtonBar bar;
  ASSERT_TRUE(LoadButtonBar(path, &bar));
  ASSERT_EQ(1u, Messages().size());
  EXPECT_EQ("Problem with '" + path + ", line 2'.", Messages()[0].Text);
  EXPECT_TRUE(bar.Damaged);
  ApplyButtonEdit(&bar, 2, BarButton{true, 110, "Prev", ""}, false);
  EXPECT_FALSE(SaveButtonBar(&bar));  // the question's default is No
  EXPECT_EQ("'" + path + "' already exists.\n\nDo you want to overwrite this with a new file?",
            Messages()[1].Text);
  std::string written;
  ASSERT_TRUE(platform::ReadWholeFile(path, &written));
  EXPECT_EQ(bytes, written);
  EXPECT_TRUE(bar.Modified);
  Recorded().Answer = app::kButtonYes;
  EXPECT_TRUE(SaveButtonBar(&bar));
  ASSERT_TRUE(platform::ReadWholeFile(path, &written));
  EXPECT_EQ(Slots("105\x7FNext\x7F\r\n\r\n110\x7FPrev\x7F\r\n", 3), written);
  EXPECT_FALSE(bar.Damaged);
}

// Picture 105 is used as it is, with no file. Picture 301 is taken from a file in the home
// directory, found here with an uppercase name. Pictures 302 and 190 fall back to kDefaultPicture.
// SlotAt works in steps of 24: 1 to 24 give slot 0, 25 gives slot 1, 1200 gives slot 49, and 0 or
// anything past 1200 gives kBarSlots.
TEST_F(CommandTest, ButtonPicturesAndSlots) {
  testing_support::TempDir dir;
  const std::string home_before = app::HomeDirectory();
  app::SetHomeDirectory(dir.Path.string());
  ASSERT_TRUE(platform::WriteWholeFile(dir.File("301.BMP"), "BM"));
  std::string file;
  EXPECT_EQ(105u, ButtonPicture(105, &file));
  EXPECT_TRUE(file.empty());
  EXPECT_EQ(301u, ButtonPicture(301, &file));
  EXPECT_EQ(dir.File("301.BMP"), file);
  EXPECT_EQ(kDefaultPicture, ButtonPicture(302, &file));
  EXPECT_EQ(kDefaultPicture, ButtonPicture(190, &file));
  app::SetHomeDirectory(home_before);
  EXPECT_EQ(0u, SlotAt(1));
  EXPECT_EQ(0u, SlotAt(24));
  EXPECT_EQ(1u, SlotAt(25));
  EXPECT_EQ(49u, SlotAt(1200));
  EXPECT_EQ(kBarSlots, SlotAt(1201));
  EXPECT_EQ(kBarSlots, SlotAt(0));
}

// An edit with empty commands does nothing, and commands that are too long are cut to
// kMaxButtonCommands. Pressing an empty slot or one past the end returns false, while pressing
// slot 4 queues its commands.
TEST_F(CommandTest, ButtonEditsAndPresses) {
  ButtonBar bar;
  BarButton edited;
  edited.Commands = "";
  ApplyButtonEdit(&bar, 3, edited, false);  // empty command lines change nothing
  EXPECT_FALSE(bar.Modified);
  edited.Commands = std::string(5000, 'x');
  ApplyButtonEdit(&bar, 3, edited, false);
  EXPECT_TRUE(bar.Slots[3].Present);
  EXPECT_EQ(kMaxButtonCommands, bar.Slots[3].Commands.size());
  bar.Slots[4].Present = true;
  bar.Slots[4].Commands = "SetFlag(1)";
  EXPECT_FALSE(PressButton(bar, 5));
  EXPECT_FALSE(PressButton(bar, kBarSlots));
  EXPECT_TRUE(PressButton(bar, 4));
  EXPECT_TRUE(CommandsPending());
  ApplyButtonEdit(&bar, 4, edited, true);
  EXPECT_FALSE(bar.Slots[4].Present);
  // The deleted button leaves an empty line, so the later buttons keep their places.
  const std::string encoded = EncodeButtonBar(bar);
  EXPECT_EQ(0u, encoded.find("\r\n\r\n\r\n100\x7F"));
  // Slot 3 is the last line with content. It is followed by 46 empty lines for slots 4 to 49,
  // which is 92 bytes.
  EXPECT_EQ(encoded.size() - 46 * 2, encoded.find("\x7F\r\n") + 3);
}

}  // namespace
}  // namespace commands
