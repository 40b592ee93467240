// The notices (signals) of the data-exchange interface, heard on a bus connection of the test's
// own.
#pragma once

#include <systemd/sd-bus.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/bus.h"

namespace ui_testing {

struct BusListener {
  sd_bus* Bus = nullptr;
  std::vector<std::pair<std::string, std::string>> Heard;  // member, data

  explicit BusListener(const std::string& address) {
    if (sd_bus_new(&Bus) < 0) return;
    if (sd_bus_set_address(Bus, address.c_str()) < 0 || sd_bus_set_bus_client(Bus, 1) < 0 ||
        sd_bus_start(Bus) < 0 ||
        sd_bus_match_signal(Bus, nullptr, nullptr, nullptr, platform::kBusInterface.data(),
                            nullptr, OnSignal, this) < 0) {
      Bus = sd_bus_flush_close_unref(Bus);
    }
  }
  ~BusListener() { sd_bus_flush_close_unref(Bus); }
  BusListener(const BusListener&) = delete;
  BusListener& operator=(const BusListener&) = delete;

  static int OnSignal(sd_bus_message* m, void* self, sd_bus_error*) {
    const char* data = nullptr;
    if (sd_bus_message_read(m, "s", &data) > 0) {
      static_cast<BusListener*>(self)->Heard.emplace_back(sd_bus_message_get_member(m), data);
    }
    return 0;
  }

  // Takes in what has arrived; true when `member` was heard with `data`.
  bool HeardNow(const std::string& member, const std::string& data) {
    while (sd_bus_process(Bus, nullptr) > 0) {
    }
    for (const auto& heard : Heard) {
      if (heard.first == member && heard.second == data) return true;
    }
    return false;
  }
};

}  // namespace ui_testing
