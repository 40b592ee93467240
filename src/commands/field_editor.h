// The headless field editor: the editing a field's editor does on its text, caret and selection
// (storage::EditorState), without a window. The batch shell edits through it and a windowed
// editor can wrap it. Invariants: the caret and anchor always lie within the text and never
// between the two bytes of a "\r\n" line break; a read-only editor's text never changes; typed
// text never takes the text past the character limit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "storage/record_model.h"

namespace commands {

enum class EditorKey : std::uint8_t {
  kLeft,
  kRight,
  kUp,
  kDown,
  kHome,
  kEnd,
  kDelete,
  kBackspace,
};

// Presses a key in the editor. Left and Right move by a character (with Ctrl by a word), Up and
// Down by a line keeping the column, Home and End to the line's ends (with Ctrl the text's);
// with Shift the selection is extended, without it a selection collapses. Delete and Backspace
// remove the selection, else the character after or before the caret. False when nothing
// changed (at an end of the text, or a deletion in a read-only editor).
bool PressKey(storage::EditorState* editor, EditorKey key, bool shift, bool ctrl);

// Types `text` over the selection, as keyed: the case conversion applies, a single-line editor
// drops line breaks, and what would pass the character limit is cut off. False when nothing
// could be typed (read-only, or the limit reached).
bool TypeText(storage::EditorState* editor, std::string_view text);

// Replaces the whole text (a command's own change, not keyed: no case conversion). Marks the
// editor modified when the text differs; the caret goes to the end. False when read-only.
bool ReplaceText(storage::EditorState* editor, std::string_view text);

[[nodiscard]] std::string SelectedText(const storage::EditorState& editor);
[[nodiscard]] bool HasSelection(const storage::EditorState& editor);
void SelectAll(storage::EditorState* editor);
// Puts the caret at `position` (moved back off the middle of a line break), no selection.
void SetCaret(storage::EditorState* editor, std::size_t position);
// Removes the selection (or nothing) and returns what it held.
std::string CutSelection(storage::EditorState* editor);

// Lines of the text as an editor reports them: 1 for an empty text, one more per line break.
[[nodiscard]] std::size_t LineCount(std::string_view text);
// Runs of characters that are not blanks (space, tab, 0xA0, carriage return, line feed, 0x0E).
[[nodiscard]] std::size_t WordCount(std::string_view text);

}  // namespace commands
