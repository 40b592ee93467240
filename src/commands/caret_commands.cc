// The caret commands and the editing commands of the current field: each presses keys in, or
// types into, the editor of the shown record's current field.
#include <cstdio>
#include <string>

#include "app/show_message.h"
#include "commands/active_record.h"
#include "commands/argument_reader.h"
#include "commands/dispatcher.h"
#include "commands/field_editor.h"
#include "commands/record_handlers.h"
#include "commands/shell_state.h"
#include "platform/system.h"
#include "storage/record_model.h"
#include "values/date_format.h"
#include "values/intl_settings.h"

namespace commands::handlers {
namespace {

using storage::Database;
using storage::EditorState;

// Numbers of the messages WordCount shows: one for the current field's counts, one for the whole
// record's counts.
constexpr unsigned kMsgFieldCount = 452;
constexpr unsigned kMsgRecordCount = 453;

// Returns null when no database holds the active record or its record is not present. Every
// command below then does nothing and still returns kDone.
Database* ShownRecord() {
  Database* db = ActiveRecordDatabase();
  return db != nullptr && db->Record.Present ? db : nullptr;
}

// Returns null when there is no database, no current field, or the field has no editor. Callers
// treat all three cases alike.
EditorState* CurrentEditor(Database* db) {
  storage::FieldSlot* slot = db != nullptr ? storage::CurrentField(db) : nullptr;
  return slot != nullptr && slot->Editor ? &*slot->Editor : nullptr;
}

EditorState* CurrentEditor() { return CurrentEditor(ShownRecord()); }

// The count argument at `slot`, 1 without it.
int CountArgument(int slot) { return HasArgument(slot) ? IntegerArgument(Argument(slot)) : 1; }

// The Shift argument at `slot`: non-zero held, 0 not held; without it the real key, or not held
// when `real_key` is false.
bool ShiftArgument(int slot, bool real_key = true) {
  // An argument given always wins over the keyboard. For example, "0" means Shift is not held even
  // while the real key is down.
  if (HasArgument(slot)) return IntegerArgument(Argument(slot)) != 0;
  return real_key && ShiftHeld();
}

// Presses the key up to count times and stops at the first press PressKey refuses, such as at the
// edge of the text. A count of zero or less presses nothing. The result is kDone even when no
// editor exists.
CommandResult Press(EditorKey key, bool ctrl, int count, bool shift) {
  EditorState* editor = CurrentEditor();
  if (editor == nullptr) return CommandResult::kDone;
  for (int i = 0; i < count; ++i) {
    if (!PressKey(editor, key, shift, ctrl)) break;
  }
  return CommandResult::kDone;
}

// Argument 1 is the repeat count and argument 2 the Shift state. Without argument 2 the real Shift
// key decides, so the selection extends.
CommandResult MoveCounted(EditorKey key, bool ctrl) {
  return Press(key, ctrl, CountArgument(1), ShiftArgument(2));
}

// Moves the caret `delta` fields up (negative) or down, to the start of the field reached.
CommandResult MoveField(int delta) {
  Database* db = ShownRecord();
  if (db == nullptr || db->Record.Fields.empty()) return CommandResult::kDone;
  // The arithmetic is signed so that a negative sum is clamped instead of wrapping in size_t. For
  // example, with 5 fields, current 3 and delta +4, to is 7 and is clamped to 4. A delta of -10
  // gives 0.
  const auto last = static_cast<long long>(db->Record.Fields.size()) - 1;
  long long to = static_cast<long long>(db->Record.Current) + delta;
  to = to < 0 ? 0 : (to > last ? last : to);
  db->Record.Current = static_cast<std::size_t>(to);
  // The caret goes to the start of the field reached, even when the clamp leaves Current where it
  // was.
  if (EditorState* editor = CurrentEditor(db); editor != nullptr) SetCaret(editor, 0);
  return CommandResult::kDone;
}

// Types into the current field; a field whose whole text the value replaces gets it so.
CommandResult Type(std::string_view text, bool replace_whole) {
  EditorState* editor = CurrentEditor();
  if (editor == nullptr) return CommandResult::kDone;
  if (replace_whole) {
    (void)ReplaceText(editor, text);
  } else {
    (void)TypeText(editor, text);
  }
  return CommandResult::kDone;
}

int CurrentValueKind() {
  Database* db = ShownRecord();
  const storage::FieldSlot* slot = db != nullptr ? storage::CurrentField(db) : nullptr;
  return slot != nullptr ? definitions::ValueKind(slot->Type.Type) : -1;
}

}  // namespace

CommandResult CharLeft() { return MoveCounted(EditorKey::kLeft, false); }
CommandResult CharRight() { return MoveCounted(EditorKey::kRight, false); }
CommandResult WordLeft() { return MoveCounted(EditorKey::kLeft, true); }
CommandResult WordRight() { return MoveCounted(EditorKey::kRight, true); }
// Unlike the character and word moves, line moves ignore the real Shift key. Only argument 2 can
// extend the selection.
CommandResult LineUp() {
  return Press(EditorKey::kUp, false, CountArgument(1), ShiftArgument(2, false));
}
CommandResult LineDown() {
  return Press(EditorKey::kDown, false, CountArgument(1), ShiftArgument(2, false));
}
// The count is negated, so FieldUp with -2 moves two fields down.
CommandResult FieldUp() { return MoveField(-CountArgument(1)); }
CommandResult FieldDown() { return MoveField(CountArgument(1)); }
// Ctrl with Home or End works on the whole field, and without Ctrl on the current line. Shift is
// taken from argument 1 here, since these commands take no count.
CommandResult StartOfLine() { return Press(EditorKey::kHome, false, 1, ShiftArgument(1)); }
CommandResult EndOfLine() { return Press(EditorKey::kEnd, false, 1, ShiftArgument(1)); }
CommandResult StartOfField() { return Press(EditorKey::kHome, true, 1, ShiftArgument(1)); }
CommandResult EndOfField() { return Press(EditorKey::kEnd, true, 1, ShiftArgument(1)); }

CommandResult StartOfRecord() {
  Database* db = ShownRecord();
  if (db == nullptr || db->Record.Fields.empty()) return CommandResult::kDone;
  db->Record.Current = 0;
  if (EditorState* editor = CurrentEditor(db); editor != nullptr) SetCaret(editor, 0);
  return CommandResult::kDone;
}

CommandResult EndOfRecord() {
  Database* db = ShownRecord();
  if (db == nullptr || db->Record.Fields.empty()) return CommandResult::kDone;
  // The last field becomes current, and the caret goes after that field's last character.
  db->Record.Current = db->Record.Fields.size() - 1;
  if (EditorState* editor = CurrentEditor(db); editor != nullptr) {
    SetCaret(editor, editor->Text.size());
  }
  return CommandResult::kDone;
}

CommandResult EditClear() {
  const int count = CountArgument(1);
  // A negative count deletes backwards with Backspace. For example, -3 presses Backspace three
  // times, 3 presses Delete three times, and 0 does nothing.
  return count < 0 ? Press(EditorKey::kBackspace, false, -count, false)
                   : Press(EditorKey::kDelete, false, count, false);
}

CommandResult HardSpace() { return Type("\xA0", false); }

CommandResult EditInsertDate() {
  const platform::LocalTime now = platform::Now();
  // A date field gets the short date picture and has its whole text replaced. Any other field gets
  // the text typed at the caret, in the long form when Shift is held or argument 1 asks for it.
  const bool date_field = CurrentValueKind() == values::kKindDate;
  const bool long_form = !date_field && ShiftArgument(1);
  std::string text;
  values::FormatDate(long_form ? values::Intl().LongDatePicture : values::Intl().ShortDatePicture,
                     now.Day, now.Month, now.Year, &text);
  return Type(text, date_field);
}

CommandResult EditInsertTime() {
  const platform::LocalTime now = platform::Now();
  std::string text;
  values::FormatTime(now.Hour, now.Minute, now.Second, &text);
  // A time field has its whole text replaced by the time; any other field gets the time typed at
  // the caret.
  return Type(text, CurrentValueKind() == values::kKindTime);
}

CommandResult EditInsertRecNo() {
  Database* db = ShownRecord();
  // A record that has no number inserts nothing.
  if (db == nullptr || db->Record.Number == storage::kNone) return CommandResult::kDone;
  // The number shown is counted from 1 and offset by RecnoBase. For example, base 0 and Number 4
  // give "5", and base 1000 gives "1005".
  const long long shown = static_cast<long long>(db->Header.RecnoBase) + db->Record.Number + 1;
  return Type(std::to_string(shown), false);
}

CommandResult EditSelectAll() {
  if (EditorState* editor = CurrentEditor(); editor != nullptr) SelectAll(editor);
  return CommandResult::kDone;
}

CommandResult EditCopy() {
  // Without a selection the copied text is left as it was. Copy is allowed in a read-only editor;
  // Cut below is not.
  if (EditorState* editor = CurrentEditor(); editor != nullptr && HasSelection(*editor)) {
    SetCopiedText(SelectedText(*editor));
  }
  return CommandResult::kDone;
}

CommandResult EditCut() {
  EditorState* editor = CurrentEditor();
  if (editor == nullptr || !HasSelection(*editor) || editor->ReadOnly) return CommandResult::kDone;
  SetCopiedText(CutSelection(editor));
  return CommandResult::kDone;
}

// The pasted text is typed at the caret and never replaces the whole field.
CommandResult EditPaste() { return Type(PasteText(), false); }

CommandResult WordCount() {
  Database* db = ShownRecord();
  if (db == nullptr) return CommandResult::kDone;
  // With Shift held or given as argument 1, the counts are summed over every field of the record,
  // and the field count is shown as a fourth value.
  if (ShiftArgument(1)) {
    unsigned long chars = 0, words = 0, lines = 0;
    for (const storage::FieldSlot& slot : db->Record.Fields) {
      const std::string& text = storage::ShownText(slot);
      chars += text.size();
      words += commands::WordCount(text);
      lines += LineCount(text);
    }
    app::ShowMessage(0, kMsgRecordCount,
                     {chars, words, lines, static_cast<int>(db->Record.Fields.size())});
    return CommandResult::kDone;
  }
  // Otherwise only the current field is counted, and nothing is shown when there is no current
  // field.
  const storage::FieldSlot* slot = storage::CurrentField(db);
  if (slot == nullptr) return CommandResult::kDone;
  const std::string& text = storage::ShownText(*slot);
  app::ShowMessage(0, kMsgFieldCount,
                   {static_cast<unsigned long>(text.size()),
                    static_cast<unsigned long>(commands::WordCount(text)),
                    static_cast<unsigned long>(LineCount(text))});
  return CommandResult::kDone;
}

}  // namespace commands::handlers
