/*
 * Runs command lines: each line is read as command names with optional bracketed argument lists,
 * each argument is evaluated into a numbered slot, and the handlers are called in turn until one
 * fails, Break is met or the text ends. All state lives in one static DispatcherState: Depth lets
 * only one top-level line, menu command or repeat run at a time, Nesting bounds lines run by
 * commands, and Queue holds posted lines until RunPostedCommands. Handlers read their arguments
 * through ArgumentCount, HasArgument and Argument while they run, and the slots are cleared before
 * and after each call. Each failure is recorded once, with its kind and command, for
 * AnyCommandFailed and LastCommandFailure.
 */
#include "commands/dispatcher.h"

#include <array>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "app/activity_log.h"
#include "app/settings.h"
#include "app/show_message.h"
#include "commands/argument_reader.h"
#include "commands/command_checkpoint.h"
#include "commands/handlers.h"
#include "commands/seams.h"
#include "values/case_table.h"
#include "values/intl_settings.h"

namespace commands {
namespace {

using Slots = std::array<std::optional<std::string>, kArgumentSlots>;

// A queued line and the window to bring forward before it runs; kNoWindow runs it wherever the
// user is.
struct PostedLine {
  WindowId Window = kNoWindow;
  std::string Text;
};

struct DispatcherState {
  // Non-zero while a line, menu command or repeat runs; the entry points refuse to start while it
  // is one or more.
  int Depth = 0;
  int Nesting = 0;  // command lines run by commands, one inside another
  Slots Arguments;
  const CommandRow* Last = nullptr;     // the last command other than Repeat
  const CommandRow* Current = nullptr;  // the command whose handler runs
  std::deque<PostedLine> Queue;
  bool AnyFailed = false;
  unsigned FailureCount = 0;  // tells a handler's own failure from one inside its nested line
  CommandFailure LastFailure;
};

DispatcherState& State() {
  static DispatcherState state;
  return state;
}

// AnyFailed is cleared by ClearCommandFailures but FailureCount only grows, so callers compare
// counts taken before and after a call.
void RecordFailure(FailureKind kind, std::string_view command) {
  DispatcherState& st = State();
  st.AnyFailed = true;
  ++st.FailureCount;
  st.LastFailure.Kind = kind;
  st.LastFailure.Command = std::string(command);
}

void ClearSlots() {
  for (std::optional<std::string>& slot : State().Arguments) slot.reset();
}

// A slot holds a zero-terminated copy: a decoded "\0" ends the argument.
std::string UpToZero(std::string text) {
  // For example "ab\0cd" becomes "ab".
  if (const std::size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  return text;
}

std::string CutToWorkBuffer(std::string text) {
  if (text.size() > WorkBufferLimit()) text.resize(WorkBufferLimit());
  return text;
}

// The argument forms that stand for something else.
std::string EvaluateArgument(std::string raw) {
  // Either spelling, in any case, stands for the clipboard or the selection, cut to the work
  // buffer.
  if (values::EqualNoCase(raw, "Clipboard") || values::EqualNoCase(raw, "Clipboard$")) {
    return CutToWorkBuffer(ClipboardText());
  }
  if (values::EqualNoCase(raw, "Selection") || values::EqualNoCase(raw, "Selection$")) {
    return CutToWorkBuffer(SelectionText());
  }
  // "{@" goes to the at-variable expansion even with no database window active.
  if (raw.size() >= 2 && raw[0] == '{' && raw[1] == '@') return seam::ExpandAtVariable(raw);
  // With a window active, "{Name}" or "{Name" becomes the shown record's field text; when no such
  // field is found the raw text, brace included, is the argument.
  if (!raw.empty() && raw[0] == '{' && seam::ActiveDatabase().WindowActive) {
    std::string_view reference(raw);
    reference.remove_prefix(1);
    if (!reference.empty() && reference.back() == '}') reference.remove_suffix(1);
    seam::FieldText field;
    if (seam::ShownRecordField(reference, &field)) return std::move(field.Text);
  }
  return raw;
}

// Logs, calls and reports one command; the slots are already filled.
CommandResult CallHandler(const CommandRow& row) {
  DispatcherState& st = State();
  app::LogMessage(app::kLogCommands, 558, {row.Name});
  // The outer command is restored afterwards, so a handler that ran a nested line still reads its
  // own name.
  const CommandRow* outer = st.Current;
  st.Current = &row;
  const CommandResult result = row.Handler();
  st.Current = outer;
  seam::AdviseCommandRan(row.Name);
  // Repeat is never stored as Last, so a second Repeat repeats the same command, not itself.
  if (row.Handler != &handlers::Repeat) st.Last = &row;
  return result;
}

// Records why the command failed unless a line nested in it already did.
void RecordHandlerFailure(const CommandRow& row, CommandResult result, unsigned failures_before) {
  // A changed count means a line nested in this handler already recorded the more precise cause,
  // which is kept.
  if (State().FailureCount != failures_before) return;
  if (result == CommandResult::kNotBuilt) {
    app::LogDiagnosticText(kDiagNotBuilt, row.Name);
    RecordFailure(FailureKind::kNotBuilt, row.Name);
    return;
  }
  RecordFailure(FailureKind::kFailed, row.Name);
}

void DispatchWaitingMessages() {
  if (Hooks().DispatchWaitingMessages != nullptr) Hooks().DispatchWaitingMessages();
}

void RefreshStatusBar() {
  if (Hooks().RefreshStatusBar != nullptr) Hooks().RefreshStatusBar();
}

// The commands of a line whose brackets and outer blanks are gone; 1 when it ran to its end.
int RunCommands(std::string_view text) {
  DispatcherState& st = State();
  std::size_t pos = 0;
  while (true) {
    const std::string name = ReadCommandName(text, &pos);
    // An empty name means the text is used up, so the line ran to its end.
    if (name.empty()) return 1;
    const CommandRow* row = LookupCommand(name);
    if (row == nullptr) {
      app::ShowMessage(app::kButtonOk, 719, {name});
      RecordFailure(FailureKind::kUnknownCommand, name);
      return 0;
    }
    // Break ends the line as a success before its arguments are read; the commands after it never
    // run.
    if (row->Handler == &handlers::Break) return 1;
    while (pos < text.size() && IsCommandWhiteSpace(text[pos])) ++pos;
    std::vector<std::string> arguments;
    // Only an opening bracket starts an argument list, split at the locale's list separator; a
    // list without its closing bracket fails with message 704.
    if (pos < text.size() && text[pos] == '(' &&
        !ReadArgumentList(text, values::Intl().ListSeparator, &pos, &arguments)) {
      app::ShowMessage(app::kButtonOk, 704, {});
      RecordFailure(FailureKind::kMissingBracket, name);
      return 0;
    }
    ClearSlots();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      st.Arguments[i] = UpToZero(EvaluateArgument(std::move(arguments[i])));
    }
    const unsigned failures_before = st.FailureCount;
    const CommandResult result = CallHandler(*row);
    ClearSlots();
    // Waiting messages are dispatched between commands, through the shell's hook when it has one.
    DispatchWaitingMessages();
    if (result != CommandResult::kDone) {
      RecordHandlerFailure(*row, result, failures_before);
      return 0;
    }
  }
}

}  // namespace

std::size_t WorkBufferLimit() {
  const std::size_t max_line = app::Settings().MaxLine;
  // One character is left for the terminator: MaxLine 256 gives 255, and a MaxLine of 0 or 1 still
  // gives 1.
  return max_line > 1 ? max_line - 1 : 1;
}

int RunCommandLine(std::string_view text) {
  DispatcherState& st = State();
  // A refused line returns 0 but records no failure.
  if (st.Depth >= 1) return 0;
  ++st.Depth;
  bool quiet = false;
  std::size_t start = 0;
  // Leading blanks and brackets are skipped, and any bracket makes the line quiet: "  [FileClose]
  // " runs "FileClose" quietly.
  while (start < text.size() && (IsCommandWhiteSpace(text[start]) || text[start] == '[')) {
    if (text[start] == '[') quiet = true;
    ++start;
  }
  std::size_t end = text.size();
  while (end > start && (IsCommandWhiteSpace(text[end - 1]) || text[end - 1] == ']')) --end;
  if (quiet) ++app::Quiet().Count;
  int result = RunCommands(text.substr(start, end - start));
  // A failed checkpoint makes the whole line count as failed even when every command was done.
  if (!CheckpointOpenDatabases()) result = 0;
  // Quiet(0) inside the line may already have ended the quiet: never go below zero, or the next
  // bracketed line would not be quiet.
  if (quiet && app::Quiet().Count > 0) --app::Quiet().Count;
  --st.Depth;
  RefreshStatusBar();
  return result;
}

bool RunMenuCommand(std::int32_t menu_id) {
  DispatcherState& st = State();
  // False only when refused or when the menu id has no command; a failing handler still returns
  // true.
  if (st.Depth >= 1) return false;
  const CommandRow* row = LookupMenuCommand(menu_id);
  if (row == nullptr) return false;
  ++st.Depth;
  ClearSlots();
  const unsigned failures_before = st.FailureCount;
  const CommandResult result = CallHandler(*row);
  ClearSlots();
  if (result != CommandResult::kDone) RecordHandlerFailure(*row, result, failures_before);
  (void)CheckpointOpenDatabases();
  --st.Depth;
  RefreshStatusBar();
  return true;
}

void PostCommandLine(WindowId window, std::string_view text) {
  State().Queue.push_back(PostedLine{window, std::string(text)});
}

bool CommandsPending() { return !State().Queue.empty(); }

int RunPostedCommands() {
  DispatcherState& st = State();
  if (st.Depth >= 1) return 0;
  int all_ran = 1;
  while (!st.Queue.empty()) {
    PostedLine line = std::move(st.Queue.front());
    st.Queue.pop_front();
    if (line.Window != kNoWindow && Hooks().ActivateWindow != nullptr) {
      (void)Hooks().ActivateWindow(line.Window);  // a window that has gone: run where we are
    }
    // Each queued line runs even after an earlier one failed; the result is 0 when any did.
    if (RunCommandLine(line.Text) == 0) all_ran = 0;
  }
  return all_ran;
}

// Slots are counted from the first up to the first empty one.
int ArgumentCount() {
  int count = 0;
  for (const std::optional<std::string>& slot : State().Arguments) {
    if (!slot) break;
    ++count;
  }
  return count;
}

bool HasArgument(int slot) {
  // Slots are numbered from 1; 0 or a slot past kArgumentSlots has no argument.
  if (slot < 1 || slot > kArgumentSlots) return false;
  return State().Arguments[static_cast<std::size_t>(slot - 1)].has_value();
}

std::string_view Argument(int slot) {
  if (!HasArgument(slot)) return {};
  return *State().Arguments[static_cast<std::size_t>(slot - 1)];
}

// The filled slots are joined with no separator, then cut to the work buffer.
std::string JoinArguments() {
  std::string joined;
  for (const std::optional<std::string>& slot : State().Arguments) {
    if (slot) joined += *slot;
  }
  return CutToWorkBuffer(std::move(joined));
}

CommandResult RunNestedCommandLine(std::string_view text) {
  DispatcherState& st = State();
  if (st.Nesting >= kMaxNesting) {
    // A command file that runs itself, or conditions nested without end: stop before the stack
    // runs out.
    app::ShowMessage(app::kButtonOk, 302, {CurrentCommandName()});
    RecordFailure(FailureKind::kFailed, CurrentCommandName());
    return CommandResult::kFailed;
  }
  ++st.Nesting;
  // The handler's own arguments are put aside so the nested line starts with empty slots and the
  // handler gets them back afterwards.
  Slots saved = std::exchange(st.Arguments, Slots{});
  const CommandRow* current = st.Current;
  st.Current = nullptr;
  // Depth is lowered so RunCommandLine's guard lets the line through; inside a repeat Depth is 2,
  // so it stays at 1 and the line is refused.
  --st.Depth;
  const unsigned failures_before = st.FailureCount;
  const int ran = RunCommandLine(text);
  ++st.Depth;
  --st.Nesting;
  st.Current = current;
  st.Arguments = std::move(saved);
  // A refused line (a repeated command may not start one) recorded nothing: it is not a failure.
  if (ran == 0 && st.FailureCount != failures_before) return CommandResult::kFailed;
  return CommandResult::kDone;
}

CommandResult RepeatLastCommand() {
  DispatcherState& st = State();
  if (st.Last == nullptr) return CommandResult::kDone;
  // Repeat(3, x) runs the last command three times with x as its first argument; a count of zero
  // or less does nothing.
  const int count = HasArgument(1) ? IntegerArgument(Argument(1)) : 1;
  if (count <= 0) return CommandResult::kDone;
  // The repeated command sees the arguments that follow the count.
  for (std::size_t i = 1; i < st.Arguments.size(); ++i) {
    st.Arguments[i - 1] = std::move(st.Arguments[i]);
  }
  st.Arguments.back().reset();
  const CommandRow* last = st.Last;
  const CommandRow* current = st.Current;
  const unsigned failures_before = st.FailureCount;
  st.Current = last;
  ++st.Depth;
  CommandResult result = CommandResult::kDone;
  // The repeats stop at the first result that is not done.
  for (int i = 0; i < count && result == CommandResult::kDone; ++i) result = last->Handler();
  --st.Depth;
  st.Current = current;
  if (result != CommandResult::kDone) RecordHandlerFailure(*last, result, failures_before);
  return result;
}

std::string_view CurrentCommandName() {
  const CommandRow* current = State().Current;
  return current == nullptr ? std::string_view() : current->Name;
}

int CommandDepth() { return State().Depth; }

bool AnyCommandFailed() { return State().AnyFailed; }

const CommandFailure& LastCommandFailure() { return State().LastFailure; }

// FailureCount is left alone so counts taken by commands still running stay comparable.
void ClearCommandFailures() {
  DispatcherState& st = State();
  st.AnyFailed = false;
  st.LastFailure = CommandFailure{};
}

// Clears the queue, the slots, the last command and the failures, and ends any quiet state.
void ResetDispatcher() {
  State() = DispatcherState{};
  app::Quiet() = app::QuietState{};
}

}  // namespace commands
