// A clean program state for the definitions tests: default settings and the Western case
// tables, every message box recorded instead of shown, and the activity log in its window so
// that diagnostic codes can be read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/activity_log.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/show_message.h"
#include "values/case_table.h"

namespace definitions_testing {

inline std::vector<std::string>& ShownTexts() {
  static std::vector<std::string> texts;
  return texts;
}

inline std::uint32_t RecordMessage(std::string_view text, std::uint32_t style) {
  ShownTexts().emplace_back(text);
  return app::DefaultButton(style);
}

class DefinitionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::ResetSettings();
    values::SelectCaseTables(1252);
    ShownTexts().clear();
    app::Quiet() = {};
    app::SetMessageBoxHook(RecordMessage);
    app::LogOff();
    app::LogClear();
    app::StartWindowLog();
  }
  void TearDown() override {
    app::SetMessageBoxHook(nullptr);
    app::Quiet() = {};
    app::LogOff();
    app::LogClear();
    app::ResetSettings();
  }

  static const std::vector<std::string>& Shown() { return ShownTexts(); }
  // Whether some log entry ends with `text` (entries begin with their time).
  static bool Logged(std::string_view text) {
    for (const std::string& line : app::ActivityLog().WindowLines) {
      if (line.size() >= text.size() &&
          line.compare(line.size() - text.size(), text.size(), text) == 0)
        return true;
    }
    return false;
  }
};

}  // namespace definitions_testing
