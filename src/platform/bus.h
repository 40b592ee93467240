// The platform's data exchange service: the user's session bus (D-Bus, through sd-bus). Service
// names become well-known bus names under kBusNamePrefix, topics become object paths under
// kBusRootPath, and the transactions become methods of interface kBusInterface. Only the session
// bus of the calling user is used; nothing listens on a network socket.
//
// Text crosses this layer in the code page; the bus carries UTF-8, converted here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::string_view kBusNamePrefix = "org.orvalion.";
inline constexpr std::string_view kBusRootPath = "/org/orvalion";
inline constexpr std::string_view kBusInterface = "org.orvalion.DataExchange";

// How a transaction was answered. Each outcome but kOk travels as a D-Bus error named
// kBusInterface + "." + the outcome's name (UnknownTopic, UnknownItem, NotProcessed, Busy).
enum class BusOutcome : std::uint8_t { kOk, kUnknownTopic, kUnknownItem, kNotProcessed, kBusy };

// The transactions of a server; each answers its outcome and, for a request, *text.
enum class BusMethod : std::uint8_t { kRequest, kPoke, kExecute, kLatestNotice, kExit };
struct BusCall {
  BusMethod Method = BusMethod::kRequest;
  std::string Topic;  // "System" or a database's path
  std::string Item;   // the item, or the command line of an execute
  std::string Data;   // the data of a poke
};
using BusHandler = BusOutcome (*)(const BusCall& call, std::string* text);
// Runs after every turn of the loop that handled something: what the transactions queued.
using BusIdle = void (*)();
// The topics open now, "System" first: the objects a client sees when it lists the tree.
using BusTopicLister = std::vector<std::string> (*)();

// The bus name of a service: a name with a dot is taken as it is, any other gets the prefix.
[[nodiscard]] std::string BusServiceName(std::string_view service);
// The object path of a topic: "System" is kBusRootPath/System, any other topic (a database's
// path) is kBusRootPath/database/ followed by the topic escaped as sd-bus escapes path labels.
[[nodiscard]] std::string BusTopicPath(std::string_view topic);

// Who runs the server's loop: ServeBus (kOwnLoop), or a program's own event loop that watches
// the connection (kProgramLoop, with BusWatchNow and ProcessReadyBusCalls).
enum class BusLoop : std::uint8_t { kOwnLoop, kProgramLoop };

// Connects to the session bus and takes the well-known names of the services. False (with a line
// on *error) when there is no session bus or a name is taken already. With kOwnLoop, SIGTERM and
// SIGINT wait blocked for ServeBus; a program loop keeps its own handling of them.
[[nodiscard]] bool StartBusServer(const std::string* services, std::size_t count,
                                  BusHandler handler, BusIdle idle, BusTopicLister topics,
                                  std::string* error, BusLoop loop = BusLoop::kOwnLoop);
// True when the user's session bus can be reached (a connection is made and dropped).
[[nodiscard]] bool SessionBusAvailable();
// True while StartBusServer's connection is open.
[[nodiscard]] bool BusServing();
// Answers transactions until an Exit call, SIGTERM or SIGINT, or the bus goes away. False
// when the loop failed.
[[nodiscard]] bool ServeBus();
// Asks ServeBus to return after the current turn.
void StopServingBus();
// Gives up the names and the connection.
void StopBusServer();
// Handles the transactions that wait, without blocking: for the command language's message
// dispatch between commands.
void DispatchWaitingBusCalls();

// What a program's own loop watches to serve the bus: the connection's descriptor, whether it
// waits to read and to write, and the time until sd-bus needs a turn anyway (a call's time-out).
struct BusWatchState {
  int Fd = -1;  // -1 when no server runs
  bool Read = false;
  bool Write = false;
  std::int64_t TimeoutMs = -1;  // -1: none
};
// Asks again after every turn: what the connection waits for changes with what it handled and
// with what was sent (a signal waiting in the write queue).
[[nodiscard]] BusWatchState BusWatchNow();
// Handles every transaction that is ready, and writes what waits to be written, without
// blocking. True when something was handled. A call made while it runs (a command dispatching
// messages inside a transaction) does nothing and answers false.
bool ProcessReadyBusCalls();
// Sends the advise signal `item` (argument: `data`) from the topic's object.
void EmitBusSignal(std::string_view topic, std::string_view item, std::string_view data);

// The client side: one method call to another program's service.
enum class BusClientResult : std::uint8_t {
  kOk,
  kNoServer,      // no such service, or it refused the topic
  kTimeOut,       // no answer within the time allowed
  kBusy,          // the server is running a command
  kNotProcessed,  // the server could not handle the item
  kFailed,        // any other failure (no session bus, a broken reply)
};
[[nodiscard]] BusClientResult CallBusService(std::string_view service, std::string_view topic,
                                             BusMethod method, std::string_view item,
                                             std::string_view data, std::uint32_t timeout_ms,
                                             std::string* reply);

}  // namespace platform
