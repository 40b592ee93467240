/*
 * Carries out record view editing commands directly on the current field's editor state in a
 * storage::Database. Each command returns false when the field cannot be edited or there is
 * nothing to do. EditableCurrent is the shared gate: the record must be shown, changes must be
 * allowed, and the current field must have an editor that is neither read-only nor raw. Commands
 * that change text first call RememberForUndo, which fills the single UndoSlot. UndoField swaps
 * that slot with the field, so repeated undos alternate between the two states. Case changing,
 * line deletion and hit search work on byte offsets into the code page text.
 */
#include "ui/desktop/field_commands.h"

#include <QInputDialog>
#include <QStringList>
#include <algorithm>
#include <string>

#include "commands/active_record.h"
#include "commands/field_editor.h"
#include "definitions/data_type.h"
#include "search/hit_list.h"
#include "search/words.h"
#include "storage/record_seams.h"
#include "ui/desktop/code_page_text.h"
#include "values/case_table.h"

namespace desktop {
namespace {

// One saved field state. The database pointer and record number tie it to the record shown when it
// was taken, so UndoField refuses it on another database or record.
struct UndoSlot {
  bool Set = false;
  const storage::Database* Db = nullptr;
  std::uint32_t Record = 0;
  std::size_t Field = 0;
  std::string Text;
  std::size_t Caret = 0;
  std::size_t Anchor = 0;
};

// A single function-local slot shared by every database. Each RememberForUndo overwrites the
// previous one, so only the last remembered change can be undone.
UndoSlot& Undo() {
  static UndoSlot slot;
  return slot;
}

storage::EditorState* EditableCurrent(storage::Database* db) {
  if (db == nullptr || !db->Record.Present || !storage::ChangesAllowed(*db)) return nullptr;
  storage::FieldSlot* field = storage::CurrentField(db);
  if (field == nullptr || !field->Editor.has_value() || field->Editor->ReadOnly || field->Raw) {
    return nullptr;
  }
  return &*field->Editor;
}

// Bytes that ChangeCase and InitialCaps treat as word separators. The byte is compared as unsigned
// so that values above 127 can match.
bool IsBlank(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u == ' ' || u == '\t' || u == 0xA0 || u == '\r' || u == '\n' || u == 0x0E;
}

// Lowers everything, then raises each byte that starts the text or follows a blank. For example,
// "NEW YORK" becomes "New York".
std::string InitialCaps(std::string_view text) {
  std::string out = values::LowerCase(text);
  bool start = true;
  for (char& c : out) {
    if (start && !IsBlank(c)) c = static_cast<char>(values::ToUpper(static_cast<unsigned char>(c)));
    start = IsBlank(c);
  }
  return out;
}

}  // namespace

// A field index out of range, or a field without an editor, leaves the earlier slot untouched.
void RememberForUndo(const storage::Database& db, std::size_t field) {
  if (field >= db.Record.Fields.size() || !db.Record.Fields[field].Editor) return;
  const storage::EditorState& editor = *db.Record.Fields[field].Editor;
  Undo() = {true, &db, db.Record.Number, field, editor.Text, editor.Caret, editor.Anchor};
}

// Applies only to the database and record shown when the slot was taken. After the swap the slot
// holds the state just replaced, which the next call puts back.
bool UndoField(storage::Database* db) {
  UndoSlot& slot = Undo();
  if (!slot.Set || slot.Db != db || !db->Record.Present || slot.Record != db->Record.Number ||
      slot.Field >= db->Record.Fields.size()) {
    return false;
  }
  db->Record.Current = slot.Field;
  storage::EditorState* editor = EditableCurrent(db);
  if (editor == nullptr) return false;
  std::swap(editor->Text, slot.Text);
  std::swap(editor->Caret, slot.Caret);
  std::swap(editor->Anchor, slot.Anchor);
  editor->Modified = true;
  return true;
}

bool ChangeCase(storage::Database* db) {
  storage::EditorState* editor = EditableCurrent(db);
  if (editor == nullptr) return false;
  std::size_t start = std::min(editor->Caret, editor->Anchor);
  std::size_t end = std::max(editor->Caret, editor->Anchor);
  // With no selection, the range grows both ways to the blank-delimited word around the caret. For
  // example, with the caret at 2 in "big dog" the range is bytes 0 to 3, which is "big".
  if (start == end) {
    while (start > 0 && !IsBlank(editor->Text[start - 1])) --start;
    while (end < editor->Text.size() && !IsBlank(editor->Text[end])) ++end;
  }
  // Reached when the caret sits between blanks or the text is empty.
  if (start == end) return false;
  const std::string part = editor->Text.substr(start, end - start);
  std::string changed;
  // The case cycles from lower to upper to initial capitals and back to lower. "york" becomes
  // "YORK", "YORK" becomes "York", and "York", being neither all lower nor all upper, becomes
  // "york".
  if (part == values::LowerCase(part)) {
    changed = values::UpperCase(part);
  } else if (part == values::UpperCase(part)) {
    changed = InitialCaps(part);
  } else {
    changed = values::LowerCase(part);
  }
  RememberForUndo(*db, db->Record.Current);
  editor->Text.replace(start, end - start, changed);
  // The changed range is left selected, anchor at its start and caret at its end, so repeating the
  // command takes the same range.
  editor->Anchor = start;
  editor->Caret = end;
  editor->Modified = true;
  return true;
}

bool DeleteLine(storage::Database* db) {
  storage::EditorState* editor = EditableCurrent(db);
  if (editor == nullptr || editor->Text.empty()) return false;
  const std::string& text = editor->Text;
  // The caret is clamped to the text length before scanning back to the start of its line.
  std::size_t start = std::min(editor->Caret, text.size());
  while (start > 0 && text[start - 1] != '\n' && text[start - 1] != '\r') --start;
  std::size_t end = start;
  while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
  // The line takes one break with it: a CR LF pair counts as one break, and a lone CR or LF as one
  // byte. For example, in "ab\r\ncd" with the caret at 1 the range is 0 to 4, leaving "cd". The
  // last line has no break to take.
  if (end < text.size()) end += text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
  RememberForUndo(*db, db->Record.Current);
  editor->Anchor = start;
  editor->Caret = end;
  // The range is selected and then removed with the field editor's Delete key, so the editor's own
  // handling of a selection applies.
  return commands::PressKey(editor, commands::EditorKey::kDelete, false, false);
}

bool FindNextHit(storage::Database* db) {
  if (db == nullptr || !db->Record.Present || db->Record.Fields.empty()) return false;
  const search::HitList* hits = storage::RecordHitList(*db);
  // When the hit list holds no hit words there is nothing to look for.
  if (hits->HitWords.Block.empty()) return false;
  const std::size_t count = db->Record.Fields.size();
  // Current is clamped to the last field so that the walk starts on a real field.
  const std::size_t first = std::min(db->Record.Current, count - 1);
  // From the caret of the current field through the other fields and back to its start.
  for (std::size_t step = 0; step <= count; ++step) {
    const std::size_t index = (first + step) % count;
    storage::FieldSlot& field = db->Record.Fields[index];
    // Fields without an editor are not searched, nor are fields whose data type kind has any
    // kKindValueMask bit set.
    if (!field.Editor || (field.Type.Type.Kind & definitions::kKindValueMask) != 0) continue;
    const std::string_view text = field.Editor->Text;
    const std::size_t from =
        step == 0 ? std::max(field.Editor->Caret, field.Editor->Anchor) : std::size_t{0};
    std::size_t cursor = 0;
    std::string_view word;
    while (search::NextFieldWord(db->CharValues, text, &cursor, &word)) {
      const auto at = static_cast<std::size_t>(word.data() - text.data());
      if (at < from && step == 0) continue;
      if (step == count && at >= from) break;  // back where the search began
      // A word counts as a hit only when the hit list has it for this field's type code.
      if (!search::HitWordLookup(*hits, word, 0, field.Type.Code)) continue;
      // The hit becomes the current field's selection, with the caret after its end, so the next
      // call searches on from there.
      db->Record.Current = index;
      field.Editor->Anchor = at;
      field.Editor->Caret = at + word.size();
      return true;
    }
  }
  return false;
}

bool InsertButton(storage::Database* db) {
  storage::EditorState* editor = EditableCurrent(db);
  if (editor == nullptr) return false;
  RememberForUndo(*db, db->Record.Current);
  return commands::TypeText(editor, "\x11\x10");
}

bool InsertListWord(storage::Database* db, QWidget* parent) {
  storage::EditorState* editor = EditableCurrent(db);
  if (editor == nullptr) return false;
  const std::string& list = storage::CurrentField(db)->Type.WordList;
  QStringList words;
  // The list holds NUL-separated words and ends at its length or at an empty entry. For example,
  // "red\0blue\0\0" gives red and blue.
  for (std::size_t at = 0; at < list.size() && list[at] != '\0';) {
    const std::size_t end = std::min(list.find('\0', at), list.size());
    words << FromCodePage(std::string_view(list).substr(at, end - at));
    at = end + 1;
  }
  if (words.isEmpty()) return false;
  bool ok = false;
  // The list cannot be typed into, so only listed words can be chosen; the first is preselected.
  // Cancelling leaves the field and the undo slot as they were.
  const QString word = QInputDialog::getItem(parent, QStringLiteral("Insert Word"),
                                             QStringLiteral("&Word:"), words, 0, false, &ok);
  if (!ok) return false;
  RememberForUndo(*db, db->Record.Current);
  return commands::TypeText(editor, CodePageText(word, nullptr));
}

bool CopyRecord(storage::Database* db) {
  if (db == nullptr || !db->Record.Present) return false;
  std::string text;
  for (const storage::FieldSlot& field : db->Record.Fields) {
    // Fields are joined by CR LF, with none after the last. For example: "Title: X\r\nYear: 1999".
    if (!text.empty()) text += "\r\n";
    text += field.Type.Name + ": " + storage::ShownText(field);
  }
  commands::SetCopiedText(text);
  return true;
}

}  // namespace desktop
