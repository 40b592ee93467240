/*
 * Sends requests and executes to another program's service through platform::CallBusService, each
 * waiting as long as the DdeTimeOut setting allows, and turns every result other than kOk into the
 * text of a numbered message. DdeRequestText hands back either the reply or that error text in the
 * same string, so its caller cannot tell the two apart; DdeExecuteText hands back only the error,
 * or nothing. The DdeExecute handler needs all three arguments and quietly does nothing without
 * them; with an error it shows message 451 and fails.
 */
#include "commands/data_exchange_client.h"

#include "app/messages.h"
#include "app/settings.h"
#include "app/show_message.h"
#include "commands/dispatcher.h"
#include "platform/bus.h"

namespace commands {
namespace {

constexpr unsigned kMsgShowText = 451;
constexpr std::size_t kMaxRequestData = 65536;
constexpr unsigned kMsgNoServer = 714;
constexpr unsigned kMsgTimeOut = 715;
constexpr unsigned kMsgBusy = 716;
constexpr unsigned kMsgNotProcessed = 717;
constexpr unsigned kMsgGeneral = 718;

// The setting is in seconds and is widened to 32 bits before the multiply: DdeTimeOut 10 gives
// 10000 ms.
std::uint32_t TimeOutMs() { return std::uint32_t{app::Settings().DdeTimeOut} * 1000; }

std::optional<std::string> ErrorText(platform::BusClientResult result) {
  unsigned number = 0;
  switch (result) {
    case platform::BusClientResult::kOk:
      return std::nullopt;
    case platform::BusClientResult::kNoServer:
      number = kMsgNoServer;
      break;
    case platform::BusClientResult::kTimeOut:
      number = kMsgTimeOut;
      break;
    case platform::BusClientResult::kBusy:
      number = kMsgBusy;
      break;
    case platform::BusClientResult::kNotProcessed:
      number = kMsgNotProcessed;
      break;
    case platform::BusClientResult::kFailed:
      number = kMsgGeneral;
      break;
  }
  // The message text is cut to kMaxExchangeError, so a 70-character message keeps its first 63
  // characters.
  std::string text(app::MessageText(number));
  if (text.size() > kMaxExchangeError) text.resize(kMaxExchangeError);
  return text;
}

}  // namespace

std::string DdeRequestText(std::string_view service, std::string_view topic,
                           std::string_view item) {
  std::string reply;
  const platform::BusClientResult result = platform::CallBusService(
      service, topic, platform::BusMethod::kRequest, item, {}, TimeOutMs(), &reply);
  // An error text replaces the reply, so the reply limit below applies only to data that really
  // came back.
  if (std::optional<std::string> error = ErrorText(result)) return *error;
  if (reply.size() > kMaxRequestData) reply.resize(kMaxRequestData);
  return reply;
}

std::optional<std::string> DdeExecuteText(std::string_view service, std::string_view topic,
                                          std::string_view command) {
  const platform::BusClientResult result = platform::CallBusService(
      service, topic, platform::BusMethod::kExecute, command, {}, TimeOutMs(), nullptr);
  return ErrorText(result);
}

namespace handlers {

CommandResult DdeExecute() {
  // A missing argument counts as done, not failed, and sends nothing.
  if (!HasArgument(1) || !HasArgument(2) || !HasArgument(3)) return CommandResult::kDone;
  const std::optional<std::string> error = DdeExecuteText(Argument(1), Argument(2), Argument(3));
  if (!error) return CommandResult::kDone;
  app::ShowMessage(app::kButtonOk, kMsgShowText, {*error});
  return CommandResult::kFailed;
}

}  // namespace handlers
}  // namespace commands
