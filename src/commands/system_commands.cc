// Commands on what surrounds the program: other programs and documents, the media control
// interface (absent here), the current directory, the activity log, text typed into the current
// field, and the main and database windows (through the shell's state and hooks).
#include <string>
#include <utility>
#include <vector>

#include "app/activity_log.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/show_message.h"
#include "commands/active_record.h"
#include "commands/argument_reader.h"
#include "commands/dispatcher.h"
#include "commands/handlers.h"
#include "commands/seams.h"
#include "commands/shell_state.h"
#include "definitions/escape_sequences.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "storage/file_names.h"
#include "values/case_table.h"

namespace commands::handlers {
namespace {

constexpr std::size_t kMaxRunLine = 200;
constexpr std::size_t kMaxInsertText = 256;
constexpr std::string_view kMciAbsent = "not supported";

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsCommandWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsCommandWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Parameters of a program: words split at white space; double quotes group blanks into a word.
std::vector<std::string> SplitParameters(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (true) {
    while (at < text.size() && IsCommandWhiteSpace(text[at])) ++at;
    if (at >= text.size()) break;
    std::string word;
    bool quoted = false;
    while (at < text.size() && (quoted || !IsCommandWhiteSpace(text[at]))) {
      if (text[at] == '"') {
        quoted = !quoted;
      } else {
        word.push_back(text[at]);
      }
      ++at;
    }
    words.push_back(std::move(word));
  }
  return words;
}

// A name with an extension after its last '/' may be a document rather than a program.
bool HasExtension(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
}

bool ChangeDirectoryTo(std::string_view directory) {
  if (platform::ChangeDirectory(directory)) return true;
  app::ShowMessage(app::kButtonOk, 300, {directory});
  return false;
}

// Maximize, Minimize and Restore: the main window when the argument is a non-zero number, else
// the active database window (nothing when there is none).
CommandResult ShowWindowAs(WindowShow show) {
  if (HasArgument(1) && IntegerArgument(Argument(1)) != 0) {
    Shell().MainShow = show;
  } else if (seam::ActiveDatabase().WindowActive) {
    Shell().DatabaseShow = show;
  } else {
    return CommandResult::kDone;
  }
  NotifyShellStateChanged();
  return CommandResult::kDone;
}

}  // namespace

CommandResult SetTitle() {
  if (!HasArgument(1)) return CommandResult::kDone;
  Shell().MainTitle = std::string(Argument(1).substr(0, kMaxTitle));
  NotifyShellStateChanged();
  return CommandResult::kDone;
}

CommandResult Run() {
  std::string text;
  if (HasArgument(1)) {
    text = std::string(Argument(1));
  } else if (Hooks().CurrentFieldLine != nullptr) {
    std::string line = Hooks().CurrentFieldLine();
    if (line.size() > kMaxRunLine) line.resize(kMaxRunLine);
    text = values::LowerCase(Trim(line));
  }
  const std::string_view whole = Trim(text);
  if (whole.empty()) return CommandResult::kDone;
  std::size_t split = 0;
  while (split < whole.size() && !IsCommandWhiteSpace(whole[split])) ++split;
  const std::string program(whole.substr(0, split));
  const std::vector<std::string> parameters = SplitParameters(whole.substr(split));
  if (platform::StartProgram(program, parameters)) return CommandResult::kDone;
  if (HasExtension(program) && platform::OpenDocument(program)) return CommandResult::kDone;
  app::ShowMessage(app::kButtonOk, 305, {whole});
  return CommandResult::kFailed;
}

CommandResult MCI() {
  if (!HasArgument(1)) return CommandResult::kDone;
  const std::string_view strings = Argument(1);
  std::size_t at = 0;
  while (at <= strings.size()) {
    std::size_t end = at;
    while (end < strings.size() && strings[end] != '\r' && strings[end] != 0x0E &&
           strings[end] != ';') {
      ++end;
    }
    const std::string_view piece = Trim(strings.substr(at, end - at));
    if (!piece.empty()) {
      // There is no media control interface here: the first string fails.
      app::ShowMessage(app::kButtonOk, 301, {piece, kMciAbsent});
      return CommandResult::kFailed;
    }
    at = end + 1;
  }
  return CommandResult::kDone;
}

CommandResult Cd() {
  if (!HasArgument(1)) return CommandResult::kDone;
  return ChangeDirectoryTo(Argument(1)) ? CommandResult::kDone : CommandResult::kFailed;
}

CommandResult CdApplication() {
  return ChangeDirectoryTo(platform::ProgramDirectory()) ? CommandResult::kDone
                                                         : CommandResult::kFailed;
}

CommandResult CdDatabase() {
  const seam::DatabaseStatus db = seam::ActiveDatabase();
  if (!db.WindowActive) return CommandResult::kDone;
  const std::size_t slash = db.Path.rfind('/');
  if (slash == std::string::npos) return CommandResult::kDone;  // already beside it
  const std::string directory = slash == 0 ? std::string("/") : db.Path.substr(0, slash);
  return ChangeDirectoryTo(directory) ? CommandResult::kDone : CommandResult::kFailed;
}

CommandResult LogOn() {
  // A file log that cannot be started leaves file logging off without a word, as the log does.
  (void)app::LogOn(HasArgument(1) ? Argument(1) : std::string_view());
  return CommandResult::kDone;
}

CommandResult LogOff() {
  app::LogOff();
  return CommandResult::kDone;
}

CommandResult LogClear() {
  app::LogClear();
  return CommandResult::kDone;
}

CommandResult LogOptions() {
  std::uint32_t flags = app::Settings().LogFlags;
  if (Hooks().EditLogFlags != nullptr && Hooks().EditLogFlags(&flags)) {
    app::Settings().LogFlags = flags;
  }
  return CommandResult::kDone;
}

CommandResult Insert() {
  std::string text;
  if (HasArgument(1)) {
    text = std::string(Argument(1));
  } else if (Hooks().AskText == nullptr ||
             !Hooks().AskText(TextPrompt::kInsertText, kMaxInsertText, &text)) {
    return CommandResult::kDone;
  }
  if (Hooks().TypeText != nullptr) {
    // With a database open the text must reach its record; without one the shell's hook may
    // still take it (a dialog's edit line, say).
    if (ActiveRecordDatabase() != nullptr && !CurrentFieldTakesText()) {
      return CommandResult::kFailed;
    }
    Hooks().TypeText(definitions::DecodeEscapes(text, definitions::EscapeRules::kCommands));
  }
  return CommandResult::kDone;
}

CommandResult MoveWindow() {
  const int count = ArgumentCount();
  if (count < 4) return CommandResult::kDone;
  const int first = count >= 5 ? 2 : 1;
  WindowRect rect;
  rect.Left = IntegerArgument(Argument(first));
  rect.Top = IntegerArgument(Argument(first + 1));
  rect.Width = IntegerArgument(Argument(first + 2));
  rect.Height = IntegerArgument(Argument(first + 3));
  if (count >= 5) {
    const std::string path =
        platform::AbsolutePath(storage::DatabaseFilePath(Argument(1), app::kExtTex));
    if (Hooks().MoveDatabaseWindow != nullptr) (void)Hooks().MoveDatabaseWindow(path, rect);
    return CommandResult::kDone;
  }
  Shell().MainRect = rect;
  Shell().MainRectSet = true;
  NotifyShellStateChanged();
  return CommandResult::kDone;
}

CommandResult Maximize() { return ShowWindowAs(WindowShow::kMaximized); }

CommandResult Minimize() { return ShowWindowAs(WindowShow::kMinimized); }

CommandResult Restore() { return ShowWindowAs(WindowShow::kNormal); }

CommandResult NoSpellingChecker() { return CommandResult::kDone; }

CommandResult NoHelpSystem() { return CommandResult::kDone; }

}  // namespace commands::handlers
