// The glossary commands and the Insert Function list: GetGlossary puts an entry's text into the
// current field, EditGlossary (ModifyGlossary) changes an entry, EditInsertFunction offers the
// function library. The glossary itself is the global list that formulas read (values/glossary.h).
#include <string>
#include <vector>

#include "app/show_message.h"
#include "commands/active_record.h"
#include "commands/dispatcher.h"
#include "commands/field_editor.h"
#include "commands/handlers.h"
#include "commands/shell_state.h"
#include "storage/record_model.h"
#include "values/expression_functions.h"
#include "values/glossary.h"

namespace commands::handlers {
namespace {

constexpr unsigned kMsgNoGlossaryEntry = 338;

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Selects the run of letters, digits and underscores around the caret.
void SelectWordAtCaret(storage::EditorState* editor) {
  std::size_t from = std::min(editor->Caret, editor->Text.size());
  std::size_t to = from;
  while (from > 0 && IsNameChar(editor->Text[from - 1])) --from;
  while (to < editor->Text.size() && IsNameChar(editor->Text[to])) ++to;
  editor->Anchor = from;
  editor->Caret = to;
}

// The name as the glossary compares it: at most 31 characters, up to the first character that
// is not a letter, digit or underscore.
std::string EntryName(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && end < values::kMaxGlossaryName && IsNameChar(text[end])) ++end;
  return std::string(text.substr(0, end));
}

}  // namespace

CommandResult GetGlossary() {
  storage::Database* db = ActiveRecordDatabase();
  storage::FieldSlot* slot =
      db != nullptr && db->Record.Present ? storage::CurrentField(db) : nullptr;
  if (slot == nullptr || !slot->Editor) return CommandResult::kDone;
  storage::EditorState& editor = *slot->Editor;
  if (!HasSelection(editor)) SelectWordAtCaret(&editor);
  const std::string name = EntryName(HasArgument(1) ? Argument(1) : SelectedText(editor));
  std::string text;
  if (!values::FindGlossaryEntry(name, &text)) {
    app::ShowMessage(app::kButtonOk, kMsgNoGlossaryEntry, {name});
    return CommandResult::kFailed;
  }
  (void)TypeText(&editor, text);
  return CommandResult::kDone;
}

CommandResult EditGlossary() {
  // The glossary dialog is the shell's; a command line names the entry and its new text.
  if (!HasArgument(1) || !HasArgument(2)) return CommandResult::kDone;
  return values::PutGlossaryEntry(EntryName(Argument(1)), Argument(2)) ? CommandResult::kDone
                                                                       : CommandResult::kFailed;
}

CommandResult EditInsertFunction() {
  if (Hooks().ChooseCommand == nullptr) return CommandResult::kDone;
  std::vector<std::string> items;
  for (const values::FunctionRow& row : values::FunctionTable()) {
    items.push_back(values::FunctionListItem(row));
  }
  std::string chosen;
  if (Hooks().ChooseCommand(items, &chosen) && Hooks().TypeText != nullptr) {
    Hooks().TypeText(chosen);
  }
  return CommandResult::kDone;
}

}  // namespace commands::handlers
