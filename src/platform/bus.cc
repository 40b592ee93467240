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

namespace platform {
namespace {

constexpr std::string_view kSystemTopic = "System";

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
  if (path == nullptr) return false;
  if (std::string(kBusRootPath) + "/" + std::string(kSystemTopic) == path) {
    *topic = std::string(kSystemTopic);
    return true;
  }
  char* label = nullptr;
  if (sd_bus_path_decode(path, DatabasePathPrefix().c_str(), &label) <= 0 || label == nullptr) {
    return false;
  }
  *topic = Utf8ToCodePage(label, SystemCodePage());
  std::free(label);
  return !topic->empty();
}

int FindObject(sd_bus*, const char* path, const char*, void*, void** found, sd_bus_error*) {
  std::string topic;
  if (!TopicOfPath(path, &topic)) return 0;
  *found = nullptr;
  return 1;
}

int ListObjects(sd_bus*, const char*, void*, char*** nodes, sd_bus_error*) {
  std::vector<std::string> paths;
  if (Server().Topics != nullptr) {
    for (const std::string& topic : Server().Topics()) {
      std::string path = BusTopicPath(topic);
      if (!path.empty()) paths.push_back(std::move(path));
    }
  }
  char** list = static_cast<char**>(std::calloc(paths.size() + 1, sizeof(char*)));
  if (list == nullptr) return -ENOMEM;
  for (std::size_t i = 0; i < paths.size(); ++i) list[i] = strdup(paths[i].c_str());
  *nodes = list;
  return 0;
}

int Answer(sd_bus_message* m, BusMethod method, const BusCall& call) {
  std::string text;
  const BusOutcome outcome = Server().Handler(call, &text);
  switch (outcome) {
    case BusOutcome::kOk:
      break;
    case BusOutcome::kUnknownTopic:
      return sd_bus_reply_method_errorf(m, ErrorName("UnknownTopic").c_str(), "No such topic");
    case BusOutcome::kUnknownItem:
      return sd_bus_reply_method_errorf(m, ErrorName("UnknownItem").c_str(), "No such item");
    case BusOutcome::kNotProcessed:
      return sd_bus_reply_method_errorf(m, ErrorName("NotProcessed").c_str(), "Item not processed");
    case BusOutcome::kBusy:
      return sd_bus_reply_method_errorf(m, ErrorName("Busy").c_str(), "A command is running");
  }
  if (method == BusMethod::kRequest || method == BusMethod::kLatestNotice) {
    const std::string utf8 = CodePageToUtf8(text, SystemCodePage());
    return sd_bus_reply_method_return(m, "s", utf8.c_str());
  }
  return sd_bus_reply_method_return(m, "");
}

int OnMethod(sd_bus_message* m, BusMethod method) {
  BusCall call;
  call.Method = method;
  if (!TopicOfPath(sd_bus_message_get_path(m), &call.Topic)) {
    return sd_bus_reply_method_errorf(m, ErrorName("UnknownTopic").c_str(), "No such topic");
  }
  const char* item = nullptr;
  const char* data = nullptr;
  int r = 0;
  if (method == BusMethod::kPoke) {
    r = sd_bus_message_read(m, "ss", &item, &data);
  } else if (method != BusMethod::kExit) {
    r = sd_bus_message_read(m, "s", &item);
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

const sd_bus_vtable kVtable[] = {
    SD_BUS_VTABLE_START(0),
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

int OnStopSignal(sd_event_source*, const struct signalfd_siginfo*, void*) {
  StopServingBus();
  return 0;
}

int OnAfterDispatch(sd_event_source*, void*) {
  if (Server().Idle != nullptr) Server().Idle();
  return 0;
}

}  // namespace

std::string BusServiceName(std::string_view service) {
  if (service.find('.') != std::string_view::npos) return std::string(service);
  return std::string(kBusNamePrefix) + std::string(service);
}

std::string BusTopicPath(std::string_view topic) {
  if (topic == kSystemTopic) return std::string(kBusRootPath) + "/" + std::string(kSystemTopic);
  const std::string utf8 = CodePageToUtf8(topic, SystemCodePage());
  char* path = nullptr;
  if (sd_bus_path_encode(DatabasePathPrefix().c_str(), utf8.c_str(), &path) < 0) return {};
  std::string result(path);
  std::free(path);
  return result;
}

bool StartBusServer(const std::string* services, std::size_t count, BusHandler handler,
                    BusIdle idle, BusTopicLister topics, std::string* error, BusLoop loop) {
  ServerState& st = Server();
  StopBusServer();
  if (loop == BusLoop::kOwnLoop) {
    // The stop signals wait, blocked, for the loop to take them, so that a signal never cuts
    // into start-up or a command; one that comes before the loop runs ends it at once.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    sigprocmask(SIG_BLOCK, &stop_signals, &st.SignalsBefore);
    st.SignalsBlocked = true;
  }
  int r = sd_bus_open_user(&st.Bus);
  if (r < 0) {
    *error = std::string("cannot connect to the session bus: ") + std::strerror(-r);
    StopBusServer();
    return false;
  }
  st.Handler = handler;
  st.Idle = idle;
  st.Topics = topics;
  r = sd_bus_add_node_enumerator(st.Bus, &st.Enumerator, std::string(kBusRootPath).c_str(),
                                 ListObjects, nullptr);
  if (r >= 0) {
    r = sd_bus_add_fallback_vtable(st.Bus, &st.Vtable, std::string(kBusRootPath).c_str(),
                                   std::string(kBusInterface).c_str(), kVtable, FindObject,
                                   nullptr);
  }
  for (std::size_t i = 0; r >= 0 && i < count; ++i) {
    const std::string name = BusServiceName(services[i]);
    r = sd_bus_request_name(st.Bus, name.c_str(), 0);
    if (r < 0) {
      *error = "cannot own the bus name " + name + ": " + std::strerror(-r);
      StopBusServer();
      return false;
    }
    st.Names.push_back(name);
  }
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
  bool ok = sd_event_new(&st.Event) >= 0 && sd_bus_attach_event(st.Bus, st.Event, 0) >= 0 &&
            sd_bus_set_exit_on_disconnect(st.Bus, 1) >= 0 &&
            sd_event_add_signal(st.Event, nullptr, SIGTERM, OnStopSignal, nullptr) >= 0 &&
            sd_event_add_signal(st.Event, nullptr, SIGINT, OnStopSignal, nullptr) >= 0 &&
            sd_event_add_post(st.Event, nullptr, OnAfterDispatch, nullptr) >= 0;
  // Transactions that came before the loop started are answered first.
  if (ok && st.Idle != nullptr) st.Idle();
  while (ok && !st.Stop) {
    const int r = sd_event_run(st.Event, UINT64_MAX);
    if (r < 0) ok = false;
    if (sd_event_get_state(st.Event) == SD_EVENT_FINISHED) break;
  }
  sd_bus_detach_event(st.Bus);
  st.Event = sd_event_unref(st.Event);
  return ok;
}

void StopServingBus() {
  ServerState& st = Server();
  st.Stop = true;
  if (st.Event != nullptr) (void)sd_event_exit(st.Event, 0);
}

void StopBusServer() {
  ServerState& st = Server();
  if (st.Bus != nullptr) {
    for (const std::string& name : st.Names) (void)sd_bus_release_name(st.Bus, name.c_str());
    (void)sd_bus_flush(st.Bus);
  }
  st.Vtable = sd_bus_slot_unref(st.Vtable);
  st.Enumerator = sd_bus_slot_unref(st.Enumerator);
  st.Topics = nullptr;
  st.Bus = sd_bus_flush_close_unref(st.Bus);
  st.Names.clear();
  st.Handler = nullptr;
  st.Idle = nullptr;
  if (st.SignalsBlocked) sigprocmask(SIG_SETMASK, &st.SignalsBefore, nullptr);
  st.SignalsBlocked = false;
}

void DispatchWaitingBusCalls() { (void)ProcessReadyBusCalls(); }

bool SessionBusAvailable() {
  sd_bus* bus = nullptr;
  const bool available = sd_bus_open_user(&bus) >= 0;
  sd_bus_flush_close_unref(bus);
  return available;
}

bool BusServing() { return Server().Bus != nullptr; }

BusWatchState BusWatchNow() {
  BusWatchState watch;
  sd_bus* bus = Server().Bus;
  if (bus == nullptr) return watch;
  watch.Fd = sd_bus_get_fd(bus);
  if (watch.Fd < 0) {
    watch.Fd = -1;
    return watch;
  }
  const int events = sd_bus_get_events(bus);
  watch.Read = events < 0 || (events & POLLIN) != 0;
  watch.Write = events > 0 && (events & POLLOUT) != 0;
  std::uint64_t until = 0;
  if (sd_bus_get_timeout(bus, &until) >= 0 && until != UINT64_MAX) {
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
  if (st.Bus == nullptr || st.Processing) return false;
  st.Processing = true;
  bool handled = false;
  while (sd_bus_process(st.Bus, nullptr) > 0) handled = true;
  st.Processing = false;
  return handled;
}

void EmitBusSignal(std::string_view topic, std::string_view item, std::string_view data) {
  sd_bus* bus = Server().Bus;
  if (bus == nullptr) return;
  const std::string path = BusTopicPath(topic);
  const std::string member(item);
  const std::string utf8 = CodePageToUtf8(data, SystemCodePage());
  if (path.empty()) return;
  (void)sd_bus_emit_signal(bus, path.c_str(), std::string(kBusInterface).c_str(), member.c_str(),
                           "s", utf8.c_str());
}

BusClientResult CallBusService(std::string_view service, std::string_view topic, BusMethod method,
                               std::string_view item, std::string_view data,
                               std::uint32_t timeout_ms, std::string* reply) {
  static constexpr const char* kMembers[] = {"Request", "Poke", "Execute", "LatestNotice", "Exit"};
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) return BusClientResult::kNoServer;
  const std::string name = BusServiceName(service);
  const std::string path = BusTopicPath(topic);
  BusClientResult result = BusClientResult::kFailed;
  sd_bus_message* call = nullptr;
  sd_bus_message* answer = nullptr;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  const std::string item_utf8 = CodePageToUtf8(item, SystemCodePage());
  const std::string data_utf8 = CodePageToUtf8(data, SystemCodePage());
  int r = path.empty() ? -EINVAL
                       : sd_bus_message_new_method_call(bus, &call, name.c_str(), path.c_str(),
                                                        std::string(kBusInterface).c_str(),
                                                        kMembers[static_cast<int>(method)]);
  if (r >= 0 && method == BusMethod::kPoke) {
    r = sd_bus_message_append(call, "ss", item_utf8.c_str(), data_utf8.c_str());
  } else if (r >= 0 && method != BusMethod::kExit) {
    r = sd_bus_message_append(call, "s", item_utf8.c_str());
  }
  if (r >= 0) {
    r = sd_bus_call(bus, call, std::uint64_t{timeout_ms} * 1000, &error, &answer);
    if (r >= 0) {
      result = BusClientResult::kOk;
      const char* text = nullptr;
      if (reply != nullptr && sd_bus_message_read(answer, "s", &text) > 0 && text != nullptr) {
        *reply = Utf8ToCodePage(text, SystemCodePage());
      }
    } else if (sd_bus_error_is_set(&error)) {
      const std::string_view err = error.name;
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
  sd_bus_error_free(&error);
  sd_bus_message_unref(answer);
  sd_bus_message_unref(call);
  sd_bus_flush_close_unref(bus);
  return result;
}

}  // namespace platform
