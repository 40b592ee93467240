// The activity log. Each entry is one line, "HH:MM:SS text"; in the file each line ends with CR LF
// and is appended by its own open, write and close, so that the file stays complete when the
// program stops at any point. A failed write switches the file log off rather than retrying.
#include "app/activity_log.h"

#include <algorithm>
#include <utility>

#include "app/option_keys.h"
#include "app/settings.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "platform/system.h"

namespace app {
namespace {

// Shared log state and the window hook, reached only through Globals(), whose function-local
// static is built on first use.
struct LogGlobals {
  ActivityLogState State;
  LogWindowHook WindowHook = nullptr;
};

LogGlobals& Globals() {
  static LogGlobals globals;
  return globals;
}

// Clamping keeps the output at exactly two digits: 7 gives "07", 123 gives "99" and -1 gives "00".
void AppendTwoDigits(int value, std::string* out) {
  value = std::clamp(value, 0, 99);
  out->push_back(static_cast<char>('0' + value / 10));
  out->push_back(static_cast<char>('0' + value % 10));
}

std::string TimeText(const platform::LocalTime& now) {
  std::string out;
  AppendTwoDigits(now.Hour, &out);
  out += ':';
  AppendTwoDigits(now.Minute, &out);
  out += ':';
  AppendTwoDigits(now.Second, &out);
  return out;
}

// The year is written with as many digits as std::to_string gives; month and day are padded to two
// digits.
std::string DateText(const platform::LocalTime& now) {
  std::string out = std::to_string(now.Year) + "-";
  AppendTwoDigits(now.Month, &out);
  out += '-';
  AppendTwoDigits(now.Day, &out);
  return out;
}

// Each entry opens the file, writes at its current size (that is, at the end) and closes it again;
// any failing step returns false.
bool AppendToFile(const std::string& path, std::string_view line) {
  platform::File file;
  if (!platform::OpenFile(path, platform::Access::kReadWrite, platform::Share::kAll, &file))
    return false;
  std::uint64_t size = 0;
  if (!platform::FileSize(file, &size)) return false;
  if (!platform::WriteAt(file, size, line)) return false;
  return platform::Close(&file);
}

// Nothing is formatted when neither target is on; otherwise the entry is the time, a space and the
// text.
void WriteEntry(std::string_view text) {
  ActivityLogState& state = Globals().State;
  if (!state.ToFile && !state.ToWindow) return;
  std::string line = TimeText(platform::Now());
  line += ' ';
  line += text;
  // One entry is one line: message texts with line breaks (406, message boxes) are joined.
  std::replace_if(
      line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  if (state.ToWindow) {
    // Drops the oldest lines so that after the push at most kLogWindowLines remain; with a limit
    // of 100 and 100 lines held, size - 100 + 1 = 1 line is erased.
    if (state.WindowLines.size() >= kLogWindowLines)
      state.WindowLines.erase(
          state.WindowLines.begin(),
          state.WindowLines.begin() +
              static_cast<std::ptrdiff_t>(state.WindowLines.size() - kLogWindowLines + 1));
    state.WindowLines.push_back(line);
    if (Globals().WindowHook != nullptr) Globals().WindowHook(line);
  }
  if (state.ToFile) {
    // The line is converted from the configured code page to UTF-8; a failed append turns the file
    // log off, so later entries go only to the window.
    const std::string bytes = platform::CodePageToUtf8(line, Settings().CodePage) + "\r\n";
    if (!AppendToFile(state.FilePath, bytes)) state.ToFile = false;
  }
}

// A category is written only when some target is on and its bit is set in LogFlags.
bool CategoryOn(std::uint32_t category) {
  const ActivityLogState& state = Globals().State;
  return (state.ToFile || state.ToWindow) && (Settings().LogFlags & category) != 0;
}

// When set, log calls on this thread queue entries here instead of writing them; diagnostics are
// queued with category 0.
thread_local std::vector<LogEntry>* t_collected = nullptr;

// Diagnostics skip the category test and are written whenever a target is on.
void WriteDiagnostic(std::string text) {
  if (t_collected != nullptr) {
    t_collected->push_back({0, std::move(text)});
  } else {
    WriteEntry(text);
  }
}

}  // namespace

void LogMessage(std::uint32_t category, unsigned number, std::initializer_list<MessageArg> args) {
  if (t_collected != nullptr) {
    t_collected->push_back({category, FormatMessage(number, args)});
  } else if (CategoryOn(category)) {
    WriteEntry(FormatMessage(number, args));
  }
}

void LogText(std::uint32_t category, std::string_view text) {
  if (t_collected != nullptr) {
    t_collected->push_back({category, std::string(text)});
  } else if (CategoryOn(category)) {
    WriteEntry(text);
  }
}

void LogDiagnostic(unsigned code) { WriteDiagnostic(FormatMessage(350, {code})); }

void LogDiagnostic(unsigned code, unsigned long value) {
  WriteDiagnostic(FormatMessage(360, {code, value}));
}

void LogDiagnosticText(unsigned code, std::string_view text) {
  WriteDiagnostic(FormatMessage(361, {code, text}));
}

void LogDiagnosticInt(unsigned code, int value) {
  WriteDiagnostic(FormatMessage(362, {code, value}));
}

// Passing nullptr ends collecting; the caller's vector must stay alive while it is set.
void CollectLogEntries(std::vector<LogEntry>* sink) { t_collected = sink; }

// Category 0 entries (diagnostics) are always replayed; the others are filtered by the flags as
// they stand at replay time.
void WriteLogEntries(const std::vector<LogEntry>& entries) {
  for (const LogEntry& entry : entries) {
    if (entry.Category == 0 || CategoryOn(entry.Category)) WriteEntry(entry.Text);
  }
}

const ActivityLogState& ActivityLog() { return Globals().State; }

std::string LogFilePath() { return platform::JoinPath(platform::StateDirectory(), kLogFileName); }

// The file log is switched off first, so a start that fails leaves it off; the path is kept and
// the log turned on only after the directory and file are made.
bool StartFileLog() {
  ActivityLogState& state = Globals().State;
  state.ToFile = false;
  const std::string path = LogFilePath();
  platform::File file;
  if (!platform::MakeDirectories(platform::StateDirectory()) ||
      !platform::CreateFile(path, platform::Share::kAll, &file) || !platform::Close(&file))
    return false;
  state.FilePath = path;
  state.ToFile = true;
  LogMessage(kLogStart, 555, {path, DateText(platform::Now())});
  return true;
}

void StartWindowLog() { Globals().State.ToWindow = true; }

// Only the first letter counts, in either case: F starts the file log, W the window log, anything
// else nothing.
void StartLogFromSetting(std::string_view value) {
  if (value.empty()) return;
  if (value.front() == 'F' || value.front() == 'f') {
    (void)StartFileLog();  // a log that cannot start is simply off
  } else if (value.front() == 'W' || value.front() == 'w') {
    StartWindowLog();
  }
}

// A nonzero argument asks for the file log, whose start can fail; zero starts the window log,
// which always succeeds.
bool LogOn(std::string_view argument) {
  if (ParseSignedSetting(argument) != 0) return StartFileLog();
  StartWindowLog();
  return true;
}

// The kept window lines and file path are left as they are.
void LogOff() {
  Globals().State.ToFile = false;
  Globals().State.ToWindow = false;
}

void LogClear() { Globals().State.WindowLines.clear(); }

void SetLogWindowHook(LogWindowHook hook) { Globals().WindowHook = hook; }

// Only the window target stops; a running file log goes on.
void LogWindowClosed() { Globals().State.ToWindow = false; }

}  // namespace app
