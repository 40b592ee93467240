#include "commands/edit_commands.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/active_record.h"
#include "commands/dispatcher.h"
#include "commands/field_editor.h"
#include "commands/shell_state.h"
#include "commands/workspace.h"
#include "definitions/data_type.h"
#include "search/hit_list.h"
#include "search/words.h"
#include "storage/record_model.h"
#include "storage/record_seams.h"
#include "values/case_table.h"

namespace commands {
namespace {

using storage::Database;
using storage::EditorState;

// One level of undo, as the field editor keeps it: a second undo puts the change back.
struct UndoSlot {
  bool Set = false;
  const Database* Db = nullptr;
  std::uint32_t Record = 0;
  std::size_t Field = 0;
  std::string Text;
  std::size_t Caret = 0;
  std::size_t Anchor = 0;
};

UndoSlot& Undo() {
  static UndoSlot slot;
  return slot;
}

Database* ShownRecord() {
  Database* db = ActiveRecordDatabase();
  return db != nullptr && db->Record.Present ? db : nullptr;
}

// The current field's editor when its text may change: a raw or read-only field, or a database
// that takes no changes, has none.
EditorState* EditableCurrent(Database* db) {
  if (db == nullptr || !storage::ChangesAllowed(*db)) return nullptr;
  storage::FieldSlot* field = storage::CurrentField(db);
  if (field == nullptr || !field->Editor.has_value() || field->Editor->ReadOnly || field->Raw) {
    return nullptr;
  }
  return &*field->Editor;
}

bool IsBlank(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u == ' ' || u == '\t' || u == 0xA0 || u == '\r' || u == '\n' || u == 0x0E;
}

std::string InitialCaps(std::string_view text) {
  std::string out = values::LowerCase(text);
  bool start = true;
  for (char& c : out) {
    if (start && !IsBlank(c)) c = static_cast<char>(values::ToUpper(static_cast<unsigned char>(c)));
    start = IsBlank(c);
  }
  return out;
}

// Offers the current field type's word list and types the chosen word; a shell without the
// chooser behaves as if it were cancelled.
CommandResult InsertListWord() {
  Database* db = ShownRecord();
  EditorState* editor = EditableCurrent(db);
  if (editor == nullptr || Hooks().ChooseWord == nullptr) return CommandResult::kDone;
  const std::string& list = storage::CurrentField(db)->Type.WordList;
  std::vector<std::string> words;
  for (std::size_t at = 0; at < list.size() && list[at] != '\0';) {
    const std::size_t end = std::min(list.find('\0', at), list.size());
    words.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  std::string chosen;
  if (words.empty() || !Hooks().ChooseWord(words, &chosen)) return CommandResult::kDone;
  RememberForUndo(*db, db->Record.Current);
  (void)TypeText(editor, chosen);
  return CommandResult::kDone;
}

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

CommandResult Arrange(WindowArrangement how) {
  if (Hooks().ArrangeWindows != nullptr) Hooks().ArrangeWindows(how);
  return CommandResult::kDone;
}

}  // namespace

void RememberForUndo(const Database& db, std::size_t field) {
  if (field >= db.Record.Fields.size() || !db.Record.Fields[field].Editor) return;
  const EditorState& editor = *db.Record.Fields[field].Editor;
  Undo() = {true, &db, db.Record.Number, field, editor.Text, editor.Caret, editor.Anchor};
}

void ForgetUndo() { Undo() = UndoSlot{}; }

std::string ReformText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (!IsBreak(text[at])) {
      out += text[at++];
      continue;
    }
    const std::size_t length = text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
    const std::size_t next = at + length;
    // A single break between two lines with text joins them; a blank line (a paragraph's end)
    // and the breaks around it stay.
    const bool joins =
        !out.empty() && !IsBreak(out.back()) && next < text.size() && !IsBreak(text[next]);
    if (joins) {
      if (!IsBlank(out.back()) && !IsBlank(text[next])) out += ' ';
    } else {
      out.append(text.substr(at, length));
    }
    at = next;
  }
  return out;
}

namespace handlers {

CommandResult EditUndo() {
  UndoSlot& slot = Undo();
  Database* db = ShownRecord();
  if (!slot.Set || db == nullptr || slot.Db != db || slot.Record != db->Record.Number ||
      slot.Field >= db->Record.Fields.size()) {
    return CommandResult::kDone;
  }
  db->Record.Current = slot.Field;
  EditorState* editor = EditableCurrent(db);
  if (editor == nullptr) return CommandResult::kDone;
  std::swap(editor->Text, slot.Text);
  std::swap(editor->Caret, slot.Caret);
  std::swap(editor->Anchor, slot.Anchor);
  // A length cut in the meantime must not leave the caret past the text.
  editor->Caret = std::min(editor->Caret, editor->Text.size());
  editor->Anchor = std::min(editor->Anchor, editor->Text.size());
  editor->Modified = true;
  return CommandResult::kDone;
}

// Alternates the case of the selection (or the word at the caret): lower to upper, upper to
// initial capitals, anything else to lower.
CommandResult EditChangeCase() {
  Database* db = ShownRecord();
  EditorState* editor = EditableCurrent(db);
  if (editor == nullptr) return CommandResult::kDone;
  std::size_t start = std::min(editor->Caret, editor->Anchor);
  std::size_t end = std::max(editor->Caret, editor->Anchor);
  if (start == end) {
    while (start > 0 && !IsBlank(editor->Text[start - 1])) --start;
    while (end < editor->Text.size() && !IsBlank(editor->Text[end])) ++end;
  }
  if (start == end) return CommandResult::kDone;
  const std::string part = editor->Text.substr(start, end - start);
  std::string changed;
  if (part == values::LowerCase(part)) {
    changed = values::UpperCase(part);
  } else if (part == values::UpperCase(part)) {
    changed = InitialCaps(part);
  } else {
    changed = values::LowerCase(part);
  }
  if (changed == part) return CommandResult::kDone;
  RememberForUndo(*db, db->Record.Current);
  editor->Text.replace(start, end - start, changed);
  editor->Anchor = start;
  editor->Caret = end;
  editor->Modified = true;
  return CommandResult::kDone;
}

// Joins the lines of the selection (or of the whole field) that a single line break divides.
CommandResult EditReform() {
  Database* db = ShownRecord();
  EditorState* editor = EditableCurrent(db);
  if (editor == nullptr) return CommandResult::kDone;
  std::size_t start = std::min(editor->Caret, editor->Anchor);
  std::size_t end = std::max(editor->Caret, editor->Anchor);
  if (start == end) {
    start = 0;
    end = editor->Text.size();
  }
  const std::string reformed =
      ReformText(std::string_view(editor->Text).substr(start, end - start));
  if (reformed.size() == end - start) return CommandResult::kDone;
  RememberForUndo(*db, db->Record.Current);
  editor->Text.replace(start, end - start, reformed);
  editor->Anchor = start;
  editor->Caret = start + reformed.size();
  editor->Modified = true;
  return CommandResult::kDone;
}

// Deletes the line that holds the caret, with its line break.
CommandResult EditDeleteLine() {
  Database* db = ShownRecord();
  EditorState* editor = EditableCurrent(db);
  if (editor == nullptr || editor->Text.empty()) return CommandResult::kDone;
  const std::string& text = editor->Text;
  std::size_t start = std::min(editor->Caret, text.size());
  while (start > 0 && text[start - 1] != '\n' && text[start - 1] != '\r') --start;
  std::size_t end = start;
  while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
  if (end < text.size()) {
    end += text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
  } else if (start == end) {
    // The empty last line goes with the break that opens it.
    start -= start >= 2 && text.compare(start - 2, 2, "\r\n") == 0 ? 2 : 1;
  }
  RememberForUndo(*db, db->Record.Current);
  editor->Anchor = start;
  editor->Caret = end;
  (void)PressKey(editor, EditorKey::kDelete, false, false);
  return CommandResult::kDone;
}

// Selects the next hit word after the caret, from field to field, round to the first.
CommandResult EditFindNextHit() {
  Database* db = ShownRecord();
  if (db == nullptr || db->Record.Fields.empty()) return CommandResult::kDone;
  const search::HitList* hits = storage::RecordHitList(*db);
  if (hits == nullptr || hits->HitWords.Block.empty()) return CommandResult::kDone;
  const std::size_t count = db->Record.Fields.size();
  const std::size_t first = std::min(db->Record.Current, count - 1);
  for (std::size_t step = 0; step <= count; ++step) {
    const std::size_t index = (first + step) % count;
    storage::FieldSlot& field = db->Record.Fields[index];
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
      if (!search::HitWordLookup(*hits, word, 0, field.Type.Code)) continue;
      db->Record.Current = index;
      field.Editor->Anchor = at;
      field.Editor->Caret = at + word.size();
      return CommandResult::kDone;
    }
  }
  return CommandResult::kDone;
}

CommandResult EditInsertButton() {
  Database* db = ShownRecord();
  EditorState* editor = EditableCurrent(db);
  if (editor == nullptr) return CommandResult::kDone;
  RememberForUndo(*db, db->Record.Current);
  (void)TypeText(editor, "\x11\x10");
  return CommandResult::kDone;
}

CommandResult EditInsertVocab() { return InsertListWord(); }
CommandResult EditInsertPickList() { return InsertListWord(); }

// Puts the shown record on the clipboard: each field's name, a colon and a blank, its text, one
// field a line.
CommandResult EditCopyRecord() {
  Database* db = ShownRecord();
  if (db == nullptr) return CommandResult::kDone;
  std::string text;
  for (const storage::FieldSlot& field : db->Record.Fields) {
    if (!text.empty()) text += "\r\n";
    text += field.Type.Name + ": " + storage::ShownText(field);
  }
  SetCopiedText(text);
  return CommandResult::kDone;
}

CommandResult WindowCascade() { return Arrange(WindowArrangement::kCascade); }
CommandResult WindowTileHorz() { return Arrange(WindowArrangement::kTileHorizontal); }
CommandResult WindowTileVert() { return Arrange(WindowArrangement::kTileVertical); }

// Closing every window is closing every database, as FileClose with Shift does.
CommandResult WindowCloseAll() {
  ForgetUndo();
  bool ok = true;
  while (Database* db = ActiveDatabase()) {
    ok = CloseAndForget(db) && ok;
    if (ActiveDatabase() == db) break;  // not one of ours to close: never loop on it
  }
  return ok ? CommandResult::kDone : CommandResult::kFailed;
}

CommandResult HelpAbout() {
  if (Hooks().ShowAbout != nullptr) Hooks().ShowAbout();
  return CommandResult::kDone;
}

}  // namespace handlers
}  // namespace commands
