/*
 * A headless editor over storage::EditorState: a text plus a caret and an anchor, where the bytes
 * between them are the selection. PressKey moves the caret for arrow, Home and End keys, keeping
 * the anchor when shift extends the selection, and deletes for Delete and Backspace; TypeText
 * inserts text after applying the field's case conversion, the single-line rule, overtype and the
 * character limit. The other functions select, cut, replace and count lines and words. Caret moves
 * step over "\r\n" as one unit, and Settle keeps a position from landing between its two bytes.
 */
#include "commands/field_editor.h"

#include <algorithm>

#include "commands/shell_state.h"
#include "values/case_table.h"

namespace commands {
namespace {

using storage::EditorState;

// The blank set includes 0xA0 and 0x0E; any other byte, punctuation too, belongs to a word.
bool IsBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == 0xA0 || c == '\r' || c == '\n' || c == 0x0E;
}

bool IsWordChar(unsigned char c) { return !IsBlank(c); }

std::size_t SelectionStart(const EditorState& e) { return std::min(e.Caret, e.Anchor); }
std::size_t SelectionEnd(const EditorState& e) { return std::max(e.Caret, e.Anchor); }

// A position is never between the "\r" and "\n" of one line break.
std::size_t Settle(std::string_view text, std::size_t pos) {
  pos = std::min(pos, text.size());
  // For "a\r\nb", position 2 falls back to 1, before the "\r".
  if (pos > 0 && pos < text.size() && text[pos - 1] == '\r' && text[pos] == '\n') --pos;
  return pos;
}

std::size_t CharLeft(std::string_view text, std::size_t pos) {
  if (pos == 0) return 0;
  // A "\r\n" pair is one step; a lone "\r" or "\n" is one byte.
  if (pos >= 2 && text[pos - 1] == '\n' && text[pos - 2] == '\r') return pos - 2;
  return pos - 1;
}

std::size_t CharRight(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return text.size();
  if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') return pos + 2;
  return pos + 1;
}

// Skips the blanks before the caret, then the word. For "ab cd", 5 gives 3 and 3 gives 0.
std::size_t WordLeft(std::string_view text, std::size_t pos) {
  while (pos > 0 && !IsWordChar(static_cast<unsigned char>(text[pos - 1]))) --pos;
  while (pos > 0 && IsWordChar(static_cast<unsigned char>(text[pos - 1]))) --pos;
  return pos;
}

// Skips the rest of the word, then the blanks, landing on the next word's start. For "ab cd", 0
// gives 3.
std::size_t WordRight(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsWordChar(static_cast<unsigned char>(text[pos]))) ++pos;
  while (pos < text.size() && !IsWordChar(static_cast<unsigned char>(text[pos]))) ++pos;
  return pos;
}

// Only "\n" starts a line here, so the "\n" of "\r\n" marks it.
std::size_t LineStart(std::string_view text, std::size_t pos) {
  while (pos > 0 && text[pos - 1] != '\n') --pos;
  return pos;
}

// Stops at either byte, so it lands before a "\r\n".
std::size_t LineEnd(std::string_view text, std::size_t pos) {
  while (pos < text.size() && text[pos] != '\n' && text[pos] != '\r') ++pos;
  return pos;
}

// The position `column` bytes into the line that starts at `start`, or its end.
std::size_t AtColumn(std::string_view text, std::size_t start, std::size_t column) {
  // The column counts bytes; a shorter line clamps it. From column 5 onto the line "ab", the caret
  // lands after "b".
  return std::min(start + column, LineEnd(text, start));
}

std::size_t LineUp(std::string_view text, std::size_t pos) {
  const std::size_t start = LineStart(text, pos);
  // On the first line Up leaves the caret where it is.
  if (start == 0) return pos;
  const std::size_t previous = LineStart(text, start - 1);
  return AtColumn(text, previous, pos - start);
}

std::size_t LineDown(std::string_view text, std::size_t pos) {
  const std::size_t start = LineStart(text, pos);
  std::size_t end = LineEnd(text, pos);
  // On the last line Down leaves the caret where it is.
  if (end >= text.size()) return pos;
  // Steps over the line break to the next line's start.
  end = CharRight(text, end);
  return AtColumn(text, end, pos - start);
}

std::string Converted(const EditorState& e, std::string_view text) {
  using definitions::CaseConversion;
  std::string out(text);
  // The conversion applies only to the typed text, never to text already there.
  switch (e.Case) {
    case CaseConversion::kNone:
      break;
    case CaseConversion::kUpper:
      out = values::UpperCase(out);
      break;
    case CaseConversion::kLower:
      out = values::LowerCase(out);
      break;
    case CaseConversion::kInitialCaps: {
      // A letter that starts a word is capitalised; the word's other letters stay as typed.
      const std::size_t at = SelectionStart(e);
      // The byte before the insertion point decides, so typing "x" right after "ab" stays lower
      // case.
      bool word_start = at == 0 || IsBlank(static_cast<unsigned char>(e.Text[at - 1]));
      for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (word_start && !IsBlank(u)) c = static_cast<char>(values::ToUpper(u));
        word_start = IsBlank(u);
      }
      break;
    }
  }
  return out;
}

}  // namespace

bool PressKey(EditorState* e, EditorKey key, bool shift, bool ctrl) {
  const std::string_view text = e->Text;
  const std::size_t caret = e->Caret;
  std::size_t to = caret;
  switch (key) {
    case EditorKey::kDelete:
    case EditorKey::kBackspace: {
      // A read-only editor refuses deletion but still lets the caret move.
      if (e->ReadOnly) return false;
      // A selection is removed whole, whichever of the two keys was pressed.
      if (HasSelection(*e)) {
        (void)CutSelection(e);
        return true;
      }
      const std::size_t from = key == EditorKey::kDelete ? caret : CharLeft(text, caret);
      const std::size_t end = key == EditorKey::kDelete ? CharRight(text, caret) : caret;
      // Delete at the text's end or Backspace at its start removes nothing and reports false.
      if (from == end) return false;
      e->Text.erase(from, end - from);
      e->Caret = e->Anchor = from;
      e->Modified = true;
      return true;
    }
    case EditorKey::kLeft:
      if (!shift && !ctrl && HasSelection(*e)) {
        to = SelectionStart(*e);
      } else {
        to = ctrl ? WordLeft(text, caret) : CharLeft(text, caret);
      }
      break;
    case EditorKey::kRight:
      if (!shift && !ctrl && HasSelection(*e)) {
        to = SelectionEnd(*e);
      } else {
        to = ctrl ? WordRight(text, caret) : CharRight(text, caret);
      }
      break;
    case EditorKey::kUp:
      to = LineUp(text, caret);
      break;
    case EditorKey::kDown:
      to = LineDown(text, caret);
      break;
    case EditorKey::kHome:
      to = ctrl ? 0 : LineStart(text, caret);
      break;
    case EditorKey::kEnd:
      to = ctrl ? text.size() : LineEnd(text, caret);
      break;
  }
  // An unshifted key that collapses a selection counts as a move even when the caret stays put.
  const bool moved = to != caret || (!shift && HasSelection(*e));
  e->Caret = Settle(text, to);
  // With shift the anchor stays, so the selection grows or shrinks.
  if (!shift) e->Anchor = e->Caret;
  return moved;
}

bool TypeText(EditorState* e, std::string_view typed) {
  if (e->ReadOnly) return false;
  std::string text = Converted(*e, typed);
  // A single-line field drops every typed break.
  if (!e->MultiLine) std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  const std::size_t start = SelectionStart(*e);
  std::size_t end = SelectionEnd(*e);
  // Overtyping, each typed character takes the place of the one at the caret, up to the line's
  // end; a typed line break and what follows it are inserted.
  if (start == end && Shell().Overtype) {
    for (const char c : text) {
      if (c == '\r' || c == '\n' || end >= e->Text.size()) break;
      if (e->Text[end] == '\r' || e->Text[end] == '\n') break;
      ++end;
    }
  }
  // The limit counts the whole text after the replaced span is gone. Example: limit 10, text of 8,
  // no selection, typing "abcd" leaves room 2 and inserts "ab".
  const std::size_t kept = e->Text.size() - (end - start);
  if (e->CharLimit != 0) {
    const std::size_t room = e->CharLimit > kept ? e->CharLimit - kept : 0;
    if (text.size() > room) {
      text.resize(room);
      // Never keep half of a line break.
      if (!text.empty() && text.back() == '\r') text.pop_back();
    }
  }
  // Nothing to insert and nothing to replace: the text is left untouched.
  if (text.empty() && start == end) return false;
  e->Text.replace(start, end - start, text);
  e->Caret = e->Anchor = start + text.size();
  e->Modified = true;
  // False when a selection was removed but nothing inserted, such as when the limit left no room,
  // although the text did change.
  return !text.empty();
}

bool ReplaceText(EditorState* e, std::string_view text) {
  if (e->ReadOnly) return false;
  // Modified is set only when the text differs; the caret goes to the end in both cases.
  if (e->Text != text) {
    e->Text.assign(text);
    e->Modified = true;
  }
  e->Caret = e->Anchor = e->Text.size();
  return true;
}

std::string SelectedText(const EditorState& e) {
  return e.Text.substr(SelectionStart(e), SelectionEnd(e) - SelectionStart(e));
}

bool HasSelection(const EditorState& e) { return e.Caret != e.Anchor; }

void SelectAll(EditorState* e) {
  e->Anchor = 0;
  e->Caret = e->Text.size();
}

void SetCaret(EditorState* e, std::size_t position) {
  e->Caret = e->Anchor = Settle(e->Text, position);
}

std::string CutSelection(EditorState* e) {
  const std::size_t start = SelectionStart(*e);
  const std::size_t end = SelectionEnd(*e);
  std::string cut = e->Text.substr(start, end - start);
  // A read-only editor yields "" and keeps its text; an empty selection yields "" as well.
  if (e->ReadOnly || cut.empty()) return e->ReadOnly ? std::string() : cut;
  e->Text.erase(start, end - start);
  e->Caret = e->Anchor = start;
  e->Modified = true;
  return cut;
}

std::size_t LineCount(std::string_view text) {
  std::size_t lines = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "\r\n", a lone "\n" and a lone "\r" each count as one break: "a\r\nb\rc" has 3 lines, and
    // empty text has 1.
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
      ++lines;
    }
  }
  return lines;
}

std::size_t WordCount(std::string_view text) {
  std::size_t words = 0;
  bool in_word = false;
  for (const char c : text) {
    const bool blank = IsBlank(static_cast<unsigned char>(c));
    // Counts the starts of non-blank runs: " a  b " has 2 words.
    if (!blank && !in_word) ++words;
    in_word = !blank;
  }
  return words;
}

}  // namespace commands
