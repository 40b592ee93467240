// A clean program state for tests of the settings and the activity log: default settings, the
// log off and empty, and the configuration and state directories inside a fresh temp directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "app/activity_log.h"
#include "app/flag_commands.h"
#include "app/settings.h"
#include "support/temp_dir.h"

namespace app_testing {

class AppStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Dir.Path.empty());
    setenv("XDG_CONFIG_HOME", Dir.File("config").c_str(), 1);
    setenv("XDG_STATE_HOME", Dir.File("state").c_str(), 1);
    Reset();
  }
  void TearDown() override {
    Reset();
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_STATE_HOME");
  }
  static void Reset() {
    app::ResetSettings();
    app::LogOff();
    app::LogClear();
    app::SetViewFlagsHook(nullptr);
    app::SetLogWindowHook(nullptr);
  }

  // The directory the settings file lives in, as the program finds it.
  std::string ConfigDir() const { return Dir.File("config/orvalion"); }
  std::string StateDir() const { return Dir.File("state/orvalion"); }

  static void WriteText(const std::string& path, std::string_view text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  static std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The log window's entries without their "HH:MM:SS " time.
  static std::vector<std::string> WindowTexts() {
    std::vector<std::string> texts;
    for (const std::string& line : app::ActivityLog().WindowLines)
      texts.push_back(line.size() > 9 ? line.substr(9) : line);
    return texts;
  }

  testing_support::TempDir Dir;
};

}  // namespace app_testing
