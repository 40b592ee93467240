// The activity log: one line per entry (time, blank, text), to the log file or the in-memory log
// window, filtered by the categories of the LogFlags setting. Diagnostic codes bypass the filter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/messages.h"

namespace app {

// Category bits of LogFlags. They are stored in settings files: never renumber them.
inline constexpr std::uint32_t kLogCommands = 0x1;
inline constexpr std::uint32_t kLogFiles = 0x2;
inline constexpr std::uint32_t kLogImportLines = 0x4;
inline constexpr std::uint32_t kLogProgress = 0x8;
inline constexpr std::uint32_t kLogSearches = 0x10;
inline constexpr std::uint32_t kLogMessages = 0x40;
inline constexpr std::uint32_t kLogRecords = 0x80;
inline constexpr std::uint32_t kLogTimes = 0x100;
inline constexpr std::uint32_t kLogStart = 0x200;
inline constexpr std::uint32_t kLogLoads = 0x400;

// Writes message `number` to the log when its category is enabled.
void LogMessage(std::uint32_t category, unsigned number, std::initializer_list<MessageArg> args);
// Writes a finished text to the log when its category is enabled.
void LogText(std::uint32_t category, std::string_view text);

// Diagnostic codes: internal conditions with no user message, logged whatever LogFlags holds.
void LogDiagnostic(unsigned code);                             // "Extended Message %04u."
void LogDiagnostic(unsigned code, unsigned long value);        // "... %04u, %lu."
void LogDiagnosticText(unsigned code, std::string_view text);  // "... %04u, '%s'."
void LogDiagnosticInt(unsigned code, int value);               // "... %04u, %d."

// Entries logged on a thread that must not write the log itself (a merge beside an import) are
// kept until WriteLogEntries writes them, in order, on the thread that owns the log. Category 0
// stands for a diagnostic, written whatever LogFlags holds.
struct LogEntry {
  std::uint32_t Category = 0;
  std::string Text;
};
// For the calling thread only: entries go to *sink from now on (nullptr: to the log again).
void CollectLogEntries(std::vector<LogEntry>* sink);
void WriteLogEntries(const std::vector<LogEntry>& entries);

// Where entries go; the file and the window may both be on. Entries are written only while one
// of them is on.
struct ActivityLogState {
  bool ToFile = false;
  bool ToWindow = false;
  std::string FilePath;                  // the log file while ToFile
  std::vector<std::string> WindowLines;  // the log window's entries ("HH:MM:SS text"), oldest first
};
[[nodiscard]] const ActivityLogState& ActivityLog();

// The log window keeps this many entries; older ones leave it first.
inline constexpr std::size_t kLogWindowLines = 5000;
inline constexpr std::string_view kLogFileName = "qwinlog.txt";
// The log file: kLogFileName in platform::StateDirectory().
[[nodiscard]] std::string LogFilePath();

// Starts the file log: creates the file empty (and its directory when needed) and writes entry
// 555 with the file's path and the date. False when the file cannot be created: file logging is
// then off.
[[nodiscard]] bool StartFileLog();
void StartWindowLog();
// The key "Log" of the settings: a value beginning with F or f starts the file log, W or w the
// window log; any other value does nothing.
void StartLogFromSetting(std::string_view value);

// Commands. LogOn starts the file log when its argument is a non-zero number and the window log
// otherwise; false when the file log was asked for and could not be started. LogOff stops both;
// LogClear empties the log window.
[[nodiscard]] bool LogOn(std::string_view argument);
void LogOff();
void LogClear();

// The shell's log window: told of every entry appended to WindowLines, so that it can show the
// entry without taking the focus from the main window. nullptr removes the hook.
using LogWindowHook = void (*)(std::string_view line);
void SetLogWindowHook(LogWindowHook hook);
// The shell calls this when the user closed the log window: window logging stops.
void LogWindowClosed();

}  // namespace app
