/*
 * Carries the logic of four commands: stepping the number at the caret, switching between insert
 * and overtype, editing the view options, and Exit. FindDigits chooses a digit run.
 * IncrementNumberAt rewrites that run inside a string it is given. EditIncrement checks the
 * current field first, steps a copy of its text, and writes the text and selection back only when
 * every check passes. EditInsert and ViewOptions change the shell state or the settings and then
 * notify the shell, while ExitProgram only calls the close hook.
 */
#include "commands/shell_commands.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "app/settings.h"
#include "commands/active_record.h"
#include "commands/argument_reader.h"
#include "commands/dispatcher.h"
#include "commands/edit_commands.h"
#include "commands/field_editor.h"
#include "commands/shell_state.h"
#include "storage/database.h"
#include "storage/record_model.h"

namespace commands {
namespace {

// The cast to unsigned char keeps characters above 127 from reaching std::isdigit and std::isalnum
// as negative values, which those functions do not accept.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The digit run [*begin, *end) that `caret` stands in or touches, else the last before it, else
// the first after it.
bool FindDigits(const std::string& text, std::size_t caret, std::size_t* begin, std::size_t* end) {
  // A caret past the end is treated as the end of the text.
  caret = std::min(caret, text.size());
  std::size_t at = caret;
  if (at < text.size() && IsDigit(text[at])) {
    // in the run, or at its start
  } else if (at > 0 && IsDigit(text[at - 1])) {
    // A caret right after the last digit steps back into the run, so in "ab12" a caret at 4
    // selects "12".
    --at;
  } else {
    // With no digit at the caret, the scan moves left to the nearest digit before it, and only if
    // there is none does it look right.
    std::size_t before = caret;
    while (before > 0 && !IsDigit(text[before - 1])) --before;
    if (before > 0) {
      at = before - 1;
    } else {
      while (at < text.size() && !IsDigit(text[at])) ++at;
      // The text holds no digit at all.
      if (at == text.size()) return false;
    }
  }
  *begin = at;
  while (*begin > 0 && IsDigit(text[*begin - 1])) --*begin;
  *end = at;
  while (*end < text.size() && IsDigit(text[*end])) ++*end;
  return true;
}

}  // namespace

bool IncrementNumberAt(std::string* text, std::size_t caret, long long step, std::size_t* start,
                       std::size_t* length) {
  std::size_t begin = 0;
  std::size_t end = 0;
  if (!FindDigits(*text, caret, &begin, &end)) return false;
  // More digits than a number holds: the last eighteen are stepped, the rest stay as they are.
  constexpr std::size_t kMaxDigits = 18;
  // At most 18 digits stay below the long long limit, so stoll cannot overflow; with 20 digits the
  // first two are kept as they are.
  if (end - begin > kMaxDigits) begin = end - kMaxDigits;
  // A '-' counts as a sign only at the start or after a non-word character, so " -5" is negative
  // but the hyphen in "a-5" is not.
  const bool negative =
      begin > 0 && (*text)[begin - 1] == '-' && (begin < 2 || !IsWordChar((*text)[begin - 2]));
  const std::size_t width = end - begin;
  long long value = std::stoll(text->substr(begin, width));
  if (negative) value = -value;
  value += step;
  // A negative number is rewritten from its '-', so "-1" stepped by 2 turns into "1" and the sign
  // disappears.
  const std::size_t from = negative ? begin - 1 : begin;
  std::string digits = std::to_string(value < 0 ? -value : value);
  // Leading zeros keep the number's width: 009 becomes 010.
  if ((*text)[begin] == '0' && digits.size() < width) {
    digits.insert(0, width - digits.size(), '0');
  }
  const std::string written = (value < 0 ? "-" : "") + digits;
  text->replace(from, end - from, written);
  *start = from;
  *length = written.size();
  return true;
}

CommandResult ExitProgram() {
  // Without the hook nothing happens, yet the command still reports kDone.
  if (Hooks().CloseFrame != nullptr) Hooks().CloseFrame();
  return CommandResult::kDone;
}

namespace handlers {

CommandResult EditIncrement() {
  storage::Database* db = ActiveRecordDatabase();
  // A database with a shown record that accepts changes is required.
  if (db == nullptr || !db->Record.Present || !storage::ChangesAllowed(*db)) {
    return CommandResult::kFailed;
  }
  storage::FieldSlot* field = storage::CurrentField(db);
  // The field needs an editor that is not read-only and is not raw.
  if (field == nullptr || !field->Editor.has_value() || field->Editor->ReadOnly || field->Raw) {
    return CommandResult::kFailed;
  }
  storage::EditorState& editor = *field->Editor;
  // The step comes from argument 1 and defaults to 1; a negative argument counts down.
  const long long step = HasArgument(1) ? IntegerArgument(Argument(1)) : 1;
  // The step works on a copy, so every failure below leaves the editor unchanged.
  std::string text = editor.Text;
  std::size_t start = 0;
  std::size_t length = 0;
  if (!IncrementNumberAt(&text, editor.Caret, step, &start, &length)) {
    return CommandResult::kFailed;
  }
  // CharLimit 0 means no limit; otherwise growth fails, so "99" stepped to "100" in a 2-character
  // field is refused.
  if (editor.CharLimit != 0 && text.size() > editor.CharLimit) return CommandResult::kFailed;
  // Undo is recorded only after all checks pass and before the text changes.
  RememberForUndo(*db, db->Record.Current);
  editor.Text = std::move(text);
  editor.Anchor = start;
  editor.Caret = start + length;
  editor.Modified = true;
  return CommandResult::kDone;
}

CommandResult EditInsert() {
  bool& overtype = Shell().Overtype;
  // A non-empty argument of 0 turns overtype on and any other number turns it off; with no
  // argument or an empty one, the mode flips.
  overtype = HasArgument(1) && !Argument(1).empty() ? IntegerArgument(Argument(1)) == 0 : !overtype;
  NotifyShellStateChanged();
  return CommandResult::kDone;
}

CommandResult ViewOptions() {
  std::uint32_t& flags = app::Settings().ViewFlags;
  std::uint32_t chosen = flags & kViewOptionBits;
  // Without the dialog (batch mode) the command counts as cancelled.
  if (Hooks().EditViewOptions == nullptr || !Hooks().EditViewOptions(&chosen)) {
    return CommandResult::kDone;
  }
  flags = (flags & ~kViewOptionBits) | (chosen & kViewOptionBits);
  NotifyShellStateChanged();
  return CommandResult::kDone;
}

}  // namespace handlers
}  // namespace commands
