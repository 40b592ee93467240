// A clean program for start-up tests: default settings and dispatcher, no open databases, the
// configuration and state directories and the current directory inside a fresh temp directory,
// and a message box that records each text and answers from a script (OK, or the default
// button, when the script is empty).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/activity_log.h"
#include "app/settings.h"
#include "app/show_message.h"
#include "app/startup/startup.h"
#include "commands/dispatcher.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "support/temp_dir.h"
#include "values/case_table.h"

namespace startup_testing {

struct MessageScript {
  std::vector<std::string> Shown;
  std::deque<std::uint32_t> Replies;
};

inline MessageScript& Messages() {
  static MessageScript script;
  return script;
}

inline std::uint32_t RecordMessage(std::string_view text, std::uint32_t style) {
  Messages().Shown.emplace_back(text);
  if (Messages().Replies.empty()) return app::DefaultButton(style);
  const std::uint32_t reply = Messages().Replies.front();
  Messages().Replies.pop_front();
  return reply;
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Dir.Path.empty());
    std::filesystem::create_directories(Work());
    setenv("XDG_CONFIG_HOME", Dir.File("config").c_str(), 1);
    setenv("XDG_STATE_HOME", Dir.File("state").c_str(), 1);
    unsetenv("qWin");
    saved_cwd_ = platform::CurrentDirectory();
    ASSERT_TRUE(platform::ChangeDirectory(Work()));
    Reset();
    app::SetMessageBoxHook(RecordMessage);
  }
  void TearDown() override {
    Reset();
    app::SetMessageBoxHook(nullptr);
    (void)platform::ChangeDirectory(saved_cwd_);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_STATE_HOME");
  }
  static void Reset() {
    startup::ResetStartupState();
    commands::ResetDispatcher();
    app::ResetSettings();
    app::LogOff();
    app::LogClear();
    values::SelectCaseTables(1252);
    platform::SetSystemCodePage(1252);
    Messages() = MessageScript{};
  }

  std::string Work() const { return Dir.File("work"); }
  std::string Home() const { return Dir.File("home"); }
  std::string SettingsFile() const { return Dir.File("config/orvalion/orvalion.ini"); }

  // Starts up with the home directory set and, optionally, a database on the command line.
  startup::StartReport Start(std::string_view database = {}, std::string_view search = {}) {
    std::filesystem::create_directories(Home());
    startup::StartRequest request;
    request.Home = Home();
    request.Database = std::string(database);
    request.SearchText = std::string(search);
    startup::StartReport report;
    EXPECT_TRUE(startup::StartUp(request, &report));
    return report;
  }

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
  static bool LogHas(std::string_view text) {
    for (const std::string& line : app::ActivityLog().WindowLines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  testing_support::TempDir Dir;

 private:
  std::string saved_cwd_;
};

}  // namespace startup_testing
