// The commands that shape the language itself: breaking, repeating, quiet mode, conditions,
// flags, message boxes, command files, running a line over the hit list, and the command lists.
#include <string>
#include <vector>

#include "app/flag_commands.h"
#include "app/option_keys.h"
#include "app/show_message.h"
#include "commands/argument_reader.h"
#include "commands/command_file.h"
#include "commands/dispatcher.h"
#include "commands/handlers.h"
#include "commands/seams.h"
#include "commands/shell_state.h"
#include "commands/status_word.h"

namespace commands::handlers {
namespace {

bool HasArguments(int count) {
  for (int slot = 1; slot <= count; ++slot) {
    if (!HasArgument(slot)) return false;
  }
  return true;
}

// Runs then-line or else-line. The chosen line is copied first: the nested run moves the slots
// that hold it aside.
CommandResult RunBranch(bool condition) {
  const std::string line(Argument(condition ? 2 : 3));
  return RunNestedCommandLine(line);
}

// The window system's message-box styles, as command files written for it give them, turned into
// our button bits: the low four bits choose the buttons, 0x100 and 0x200 the default button.
std::uint32_t ButtonsOfBoxStyle(std::uint32_t style) {
  std::uint32_t buttons = app::kButtonOk;
  switch (style & 0xF) {
    case 1:  // OK, Cancel
      buttons = app::kButtonOk | app::kButtonCancel;
      break;
    case 2:  // Abort, Retry, Ignore: there is no Abort or Ignore here
    case 5:  // Retry, Cancel
      buttons = app::kButtonRetry | app::kButtonCancel;
      break;
    case 3:  // Yes, No, Cancel
      buttons = app::kButtonYes | app::kButtonNo | app::kButtonCancel;
      break;
    case 4:  // Yes, No
      buttons = app::kButtonYes | app::kButtonNo;
      break;
    default:
      break;
  }
  if (style & 0x100) buttons |= app::kDefaultSecond;
  if (style & 0x200) buttons |= app::kDefaultThird;
  return buttons;
}

}  // namespace

CommandResult Break() { return CommandResult::kDone; }

CommandResult Repeat() { return RepeatLastCommand(); }

CommandResult Quiet() {
  if (!HasArgument(1)) return CommandResult::kDone;
  const int n = IntegerArgument(Argument(1));
  app::QuietState& quiet = app::Quiet();
  if (n >= 1) {
    ++quiet.Count;
  } else if (n == 0) {
    quiet.Count = 0;
  } else if (quiet.Count > 0) {
    // Below zero, a later Quiet(1) would not silence anything.
    --quiet.Count;
  }
  return CommandResult::kDone;
}

CommandResult Reply() {
  app::Quiet().Reply =
      HasArgument(1) ? static_cast<std::uint32_t>(IntegerArgument(Argument(1))) : app::kButtonOk;
  return CommandResult::kDone;
}

CommandResult IfStatus() {
  if (!HasArguments(3)) return CommandResult::kDone;
  const std::uint32_t mask = app::ParseUnsignedSetting(Argument(1));
  return RunBranch((mask & StatusWord()) != 0);
}

CommandResult IfFieldEmpty() {
  if (!HasArguments(3)) return CommandResult::kDone;
  seam::FieldText field;
  if (!seam::ShownRecordField(Argument(1), &field)) return CommandResult::kDone;
  return RunBranch(!field.HasWordCharacter);
}

CommandResult IfFieldPresent() {
  if (!HasArguments(3)) return CommandResult::kDone;
  seam::FieldText field;
  return RunBranch(seam::ShownRecordField(Argument(1), &field));
}

CommandResult SetFlag() {
  // An unknown group changes nothing, as the flag commands define.
  if (HasArguments(2)) (void)app::SetFlag(Argument(1), Argument(2));
  return CommandResult::kDone;
}

CommandResult ClearFlag() {
  if (HasArguments(2)) (void)app::ClearFlag(Argument(1), Argument(2));
  return CommandResult::kDone;
}

CommandResult ToggleFlag() {
  if (HasArguments(2)) (void)app::ToggleFlag(Argument(1), Argument(2));
  return CommandResult::kDone;
}

CommandResult MessageBox() {
  if (!HasArguments(3)) return CommandResult::kDone;
  const std::string text = seam::ExpandAtVariable(Argument(1));
  SetStatusLine(Argument(2));
  const std::uint32_t style = app::ParseUnsignedSetting(Argument(3));
  app::ShowText(ButtonsOfBoxStyle(style), text);
  return CommandResult::kDone;
}

CommandResult FileCommand() {
  if (!HasArgument(1)) return CommandResult::kDone;
  std::string line;
  if (!ReadCommandFile(Argument(1), &line)) {
    app::ShowMessage(app::kButtonOk, 300, {Argument(1)});
    return CommandResult::kFailed;
  }
  return RunNestedCommandLine(line);
}

CommandResult HitListCommand() {
  if (seam::HitCount() == 0) return CommandResult::kDone;
  std::string line;
  if (HasArgument(1)) {
    line = std::string(Argument(1));
    if (app::ShowMessage(app::kButtonYes | app::kButtonNo, 455, {}) != app::kButtonYes) {
      return CommandResult::kDone;
    }
  } else if (Hooks().AskText == nullptr ||
             !Hooks().AskText(TextPrompt::kCommand, WorkBufferLimit(), &line) || line.empty()) {
    return CommandResult::kDone;
  }
  // From the current hit to the last, then stop once the position has wrapped to the first.
  while (true) {
    if (Hooks().EscapePending != nullptr && Hooks().EscapePending()) break;
    if (const CommandResult ran = RunNestedCommandLine(line); ran != CommandResult::kDone) {
      return ran;
    }
    if (!seam::SaveShownRecordQuietly()) return CommandResult::kFailed;
    const std::uint32_t count = seam::HitCount();
    if (count == 0) break;
    const std::uint32_t next = (seam::HitPosition() + 1) % count;
    if (!seam::ShowHit(next)) return CommandResult::kFailed;
    if (next == 0) break;
  }
  return CommandResult::kDone;
}

CommandResult UserCommand() {
  std::string line;
  if (Hooks().AskText != nullptr &&
      Hooks().AskText(TextPrompt::kCommand, WorkBufferLimit(), &line) && !line.empty()) {
    PostCommandLine(kNoWindow, line);
  }
  return CommandResult::kDone;
}

CommandResult EditInsertCommand() {
  if (Hooks().ChooseCommand == nullptr) return CommandResult::kDone;
  std::vector<std::string> items;
  for (const CommandRow& row : CommandTable()) {
    if ((row.Flags & kHidden) == 0) items.push_back(std::string(row.Name) + "()");
  }
  std::string chosen;
  if (Hooks().ChooseCommand(items, &chosen) && Hooks().TypeText != nullptr) {
    Hooks().TypeText(chosen);
  }
  return CommandResult::kDone;
}

CommandResult DeleteMenu() {
  if (!HasArgument(1)) return CommandResult::kDone;
  const CommandRow* row = LookupCommand(Argument(1));
  if (row == nullptr || row->MenuId == kNoMenu) return CommandResult::kDone;
  std::vector<std::int32_t>& removed = Shell().RemovedMenuIds;
  for (const std::int32_t id : removed) {
    if (id == row->MenuId) return CommandResult::kDone;
  }
  removed.push_back(row->MenuId);
  NotifyShellStateChanged();
  return CommandResult::kDone;
}

}  // namespace commands::handlers
