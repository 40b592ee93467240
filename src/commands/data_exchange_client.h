// Data exchange, the client side: transactions sent to another program's service over the
// platform's bus service, each waiting at most DdeTimeOut seconds. Errors come back as the texts
// of messages 714 to 718, never as failures of their own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commands/command_table.h"

namespace commands {

// Error texts hold at most this many characters.
inline constexpr std::size_t kMaxExchangeError = 63;

// The data of a request for `item`, or the text of an error message.
[[nodiscard]] std::string DdeRequestText(std::string_view service, std::string_view topic,
                                         std::string_view item);
// Nothing when the command line was accepted, else the text of an error message.
[[nodiscard]] std::optional<std::string> DdeExecuteText(std::string_view service,
                                                        std::string_view topic,
                                                        std::string_view command);

namespace handlers {
// DdeExecute(service, topic, command): shows an error text with message 451 and fails.
CommandResult DdeExecute();
}  // namespace handlers

}  // namespace commands
