// EditIncrement's stepping of the number at the caret, and overtyping (EditInsert) in the
// headless field editor.
#include "commands/shell_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "commands/field_editor.h"
#include "commands/shell_state.h"

namespace commands {
namespace {

// One row of the stepping table. Caret is a byte offset into Text. WantStart and WantLength give
// the span of the stepped number in the result: for "Vol 19 part 2" stepped to 20 they are 4 and
// 2.
struct IncrementCase {
  const char* Name;
  const char* Text;
  std::size_t Caret;
  long long Step;
  const char* Want;  // nullptr: no number to step
  std::size_t WantStart, WantLength;
};

// Here the caret picks the number it touches, else the last number before it, else the first after
// it. In "A009" plus 1 the span stays three digits, giving "A010". A leading minus is part of the
// number, so "-5" plus 2 is "-3", and "x 1" minus 3 grows into the two-byte span "-2".
const IncrementCase kIncrementCases[] = {
    {"caret inside the number", "Vol 19 part 2", 5, 1, "Vol 20 part 2", 4, 2},
    {"caret just after the number", "Vol 19 part 2", 6, 1, "Vol 20 part 2", 4, 2},
    {"caret just before the number", "Vol 19 part 2", 4, 1, "Vol 20 part 2", 4, 2},
    {"last number before the caret", "Vol 19 part 2 of", 16, 1, "Vol 19 part 3 of", 12, 1},
    {"first number after the caret", "Vol 19 part 2", 0, 1, "Vol 20 part 2", 4, 2},
    {"a step down", "page 10", 7, -3, "page 7", 5, 1},
    {"leading zeros keep the width", "A009", 4, 1, "A010", 1, 3},
    {"a minus sign makes it negative", "t = -5", 6, 2, "t = -3", 4, 2},
    {"below zero", "x 1", 3, -3, "x -2", 2, 2},
    {"a hyphen after a letter is no sign", "A-5", 3, 1, "A-6", 2, 1},
    {"no digits", "no number here", 3, 1, nullptr, 0, 0},
    {"empty text", "", 0, 1, nullptr, 0, 0},
};

TEST(EditIncrement, StepsTheNumberAtTheCaret) {
  for (const IncrementCase& c : kIncrementCases) {
    SCOPED_TRACE(c.Name);
    std::string text = c.Text;
    std::size_t start = 0;
    std::size_t length = 0;
    const bool stepped = IncrementNumberAt(&text, c.Caret, c.Step, &start, &length);
    // On a row with no number, the call must return false and leave the text exactly as it was.
    // The span isn't checked.
    if (c.Want == nullptr) {
      EXPECT_FALSE(stepped);
      EXPECT_EQ(c.Text, text);
      continue;
    }
    ASSERT_TRUE(stepped);
    EXPECT_EQ(c.Want, text);
    EXPECT_EQ(c.WantStart, start);
    EXPECT_EQ(c.WantLength, length);
  }
}

// When Caret equals Anchor there is no selection. Otherwise the text between them is selected.
struct OvertypeCase {
  const char* Name;
  const char* Text;
  std::size_t Caret, Anchor;
  const char* Typed;
  const char* Want;
};

const OvertypeCase kOvertypeCases[] = {
    {"replaces as many as typed", "abcdef", 1, 1, "XY", "aXYdef"},
    {"stops at the line's end", "ab\r\ncd", 1, 1, "XYZ", "aXYZ\r\ncd"},
    {"at the end it appends", "ab", 2, 2, "XY", "abXY"},
    {"a selection is replaced as when inserting", "abcdef", 1, 3, "X", "aXdef"},
    {"a typed line break is inserted", "abcdef", 1, 1, "X\r\nY", "aX\r\nYcdef"},
};

TEST(EditInsert, OvertypingReplacesTheCharactersAtTheCaret) {
  // Overtype is a shell-wide setting, so the shell is reset before and after so that no other test
  // sees it switched on.
  ResetShell();
  Shell().Overtype = true;
  for (const OvertypeCase& c : kOvertypeCases) {
    SCOPED_TRACE(c.Name);
    storage::EditorState e;
    e.Text = c.Text;
    e.Caret = c.Caret;
    e.Anchor = c.Anchor;
    e.MultiLine = true;
    // In "ab\r\ncd" with the caret at 1, only "b" is overwritten: the rest of "XYZ" is inserted
    // before the line break rather than over it.
    EXPECT_TRUE(TypeText(&e, c.Typed));
    EXPECT_EQ(c.Want, e.Text);
  }
  ResetShell();
}

}  // namespace
}  // namespace commands
