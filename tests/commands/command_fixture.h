// A fresh command language for each test: dispatcher, shell state, settings and international
// settings at their defaults, and a message box that records what it is asked to show. The
// field editor is a string that Insert and EditInsertCommand type into; while it types, the
// dispatcher's argument slots are those of the command that types.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings.h"
#include "app/show_message.h"
#include "commands/dispatcher.h"
#include "commands/shell_state.h"
#include "values/intl_settings.h"

namespace commands::testing {

struct ShownMessage {
  std::string Text;
  std::uint32_t Style;
};

struct Recorder {
  std::vector<ShownMessage> Messages;
  std::uint32_t Answer = app::kButtonOk;
  std::vector<std::string> Typed;
  std::vector<std::string> JoinedWhileTyping;  // JoinArguments() at each TypeText
  std::vector<int> CountWhileTyping;           // ArgumentCount() at each TypeText
  std::string Clipboard;
  std::string Selection;
};

inline Recorder& Recorded() {
  static Recorder recorder;
  return recorder;
}

inline std::uint32_t RecordMessage(std::string_view text, std::uint32_t style) {
  Recorded().Messages.push_back(ShownMessage{std::string(text), style});
  return Recorded().Answer;
}

inline void RecordTyping(std::string_view text) {
  Recorded().Typed.emplace_back(text);
  Recorded().JoinedWhileTyping.push_back(JoinArguments());
  Recorded().CountWhileTyping.push_back(ArgumentCount());
}

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    Reset();
    ResetShell();
    app::SetMessageBoxHook(nullptr);
  }

  // Fresh state with the recording hooks installed.
  static void Reset() {
    ResetDispatcher();
    ResetShell();
    app::ResetSettings();
    values::Intl() = values::IntlSettings{};
    Recorded() = Recorder{};
    app::SetMessageBoxHook(&RecordMessage);
    Hooks().TypeText = &RecordTyping;
    Hooks().ClipboardText = [] { return Recorded().Clipboard; };
    Hooks().SelectionText = [] { return Recorded().Selection; };
  }

  static const std::vector<ShownMessage>& Messages() { return Recorded().Messages; }
  static const std::vector<std::string>& Typed() { return Recorded().Typed; }
};

}  // namespace commands::testing
