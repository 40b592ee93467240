/*
 * Tests SetFlag, ClearFlag and ToggleFlag, which take a group name and a mask text and change the
 * 32-bit word in Settings() that the matching kFlagGroups row points to through its Word member
 * pointer. Masks are read as decimal or as hexadecimal after 0x or 0X, group names match without
 * regard to case, and a change to the View group is reported through the hook set with
 * SetViewFlagsHook.
 */
#include "app/flag_commands.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/app_fixture.h"

namespace {

using FlagCommand = bool (*)(std::string_view, std::string_view);

// One command applied to the Search group, with SearchFlags before and after it runs.
struct FlagCase {
  const char* Name;
  FlagCommand Command;
  std::string_view Group;
  std::string_view Mask;
  std::uint32_t Before;
  std::uint32_t After;
};

// A mask that is no number leaves the word alone yet the command still returns true; "0X10" shows
// the prefix works in either case, and 0x80000000 shows the top bit survives.
const FlagCase kFlagCases[] = {
    {"set decimal", app::SetFlag, "Search", "3", 0x14, 0x17},
    {"set hexadecimal", app::SetFlag, "Search", "0x100", 0x14, 0x114},
    {"clear", app::ClearFlag, "Search", "0x4", 0x14, 0x10},
    {"clear a bit that is not set", app::ClearFlag, "Search", "1", 0x14, 0x14},
    {"toggle on", app::ToggleFlag, "Search", "0x1", 0x14, 0x15},
    {"toggle off", app::ToggleFlag, "Search", "0X10", 0x14, 0x04},
    {"group without case", app::SetFlag, "sEARCH", "1", 0x14, 0x15},
    {"mask that is no number", app::SetFlag, "Search", "abc", 0x14, 0x14},
    {"high bit", app::SetFlag, "Search", "0x80000000", 0x14, 0x80000014},
};

using FlagCommandTest = app_testing::AppStateTest;

TEST_F(FlagCommandTest, CommandsChangeTheGroupsWord) {
  for (const FlagCase& c : kFlagCases) {
    SCOPED_TRACE(c.Name);
    app::Settings().SearchFlags = c.Before;
    EXPECT_TRUE(c.Command(c.Group, c.Mask));
    EXPECT_EQ(c.After, app::Settings().SearchFlags);
  }
}

// Toggling bit 30 through each group in turn must change only the word that row points to; every
// row's word is compared through its member pointer against the state before.
TEST_F(FlagCommandTest, EveryGroupNamesItsOwnWord) {
  for (const app::FlagGroupRow& row : app::kFlagGroups) {
    SCOPED_TRACE(row.Name);
    Reset();
    const app::SettingsData before = app::Settings();
    ASSERT_TRUE(app::ToggleFlag(row.Name, "0x40000000"));
    for (const app::FlagGroupRow& other : app::kFlagGroups) {
      const std::uint32_t expected =
          other.Word == row.Word ? (before.*other.Word ^ 0x40000000u) : before.*other.Word;
      EXPECT_EQ(expected, app::Settings().*other.Word) << other.Name;
    }
  }
}

// Near-miss names, the empty name and "Dial" all return false and leave every table word
// unchanged; DialFlags is checked besides the table's words.
TEST_F(FlagCommandTest, UnknownGroupChangesNothing) {
  const app::SettingsData before = app::Settings();
  for (std::string_view group : {"Views", "", "ViewFlags", "Dial"}) {
    SCOPED_TRACE(group);
    EXPECT_FALSE(app::SetFlag(group, "0xFFFFFFFF"));
    for (const app::FlagGroupRow& row : app::kFlagGroups)
      EXPECT_EQ(before.*row.Word, app::Settings().*row.Word) << row.Name;
    EXPECT_EQ(before.DialFlags, app::Settings().DialFlags);
  }
}

std::vector<std::uint32_t> g_view_calls;
void RecordViewFlags(std::uint32_t view_flags) { g_view_calls.push_back(view_flags); }

// Toggling 4096 twice restores ViewFlags; the hook gets the new word on each View change, with the
// menu-bar bit set after the first call and clear after the second, and a Search change calls it
// no more.
TEST_F(FlagCommandTest, ToggleViewTwiceRestoresTheMenuBar) {
  g_view_calls.clear();
  app::SetViewFlagsHook(RecordViewFlags);
  const std::uint32_t before = app::Settings().ViewFlags;
  ASSERT_TRUE(app::ToggleFlag("View", "4096"));
  ASSERT_TRUE(app::ToggleFlag("View", "4096"));
  EXPECT_EQ(before, app::Settings().ViewFlags);
  ASSERT_EQ(2u, g_view_calls.size());
  EXPECT_NE(0u, g_view_calls[0] & app::kViewHideMenuBar);  // hidden after the first
  EXPECT_EQ(0u, g_view_calls[1] & app::kViewHideMenuBar);  // shown again after the second
  // Other groups leave the menu bar alone.
  ASSERT_TRUE(app::SetFlag("Search", "1"));
  EXPECT_EQ(2u, g_view_calls.size());
}

}  // namespace
