// Find and Replace within the shown record. EditFindFlags: 0x1 matches case, 0x2 matches whole
// words only, 0x8 carries the search past the current field through the record (round to the
// start); the default, 8, finds in any field without regard to case.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/settings.h"
#include "commands/active_record.h"
#include "commands/argument_reader.h"
#include "commands/dispatcher.h"
#include "commands/edit_commands.h"
#include "commands/field_editor.h"
#include "commands/shell_state.h"
#include "definitions/data_type.h"
#include "storage/database.h"
#include "storage/record_model.h"
#include "values/case_table.h"
#include "values/char_value_table.h"

namespace commands {
namespace {

using storage::Database;
using storage::EditorState;

constexpr std::uint32_t kFindMatchCase = 0x1;
constexpr std::uint32_t kFindWholeWord = 0x2;
constexpr std::uint32_t kFindWholeRecord = 0x8;
constexpr std::size_t kMaxFindText = 62;

struct LastFind {
  bool Set = false;
  std::string Text;
  std::uint32_t Flags = 0;
};

LastFind& Last() {
  static LastFind last;
  return last;
}

Database* ShownRecord() {
  Database* db = ActiveRecordDatabase();
  return db != nullptr && db->Record.Present ? db : nullptr;
}

// Where `what` next stands in `text` at or after `from`, npos when nowhere.
std::size_t Match(const Database& db, std::string_view text, std::string_view what,
                  std::size_t from, std::uint32_t flags) {
  if (what.empty() || text.size() < what.size()) return std::string_view::npos;
  const std::string folded_text =
      (flags & kFindMatchCase) != 0 ? std::string(text) : values::LowerCase(text);
  const std::string folded_what =
      (flags & kFindMatchCase) != 0 ? std::string(what) : values::LowerCase(what);
  for (std::size_t at = folded_text.find(folded_what, from); at != std::string::npos;
       at = folded_text.find(folded_what, at + 1)) {
    if ((flags & kFindWholeWord) == 0) return at;
    const std::size_t end = at + what.size();
    const bool starts =
        at == 0 || !values::IsWordChar(db.CharValues, static_cast<unsigned char>(text[at - 1]));
    const bool ends = end == text.size() ||
                      !values::IsWordChar(db.CharValues, static_cast<unsigned char>(text[end]));
    if (starts && ends) return at;
  }
  return std::string_view::npos;
}

// Fields whose words are text (typed values are found by their own searches).
bool Searchable(const storage::FieldSlot& field) {
  return field.Editor.has_value() && (field.Type.Type.Kind & definitions::kKindValueMask) == 0;
}

// Selects the next match after the caret (after the selection), in the current field and, with
// kFindWholeRecord, the fields after it and round to the current one's start. False when none.
bool FindNext(Database* db, std::string_view what, std::uint32_t flags) {
  const std::size_t count = db->Record.Fields.size();
  if (count == 0) return false;
  const std::size_t first = std::min(db->Record.Current, count - 1);
  const std::size_t steps = (flags & kFindWholeRecord) != 0 ? count : 0;
  for (std::size_t step = 0; step <= steps; ++step) {
    const std::size_t index = (first + step) % count;
    storage::FieldSlot& field = db->Record.Fields[index];
    if (!Searchable(field)) continue;
    EditorState& editor = *field.Editor;
    const std::size_t from = step == 0 ? std::max(editor.Caret, editor.Anchor) : 0;
    std::size_t at = Match(*db, editor.Text, what, from, flags);
    // Back in the field where the search began: only what lies before the caret is new.
    if (step == count && at != std::string_view::npos &&
        at >= std::min(editor.Caret, editor.Anchor)) {
      at = std::string_view::npos;
    }
    if (at == std::string_view::npos) continue;
    db->Record.Current = index;
    editor.Anchor = at;
    editor.Caret = at + what.size();
    return true;
  }
  return false;
}

// Replaces every match in the current field (with kFindWholeRecord, in every field). Returns how
// many were replaced.
std::size_t ReplaceAll(Database* db, std::string_view what, std::string_view with,
                       std::uint32_t flags) {
  if (!storage::ChangesAllowed(*db)) return 0;
  std::size_t replaced = 0;
  for (std::size_t index = 0; index < db->Record.Fields.size(); ++index) {
    if ((flags & kFindWholeRecord) == 0 && index != db->Record.Current) continue;
    storage::FieldSlot& field = db->Record.Fields[index];
    if (!Searchable(field) || field.Editor->ReadOnly || field.Raw) continue;
    EditorState& editor = *field.Editor;
    std::string text = editor.Text;
    std::size_t in_field = 0;
    for (std::size_t at = Match(*db, text, what, 0, flags); at != std::string_view::npos;
         at = Match(*db, text, what, at + with.size(), flags)) {
      text.replace(at, what.size(), with);
      ++in_field;
    }
    if (in_field == 0) continue;
    RememberForUndo(*db, index);
    // Typed as a command's change: the limit of the field still holds.
    if (!ReplaceText(&editor, text)) continue;
    replaced += in_field;
  }
  return replaced;
}

std::uint32_t FlagsArgument(int slot) {
  return static_cast<std::uint32_t>(IntegerArgument(Argument(slot)));
}

CommandResult RunFind(std::string_view what, std::uint32_t flags) {
  Database* db = ShownRecord();
  if (db == nullptr) return CommandResult::kFailed;
  Last() = {true, std::string(what.substr(0, kMaxFindText)), flags};
  return FindNext(db, Last().Text, flags) ? CommandResult::kDone : CommandResult::kFailed;
}

// The Find or Replace dialog; without one (batch mode) it counts as cancelled.
bool AskFind(bool replace, std::string* what, std::string* with, std::uint32_t* flags) {
  if (Hooks().AskFind == nullptr) return false;
  if (what->empty()) *what = SelectedTextOfCurrentField();
  *flags = app::Settings().EditFindFlags;
  return Hooks().AskFind(replace, what, with, flags);
}

}  // namespace

std::string SelectedTextOfCurrentField() {
  Database* db = ShownRecord();
  const storage::FieldSlot* field = db != nullptr ? storage::CurrentField(db) : nullptr;
  return field != nullptr && field->Editor ? SelectedText(*field->Editor) : std::string();
}

namespace handlers {

CommandResult EditFind() {
  if (HasArgument(1) && HasArgument(2)) return RunFind(Argument(1), FlagsArgument(2));
  std::string what;
  std::string with;
  std::uint32_t flags = 0;
  if (!AskFind(false, &what, &with, &flags)) return CommandResult::kDone;
  app::Settings().EditFindFlags = flags;
  return RunFind(what, flags);
}

CommandResult EditRepeatFind() {
  if (!Last().Set) return EditFind();
  Database* db = ShownRecord();
  if (db == nullptr) return CommandResult::kFailed;
  return FindNext(db, Last().Text, Last().Flags) ? CommandResult::kDone : CommandResult::kFailed;
}

CommandResult EditReplace() {
  std::string what;
  std::string with;
  std::uint32_t flags = 0;
  if (HasArgument(1) && HasArgument(2) && HasArgument(3)) {
    what = std::string(Argument(1));
    with = std::string(Argument(2));
    flags = FlagsArgument(3);
  } else {
    if (!AskFind(true, &what, &with, &flags)) return CommandResult::kDone;
    app::Settings().EditFindFlags = flags;
  }
  what = what.substr(0, kMaxFindText);
  with = with.substr(0, kMaxFindText);
  Database* db = ShownRecord();
  if (db == nullptr || what.empty()) return CommandResult::kFailed;
  Last() = {true, what, flags};
  return ReplaceAll(db, what, with, flags) > 0 ? CommandResult::kDone : CommandResult::kFailed;
}

}  // namespace handlers
}  // namespace commands
