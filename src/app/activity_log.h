// The activity log: one line per entry (time, blank, text), to the log file or the in-memory log
// window, filtered by the categories of the LogFlags setting. Diagnostic codes bypass the filter.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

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
void LogDiagnostic(unsigned code);                              // "Extended Message %04u."
void LogDiagnostic(unsigned code, unsigned long value);         // "... %04u, %lu."
void LogDiagnosticText(unsigned code, std::string_view text);   // "... %04u, '%s'."
void LogDiagnosticInt(unsigned code, int value);                // "... %04u, %d."

}  // namespace app
