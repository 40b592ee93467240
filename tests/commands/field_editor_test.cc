// The headless field editor: caret movement, selection, deletion and typing with the field
// type's case conversion, character limit and read-only state.
#include "commands/field_editor.h"

#include <gtest/gtest.h>

#include <string>

namespace commands {
namespace {

using storage::EditorState;

// Multi-line is on by default; the typing cases set it themselves.
EditorState Editor(std::string_view text, std::size_t caret, std::size_t anchor) {
  EditorState e;
  e.Text = std::string(text);
  e.Caret = caret;
  e.Anchor = anchor;
  e.MultiLine = true;
  return e;
}

struct KeyCase {
  const char* Name;
  std::string_view Text;
  std::size_t Caret, Anchor;
  EditorKey Key;
  bool Shift, Ctrl;
  std::size_t WantCaret, WantAnchor;
  std::string_view WantText;  // the text afterwards
};

// "ab cd" fills 0..4, "\r\n" sits at 5..6 and "efgh" fills 7..10, for a size of 11. Each arrow key
// or delete crosses the break as a single step.
constexpr std::string_view kTwoLines = "ab cd\r\nefgh";

// Ctrl+Right from 0 stops at 3, the start of "cd", and Ctrl+Left from 5 also stops at 3. Down from
// column 2 goes to 7 + 2 = 9. In "abcdef\nxy", going down from column 5 is clamped to the shorter
// line's end at 9. Shift moves only the caret, and an unshifted Left or Right collapses a
// selection to its near end without moving further.
const KeyCase kKeyCases[] = {
    {"right over a line break", kTwoLines, 5, 5, EditorKey::kRight, false, false, 7, 7, kTwoLines},
    {"left over a line break", kTwoLines, 7, 7, EditorKey::kLeft, false, false, 5, 5, kTwoLines},
    {"left at the start", kTwoLines, 0, 0, EditorKey::kLeft, false, false, 0, 0, kTwoLines},
    {"right at the end", kTwoLines, 11, 11, EditorKey::kRight, false, false, 11, 11, kTwoLines},
    {"word right", kTwoLines, 0, 0, EditorKey::kRight, false, true, 3, 3, kTwoLines},
    {"word left", kTwoLines, 5, 5, EditorKey::kLeft, false, true, 3, 3, kTwoLines},
    {"shift extends", kTwoLines, 1, 1, EditorKey::kRight, true, false, 2, 1, kTwoLines},
    {"left collapses a selection", kTwoLines, 4, 1, EditorKey::kLeft, false, false, 1, 1,
     kTwoLines},
    {"right collapses a selection", kTwoLines, 1, 4, EditorKey::kRight, false, false, 4, 4,
     kTwoLines},
    {"down keeps the column", kTwoLines, 2, 2, EditorKey::kDown, false, false, 9, 9, kTwoLines},
    {"up keeps the column", kTwoLines, 9, 9, EditorKey::kUp, false, false, 2, 2, kTwoLines},
    {"down to a shorter line", "abcdef\nxy", 5, 5, EditorKey::kDown, false, false, 9, 9,
     "abcdef\nxy"},
    {"up on the first line", kTwoLines, 2, 2, EditorKey::kUp, false, false, 2, 2, kTwoLines},
    {"home of the line", kTwoLines, 9, 9, EditorKey::kHome, false, false, 7, 7, kTwoLines},
    {"end of the line", kTwoLines, 1, 1, EditorKey::kEnd, false, false, 5, 5, kTwoLines},
    {"ctrl home", kTwoLines, 9, 9, EditorKey::kHome, false, true, 0, 0, kTwoLines},
    {"shift ctrl end", kTwoLines, 2, 2, EditorKey::kEnd, true, true, 11, 2, kTwoLines},
    {"delete a character", "abc", 1, 1, EditorKey::kDelete, false, false, 1, 1, "ac"},
    {"delete a line break whole", kTwoLines, 5, 5, EditorKey::kDelete, false, false, 5, 5,
     "ab cdefgh"},
    {"backspace a line break whole", kTwoLines, 7, 7, EditorKey::kBackspace, false, false, 5, 5,
     "ab cdefgh"},
    {"delete the selection", "abcdef", 4, 1, EditorKey::kDelete, false, false, 1, 1, "aef"},
    {"backspace at the start", "abc", 0, 0, EditorKey::kBackspace, false, false, 0, 0, "abc"},
};

// Modified must be true exactly when the text changed. The key's return value is not checked here.
TEST(FieldEditorKeys, Cases) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.Name);
    EditorState e = Editor(c.Text, c.Caret, c.Anchor);
    (void)PressKey(&e, c.Key, c.Shift, c.Ctrl);
    EXPECT_EQ(c.WantCaret, e.Caret);
    EXPECT_EQ(c.WantAnchor, e.Anchor);
    EXPECT_EQ(c.WantText, e.Text);
    EXPECT_EQ(c.WantText != c.Text, e.Modified);
  }
}

// Every edit returns false and a cut returns empty text, but caret moves still return true.
TEST(FieldEditorKeys, ReadOnlyTextNeverChanges) {
  EditorState e = Editor("locked", 2, 4);
  e.ReadOnly = true;
  EXPECT_FALSE(PressKey(&e, EditorKey::kDelete, false, false));
  EXPECT_FALSE(PressKey(&e, EditorKey::kBackspace, false, false));
  EXPECT_FALSE(TypeText(&e, "x"));
  EXPECT_FALSE(ReplaceText(&e, "other"));
  EXPECT_EQ("", CutSelection(&e));
  EXPECT_EQ("locked", e.Text);
  EXPECT_FALSE(e.Modified);
  EXPECT_TRUE(PressKey(&e, EditorKey::kRight, false, false));  // moving is still allowed
}

struct TypeCase {
  const char* Name;
  definitions::CaseConversion Case;
  std::uint32_t Limit;
  bool MultiLine;
  std::string_view Text;
  std::size_t Caret, Anchor;
  std::string_view Typed;
  std::string_view Want;
  std::size_t WantCaret;
};

using definitions::CaseConversion;

// "abc" with a limit of 5 keeps only "de" of "defgh". A selection being replaced frees its length:
// "abcd" fully selected with a limit of 4 becomes "wxyz". With only one character of room, "\r\n"
// does not fit, and the "d" after it is not typed either. Initial caps leave "w" lower because it
// continues the word before the caret.
const TypeCase kTypeCases[] = {
    {"plain insert", CaseConversion::kNone, 0, true, "ad", 1, 1, "bc", "abcd", 3},
    {"over a selection", CaseConversion::kNone, 0, true, "a-b", 1, 2, "+", "a+b", 2},
    {"upper case", CaseConversion::kUpper, 0, true, "", 0, 0, "Smith, jr.", "SMITH, JR.", 10},
    {"lower case", CaseConversion::kLower, 0, true, "", 0, 0, "ABC Def", "abc def", 7},
    {"initial caps", CaseConversion::kInitialCaps, 0, true, "", 0, 0, "new york city",
     "New York City", 13},
    {"initial caps inside a word", CaseConversion::kInitialCaps, 0, true, "Ne", 2, 2, "w york",
     "New York", 8},
    {"limit cuts the typing", CaseConversion::kNone, 5, true, "abc", 3, 3, "defgh", "abcde", 5},
    {"limit counts the replaced selection", CaseConversion::kNone, 4, true, "abcd", 0, 4, "wxyz!",
     "wxyz", 4},
    {"limit never splits a line break", CaseConversion::kNone, 4, true, "abc", 3, 3, "\r\nd", "abc",
     3},
    {"single line drops breaks", CaseConversion::kNone, 0, false, "", 0, 0, "one\r\ntwo", "onetwo",
     6},
};

// Typing always leaves the caret and anchor together, so no selection remains.
TEST(FieldEditorTyping, Cases) {
  for (const TypeCase& c : kTypeCases) {
    SCOPED_TRACE(c.Name);
    EditorState e = Editor(c.Text, c.Caret, c.Anchor);
    e.Case = c.Case;
    e.CharLimit = c.Limit;
    e.MultiLine = c.MultiLine;
    (void)TypeText(&e, c.Typed);
    EXPECT_EQ(c.Want, e.Text);
    EXPECT_EQ(c.WantCaret, e.Caret);
    EXPECT_EQ(e.Caret, e.Anchor);
  }
}

// SetCaret drops the selection, and Shift+End from 6 selects "world". A cut returns the removed
// text and sets Modified. After ReplaceText the caret sits at 3, the end of "new". A caret set
// between CR and LF snaps back before the break.
TEST(FieldEditorSelection, SelectCutAndReplace) {
  EditorState e = Editor("hello world", 0, 0);
  SelectAll(&e);
  EXPECT_EQ("hello world", SelectedText(e));
  SetCaret(&e, 6);
  EXPECT_FALSE(HasSelection(e));
  EXPECT_TRUE(PressKey(&e, EditorKey::kEnd, true, false));
  EXPECT_EQ("world", CutSelection(&e));
  EXPECT_EQ("hello ", e.Text);
  EXPECT_TRUE(e.Modified);
  EXPECT_TRUE(ReplaceText(&e, "new"));
  EXPECT_EQ(3u, e.Caret);
  EditorState crlf = Editor("a\r\nb", 0, 0);
  SetCaret(&crlf, 2);  // between CR and LF: moved before the break
  EXPECT_EQ(1u, crlf.Caret);
}

// Empty text counts as one line. "\r", "\n" and "\r\n" each end a line, so a trailing break adds
// an empty line. Tab, \xA0 and \x0E are not counted as words, so the padded text holds three.
TEST(FieldEditorCounts, LinesAndWords) {
  struct Case {
    std::string_view Text;
    std::size_t Lines, Words;
  };
  const Case cases[] = {
      {"", 1, 0},
      {"one", 1, 1},
      {"one two\r\nthree", 2, 3},
      {"a\nb\rc", 3, 3},
      {" \t\xA0 lead and trail \x0E", 1, 3},
      {"last line ends\r\n", 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Text));
    EXPECT_EQ(c.Lines, LineCount(c.Text));
    EXPECT_EQ(c.Words, WordCount(c.Text));
  }
}

}  // namespace
}  // namespace commands
