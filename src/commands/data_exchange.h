// Data exchange, the server side: the topics and items other programs reach through the
// platform's bus service (platform/bus.h), and the notices sent to those that listen.
//
// Topics: "System", and each open database by the full path of its tex file. Every answer is
// text in the code page; the platform layer carries it over the bus.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "commands/shell_state.h"
#include "platform/bus.h"
#include "storage/database.h"

namespace commands {

inline constexpr std::string_view kExchangeServices[] = {"Orvalion", "qWin"};
inline constexpr std::string_view kSystemTopic = "System";
// Requests answer at most this many characters; a poke names a field in at most kMaxPokeItem.
inline constexpr std::size_t kMaxExchangeAnswer = 65517;
inline constexpr std::size_t kMaxPokeItem = 40;
inline constexpr std::size_t kMaxTopicPath = 259;

// Answers one transaction (the platform's BusHandler).
platform::BusOutcome AnswerExchange(const platform::BusCall& call, std::string* text);

// Starts the service under both names, with the command language's message dispatch handling
// the transactions that arrive while a command runs. False with *error set when it cannot.
// `loop` says who runs the loop: ServeBus (orvalion --serve), or the desktop's event loop, which
// watches platform::BusWatchNow and runs the queued executes between the user's acts.
[[nodiscard]] bool StartDataExchange(std::string* error,
                                     platform::BusLoop loop = platform::BusLoop::kOwnLoop);
void StopDataExchange();

// Activates the database window that a queued execute named (the shell's ActivateWindow hook).
bool ActivateExchangeWindow(WindowId window);

// Notices: each keeps its data as the item's latest notice and sends it to the listeners.
void NotifyOpen(const storage::Database& db);
void NotifyActivate(const storage::Database& db);
void NotifyClose(const storage::Database& db);
void NotifyCommand(std::string_view name);
void NotifyCreateRecord(const storage::Database& db, std::uint32_t record);
void NotifyLoadRecord(const storage::Database& db);
void NotifySaveRecord(const storage::Database& db);
void NotifyDeleteRecord(const storage::Database& db, std::uint32_t record);

// Forgets every latest notice and window mapping (start of a run, and tests).
void ResetDataExchange();

}  // namespace commands
