/*
 * Serves and calls a session-bus interface through libsystemd, which BusLoaded loads at run time
 * into the function table `api`. StartBusServer opens the user bus, registers a node enumerator
 * and a fallback vtable under kBusRootPath, and claims the requested names. After that, either
 * ServeBus runs its own sd-event loop or a host loop drives the connection through BusWatchNow and
 * ProcessReadyBusCalls. Incoming method calls reach OnMethod, which maps the object path to a
 * topic, reads the arguments and passes a BusCall to the handler through Answer. All server state
 * lives in the one ServerState returned by Server(), and StopBusServer resets it; CallBusService
 * is the client side and opens its own connection for each call.
 */
#include "platform/bus.h"

#include <poll.h>
#include <systemd/sd-bus.h>
#include <systemd/sd-event.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/codepage.h"
#include "platform/shared_library.h"

namespace platform {
namespace {

// libsystemd is loaded when the bus is first used: a program that never serves or calls a
// service does not map it, nor the compression and cryptography libraries it pulls in. Each
// function is typed from the library's own header.
// clang-format off
#define ORVALION_SD_BUS_FUNCTIONS(X)                                                         \
  X(sd_bus_add_fallback_vtable) X(sd_bus_add_node_enumerator) X(sd_bus_attach_event)         \
  X(sd_bus_call) X(sd_bus_detach_event) X(sd_bus_emit_signal) X(sd_bus_error_free)           \
  X(sd_bus_error_is_set) X(sd_bus_flush) X(sd_bus_flush_close_unref) X(sd_bus_get_events)    \
  X(sd_bus_get_fd) X(sd_bus_get_timeout) X(sd_bus_message_append) X(sd_bus_message_get_path) \
  X(sd_bus_message_new_method_call) X(sd_bus_message_read) X(sd_bus_message_unref)           \
  X(sd_bus_open_user) X(sd_bus_path_decode) X(sd_bus_path_encode) X(sd_bus_process)          \
  X(sd_bus_release_name) X(sd_bus_reply_method_errorf) X(sd_bus_reply_method_return)         \
  X(sd_bus_request_name) X(sd_bus_set_exit_on_disconnect) X(sd_bus_slot_unref)               \
  X(sd_event_add_post) X(sd_event_add_signal) X(sd_event_exit) X(sd_event_get_state)         \
  X(sd_event_new) X(sd_event_run) X(sd_event_unref)
// clang-format on

constexpr const char* kSystemdLibrary = "libsystemd.so.0";

// Holds one member per listed function, each typed as a pointer to the header's declaration, so
// calls through `api` are checked against the library's real signatures.
struct SystemdLibrary {
#define ORVALION_MEMBER(name) decltype(&::name) name = nullptr;
  ORVALION_SD_BUS_FUNCTIONS(ORVALION_MEMBER)
#undef ORVALION_MEMBER
};

// Set once the library and every function were found; nothing calls through it before.
const SystemdLibrary* api = nullptr;

// Declared ahead because BusLoaded patches the vtable's first entry, and kVtable is defined
// further down, after the handlers it names.
sd_bus_vtable* Vtable();

// Loads libsystemd on first use. False when it is missing, with the reason on *error.
bool BusLoaded(std::string* error) {
  // The static lambda runs only once, so a failed load is never retried and later callers get the
  // reason from the first failure.
  static std::string failure;
  static const bool loaded = [] {
    static SystemdLibrary table;
    void* library = LoadSharedLibrary(kSystemdLibrary, &failure);
    bool found = library != nullptr;
#define ORVALION_FIND(name) \
  found = found && FindSharedFunction(library, kSystemdLibrary, #name, &table.name, &failure);
    ORVALION_SD_BUS_FUNCTIONS(ORVALION_FIND)
#undef ORVALION_FIND
    // The vtable's first entry names the layout it was written for by the address of this
    // variable, which the header's SD_BUS_VTABLE_START takes at link time.
    void* format =
        found ? FindSharedSymbol(library, kSystemdLibrary, "sd_bus_object_vtable_format", &failure)
              : nullptr;
    // Without the format symbol the load counts as failed and `api` stays null.
    if (format == nullptr) return false;
    Vtable()[0].x.start.vtable_format_reference = static_cast<const unsigned*>(format);
    // `api` is set only after every lookup has succeeded, so a non-null `api` means every member
    // of the table is filled.
    api = &table;
    return true;
  }();
  if (!loaded && error != nullptr) *error = failure;
  return loaded;
}

constexpr std::string_view kSystemTopic = "System";

// State for the one server connection. Stop ends ServeBus's loop, Processing keeps
// ProcessReadyBusCalls from running inside itself, and SignalsBefore holds the mask in force
// before the own loop blocked SIGTERM and SIGINT.
struct ServerState {
  sd_bus* Bus = nullptr;
  sd_event* Event = nullptr;
  sd_bus_slot* Vtable = nullptr;
  sd_bus_slot* Enumerator = nullptr;
  BusTopicLister Topics = nullptr;
  BusHandler Handler = nullptr;
  BusIdle Idle = nullptr;
  std::vector<std::string> Names;
  bool Stop = false;
  bool Processing = false;
  bool SignalsBlocked = false;
  sigset_t SignalsBefore{};
};

ServerState& Server() {
  static ServerState state;
  return state;
}

std::string DatabasePathPrefix() { return std::string(kBusRootPath) + "/database"; }

std::string ErrorName(std::string_view outcome) {
  return std::string(kBusInterface) + "." + std::string(outcome);
}

// The topic an object path stands for; false when the path is no topic.
bool TopicOfPath(const char* path, std::string* topic) {
  // Two kinds of path are topics: the fixed System path, and any path under DatabasePathPrefix
  // whose decoded label is not empty once converted from UTF-8 to the code page.
  if (path == nullptr) return false;
  if (std::string(kBusRootPath) + "/" + std::string(kSystemTopic) == path) {
    *topic = std::string(kSystemTopic);
    return true;
  }
  char* label = nullptr;
  // Only a positive result means the path carries the prefix. The label that sd_bus_path_decode
  // allocates is freed with std::free below.
  if (api->sd_bus_path_decode(path, DatabasePathPrefix().c_str(), &label) <= 0 ||
      label == nullptr) {
    return false;
  }
  *topic = Utf8ToCodePage(label, SystemCodePage());
  std::free(label);
  return !topic->empty();
}

// Accepts every path that is a topic, with no object data, so the single fallback vtable serves
// every topic and the handlers learn the topic from the message's path.
int FindObject(sd_bus*, const char* path, const char*, void*, void** found, sd_bus_error*) {
  std::string topic;
  if (!TopicOfPath(path, &topic)) return 0;
  *found = nullptr;
  return 1;
}

// Lists the current topics as child nodes. calloc leaves the entry after the last path null, which
// ends the list.
int ListObjects(sd_bus*, const char*, void*, char*** nodes, sd_bus_error*) {
  std::vector<std::string> paths;
  if (Server().Topics != nullptr) {
    for (const std::string& topic : Server().Topics()) {
      std::string path = BusTopicPath(topic);
      // A topic that cannot be encoded gives an empty path and is left out.
      if (!path.empty()) paths.push_back(std::move(path));
    }
  }
  char** list = static_cast<char**>(std::calloc(paths.size() + 1, sizeof(char*)));
  if (list == nullptr) return -ENOMEM;
  for (std::size_t i = 0; i < paths.size(); ++i) list[i] = strdup(paths[i].c_str());
  *nodes = list;
  return 0;
}

// Every outcome other than kOk becomes an error named under kBusInterface. CallBusService maps
// those names back to BusClientResult values.
int Answer(sd_bus_message* m, BusMethod method, const BusCall& call) {
  std::string text;
  const BusOutcome outcome = Server().Handler(call, &text);
  switch (outcome) {
    case BusOutcome::kOk:
      break;
    case BusOutcome::kUnknownTopic:
      return api->sd_bus_reply_method_errorf(m, ErrorName("UnknownTopic").c_str(), "No such topic");
    case BusOutcome::kUnknownItem:
      return api->sd_bus_reply_method_errorf(m, ErrorName("UnknownItem").c_str(), "No such item");
    case BusOutcome::kNotProcessed:
      return api->sd_bus_reply_method_errorf(m, ErrorName("NotProcessed").c_str(),
                                             "Item not processed");
    case BusOutcome::kBusy:
      return api->sd_bus_reply_method_errorf(m, ErrorName("Busy").c_str(), "A command is running");
  }
  // Only Request and LatestNotice declare an "s" result in the vtable. The other methods reply
  // with an empty body, so any text the handler set for them is dropped.
  if (method == BusMethod::kRequest || method == BusMethod::kLatestNotice) {
    const std::string utf8 = CodePageToUtf8(text, SystemCodePage());
    return api->sd_bus_reply_method_return(m, "s", utf8.c_str());
  }
  return api->sd_bus_reply_method_return(m, "");
}

int OnMethod(sd_bus_message* m, BusMethod method) {
  BusCall call;
  call.Method = method;
  // An unknown path is refused before the handler runs, with the same error name the handler's
  // kUnknownTopic outcome produces.
  if (!TopicOfPath(api->sd_bus_message_get_path(m), &call.Topic)) {
    return api->sd_bus_reply_method_errorf(m, ErrorName("UnknownTopic").c_str(), "No such topic");
  }
  const char* item = nullptr;
  const char* data = nullptr;
  int r = 0;
  // Reads the arguments to match the vtable's signatures: Poke takes an item and data, Exit takes
  // nothing, and the others take only an item.
  if (method == BusMethod::kPoke) {
    r = api->sd_bus_message_read(m, "ss", &item, &data);
  } else if (method != BusMethod::kExit) {
    r = api->sd_bus_message_read(m, "s", &item);
  }
  if (r < 0) return r;  // sd-bus answers the caller with the reading error
  if (item != nullptr) call.Item = Utf8ToCodePage(item, SystemCodePage());
  if (data != nullptr) call.Data = Utf8ToCodePage(data, SystemCodePage());
  return Answer(m, method, call);
}

int OnRequest(sd_bus_message* m, void*, sd_bus_error*) { return OnMethod(m, BusMethod::kRequest); }
int OnPoke(sd_bus_message* m, void*, sd_bus_error*) { return OnMethod(m, BusMethod::kPoke); }
int OnExecute(sd_bus_message* m, void*, sd_bus_error*) { return OnMethod(m, BusMethod::kExecute); }
int OnLatestNotice(sd_bus_message* m, void*, sd_bus_error*) {
  return OnMethod(m, BusMethod::kLatestNotice);
}
int OnExit(sd_bus_message* m, void*, sd_bus_error*) { return OnMethod(m, BusMethod::kExit); }

// Filled in by BusLoaded: SD_BUS_VTABLE_START would make the program link libsystemd. The
// array is static, so every byte the entries do not name is zero, as sd-bus wants.
sd_bus_vtable kVtable[] = {
    {.type = _SD_BUS_VTABLE_START,
     .flags = 0,
     .x = {.start = {.element_size = sizeof(sd_bus_vtable),
                     .features = _SD_BUS_VTABLE_PARAM_NAMES,
                     .vtable_format_reference = nullptr}}},
    SD_BUS_METHOD("Request", "s", "s", OnRequest, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Poke", "ss", "", OnPoke, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Execute", "s", "", OnExecute, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("LatestNotice", "s", "s", OnLatestNotice, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Exit", "", "", OnExit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("Open", "s", 0),
    SD_BUS_SIGNAL("Activate", "s", 0),
    SD_BUS_SIGNAL("Close", "s", 0),
    SD_BUS_SIGNAL("Command", "s", 0),
    SD_BUS_SIGNAL("CreateRecord", "s", 0),
    SD_BUS_SIGNAL("LoadRecord", "s", 0),
    SD_BUS_SIGNAL("SaveRecord", "s", 0),
    SD_BUS_SIGNAL("DeleteRecord", "s", 0),
    SD_BUS_VTABLE_END,
};

// Gives BusLoaded access to kVtable, which is defined after BusLoaded.
sd_bus_vtable* Vtable() { return kVtable; }

// Runs inside the event loop when SIGTERM or SIGINT arrives through the signal sources that
// ServeBus adds.
int OnStopSignal(sd_event_source*, const struct signalfd_siginfo*, void*) {
  StopServingBus();
  return 0;
}

// A post source runs after each loop iteration that dispatched events, so the idle callback
// follows every batch of bus work.
int OnAfterDispatch(sd_event_source*, void*) {
  if (Server().Idle != nullptr) Server().Idle();
  return 0;
}

}  // namespace

std::string BusServiceName(std::string_view service) {
  // A name that contains a dot is taken as complete; any other name gets kBusNamePrefix put in
  // front of it.
  if (service.find('.') != std::string_view::npos) return std::string(service);
  return std::string(kBusNamePrefix) + std::string(service);
}

std::string BusTopicPath(std::string_view topic) {
  // The System topic needs no encoding and works even when libsystemd is missing. Any other topic
  // gives an empty path when the library cannot load or the encoding fails.
  if (topic == kSystemTopic) return std::string(kBusRootPath) + "/" + std::string(kSystemTopic);
  if (!BusLoaded(nullptr)) return {};
  const std::string utf8 = CodePageToUtf8(topic, SystemCodePage());
  char* path = nullptr;
  if (api->sd_bus_path_encode(DatabasePathPrefix().c_str(), utf8.c_str(), &path) < 0) return {};
  std::string result(path);
  std::free(path);
  return result;
}

bool StartBusServer(const std::string* services, std::size_t count, BusHandler handler,
                    BusIdle idle, BusTopicLister topics, std::string* error, BusLoop loop) {
  ServerState& st = Server();
  // Any earlier server is taken down first, so a second start replaces the first connection.
  StopBusServer();
  std::string reason;
  if (!BusLoaded(&reason)) {
    *error = "cannot connect to the session bus: " + reason;
    return false;
  }
  if (loop == BusLoop::kOwnLoop) {
    // The stop signals wait, blocked, for the loop to take them, so that a signal never cuts
    // into start-up or a command; one that comes before the loop runs ends it at once.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    // The previous mask is saved so that StopBusServer can put it back exactly as it was.
    sigprocmask(SIG_BLOCK, &stop_signals, &st.SignalsBefore);
    st.SignalsBlocked = true;
  }
  int r = api->sd_bus_open_user(&st.Bus);
  if (r < 0) {
    *error = std::string("cannot connect to the session bus: ") + std::strerror(-r);
    StopBusServer();
    return false;
  }
  st.Handler = handler;
  st.Idle = idle;
  st.Topics = topics;
  // The enumerator and the fallback vtable are both registered under kBusRootPath, so every path
  // below it is routed to ListObjects, FindObject and the method handlers.
  r = api->sd_bus_add_node_enumerator(st.Bus, &st.Enumerator, std::string(kBusRootPath).c_str(),
                                      ListObjects, nullptr);
  if (r >= 0) {
    r = api->sd_bus_add_fallback_vtable(st.Bus, &st.Vtable, std::string(kBusRootPath).c_str(),
                                        std::string(kBusInterface).c_str(), kVtable, FindObject,
                                        nullptr);
  }
  // Names are requested in order. On the first failure, StopBusServer releases the names already
  // recorded in Names.
  for (std::size_t i = 0; r >= 0 && i < count; ++i) {
    const std::string name = BusServiceName(services[i]);
    r = api->sd_bus_request_name(st.Bus, name.c_str(), 0);
    if (r < 0) {
      *error = "cannot own the bus name " + name + ": " + std::strerror(-r);
      StopBusServer();
      return false;
    }
    st.Names.push_back(name);
  }
  // r is negative here only when registering the enumerator or the vtable failed, because a failed
  // name request has already returned.
  if (r < 0) {
    *error = std::string("cannot serve on the session bus: ") + std::strerror(-r);
    StopBusServer();
    return false;
  }
  return true;
}

bool ServeBus() {
  ServerState& st = Server();
  if (st.Bus == nullptr) return false;
  st.Stop = false;
  // Each setup step runs only if the one before it succeeded. Exit-on-disconnect makes the loop
  // finish when the bus connection drops.
  bool ok = api->sd_event_new(&st.Event) >= 0 &&
            api->sd_bus_attach_event(st.Bus, st.Event, 0) >= 0 &&
            api->sd_bus_set_exit_on_disconnect(st.Bus, 1) >= 0 &&
            api->sd_event_add_signal(st.Event, nullptr, SIGTERM, OnStopSignal, nullptr) >= 0 &&
            api->sd_event_add_signal(st.Event, nullptr, SIGINT, OnStopSignal, nullptr) >= 0 &&
            api->sd_event_add_post(st.Event, nullptr, OnAfterDispatch, nullptr) >= 0;
  // Transactions that came before the loop started are answered first.
  if (ok && st.Idle != nullptr) st.Idle();
  // StopServingBus sets Stop and also calls sd_event_exit, which marks the loop finished, so
  // either check ends the loop.
  while (ok && !st.Stop) {
    const int r = api->sd_event_run(st.Event, UINT64_MAX);
    if (r < 0) ok = false;
    if (api->sd_event_get_state(st.Event) == SD_EVENT_FINISHED) break;
  }
  // The event loop is detached and released on every way out of the loop, which leaves the bus
  // open for StopBusServer or for another ServeBus.
  api->sd_bus_detach_event(st.Bus);
  st.Event = api->sd_event_unref(st.Event);
  return ok;
}

void StopServingBus() {
  ServerState& st = Server();
  st.Stop = true;
  // While the loop runs, sd_event_exit also makes the current sd_event_run return, so the Stop
  // flag is seen without waiting for another event.
  if (st.Event != nullptr) (void)api->sd_event_exit(st.Event, 0);
}

void StopBusServer() {
  ServerState& st = Server();
  if (api == nullptr) return;  // nothing was ever opened
  if (st.Bus != nullptr) {
    for (const std::string& name : st.Names) (void)api->sd_bus_release_name(st.Bus, name.c_str());
    (void)api->sd_bus_flush(st.Bus);
  }
  // The slots are released before the bus they belong to, and both are set from the unref results
  // so that later calls find them cleared.
  st.Vtable = api->sd_bus_slot_unref(st.Vtable);
  st.Enumerator = api->sd_bus_slot_unref(st.Enumerator);
  st.Topics = nullptr;
  st.Bus = api->sd_bus_flush_close_unref(st.Bus);
  st.Names.clear();
  st.Handler = nullptr;
  st.Idle = nullptr;
  // The saved mask is put back only when StartBusServer had blocked the signals.
  if (st.SignalsBlocked) sigprocmask(SIG_SETMASK, &st.SignalsBefore, nullptr);
  st.SignalsBlocked = false;
}

// For callers that do not need to know whether any call was handled.
void DispatchWaitingBusCalls() { (void)ProcessReadyBusCalls(); }

// Opens and closes a connection only to test whether the bus can be reached. The library loaded
// here stays loaded.
bool SessionBusAvailable() {
  if (!BusLoaded(nullptr)) return false;
  sd_bus* bus = nullptr;
  const bool available = api->sd_bus_open_user(&bus) >= 0;
  api->sd_bus_flush_close_unref(bus);
  return available;
}

bool BusServing() { return Server().Bus != nullptr; }

// Tells a host event loop which descriptor to watch, in which directions, and how long to wait
// before sd-bus wants to run.
BusWatchState BusWatchNow() {
  BusWatchState watch;
  sd_bus* bus = Server().Bus;
  if (bus == nullptr) return watch;
  watch.Fd = api->sd_bus_get_fd(bus);
  if (watch.Fd < 0) {
    watch.Fd = -1;
    return watch;
  }
  const int events = api->sd_bus_get_events(bus);
  // An error from sd_bus_get_events still sets Read, while Write is set only for an explicit
  // POLLOUT.
  watch.Read = events < 0 || (events & POLLIN) != 0;
  watch.Write = events > 0 && (events & POLLOUT) != 0;
  std::uint64_t until = 0;
  // sd-bus gives an absolute CLOCK_MONOTONIC time in microseconds, or UINT64_MAX for no timeout.
  // For example, 2500 µs ahead becomes 3 ms.
  if (api->sd_bus_get_timeout(bus, &until) >= 0 && until != UINT64_MAX) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t now_us = static_cast<std::uint64_t>(now.tv_sec) * 1000000u +
                                 static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
    // Rounded up, so that the turn comes when sd-bus's time has passed, not just before.
    watch.TimeoutMs =
        until <= now_us ? 0 : static_cast<std::int64_t>((until - now_us + 999) / 1000);
  }
  return watch;
}

bool ProcessReadyBusCalls() {
  ServerState& st = Server();
  // The Processing flag keeps a handler that calls back into this function from running
  // sd_bus_process again inside itself.
  if (st.Bus == nullptr || st.Processing) return false;
  st.Processing = true;
  bool handled = false;
  while (api->sd_bus_process(st.Bus, nullptr) > 0) handled = true;
  st.Processing = false;
  return handled;
}

void EmitBusSignal(std::string_view topic, std::string_view item, std::string_view data) {
  sd_bus* bus = Server().Bus;
  if (bus == nullptr) return;
  const std::string path = BusTopicPath(topic);
  const std::string member(item);
  const std::string utf8 = CodePageToUtf8(data, SystemCodePage());
  // Sends nothing when the topic cannot be turned into a path.
  if (path.empty()) return;
  (void)api->sd_bus_emit_signal(bus, path.c_str(), std::string(kBusInterface).c_str(),
                                member.c_str(), "s", utf8.c_str());
}

BusClientResult CallBusService(std::string_view service, std::string_view topic, BusMethod method,
                               std::string_view item, std::string_view data,
                               std::uint32_t timeout_ms, std::string* reply) {
  // Indexed by the BusMethod value, so this order must follow BusMethod's order.
  static constexpr const char* kMembers[] = {"Request", "Poke", "Execute", "LatestNotice", "Exit"};
  sd_bus* bus = nullptr;
  // Without libsystemd there is no bus to reach, as when the bus cannot be opened.
  if (!BusLoaded(nullptr) || api->sd_bus_open_user(&bus) < 0) return BusClientResult::kNoServer;
  const std::string name = BusServiceName(service);
  const std::string path = BusTopicPath(topic);
  BusClientResult result = BusClientResult::kFailed;
  sd_bus_message* call = nullptr;
  sd_bus_message* answer = nullptr;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  const std::string item_utf8 = CodePageToUtf8(item, SystemCodePage());
  const std::string data_utf8 = CodePageToUtf8(data, SystemCodePage());
  // A topic that cannot be turned into a path becomes -EINVAL, and the call ends as kFailed
  // without sending anything.
  int r = path.empty() ? -EINVAL
                       : api->sd_bus_message_new_method_call(bus, &call, name.c_str(), path.c_str(),
                                                             std::string(kBusInterface).c_str(),
                                                             kMembers[static_cast<int>(method)]);
  if (r >= 0 && method == BusMethod::kPoke) {
    r = api->sd_bus_message_append(call, "ss", item_utf8.c_str(), data_utf8.c_str());
  } else if (r >= 0 && method != BusMethod::kExit) {
    r = api->sd_bus_message_append(call, "s", item_utf8.c_str());
  }
  if (r >= 0) {
    // The timeout is converted from milliseconds to the microseconds sd_bus_call expects. Widening
    // to 64 bits first keeps the multiplication from overflowing.
    r = api->sd_bus_call(bus, call, std::uint64_t{timeout_ms} * 1000, &error, &answer);
    if (r >= 0) {
      result = BusClientResult::kOk;
      const char* text = nullptr;
      // A reply is read only when the caller wants one and the answer carries a string. Poke,
      // Execute and Exit answers carry none, so for them *reply is left as it was.
      if (reply != nullptr && api->sd_bus_message_read(answer, "s", &text) > 0 && text != nullptr) {
        *reply = Utf8ToCodePage(text, SystemCodePage());
      }
    } else if (api->sd_bus_error_is_set(&error)) {
      const std::string_view err = error.name;
      // Errors meaning that no one serves the name, the path or the topic count as kNoServer.
      // Error names not listed here leave the result at kFailed.
      if (err == SD_BUS_ERROR_SERVICE_UNKNOWN || err == SD_BUS_ERROR_NAME_HAS_NO_OWNER ||
          err == SD_BUS_ERROR_UNKNOWN_OBJECT || err == ErrorName("UnknownTopic")) {
        result = BusClientResult::kNoServer;
      } else if (err == SD_BUS_ERROR_NO_REPLY || err == SD_BUS_ERROR_TIMEOUT) {
        result = BusClientResult::kTimeOut;
      } else if (err == ErrorName("Busy")) {
        result = BusClientResult::kBusy;
      } else if (err == ErrorName("NotProcessed") || err == ErrorName("UnknownItem")) {
        result = BusClientResult::kNotProcessed;
      }
    } else if (r == -ETIMEDOUT) {
      result = BusClientResult::kTimeOut;
    }
  }
  api->sd_bus_error_free(&error);
  api->sd_bus_message_unref(answer);
  api->sd_bus_message_unref(call);
  api->sd_bus_flush_close_unref(bus);
  return result;
}

}  // namespace platform
