// Helpers for the tests of definition sets: files in a temp directory, and message boxes that
// answer from a script so that each answer to a question can be tried.
#pragma once

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/show_message.h"
#include "definitions_fixture.h"
#include "support/temp_dir.h"

namespace definitions_testing {

struct ScriptedAnswers {
  std::deque<std::uint32_t> Answers;  // used in order; the default button when they run out
  std::vector<std::string> Asked;
};

inline ScriptedAnswers& Script() {
  static ScriptedAnswers script;
  return script;
}

inline std::uint32_t AnswerFromScript(std::string_view text, std::uint32_t style) {
  Script().Asked.emplace_back(text);
  if (Script().Answers.empty()) return app::DefaultButton(style);
  const std::uint32_t answer = Script().Answers.front();
  Script().Answers.pop_front();
  return answer;
}

class DefinitionFilesTest : public DefinitionsTest {
 protected:
  void SetUp() override {
    DefinitionsTest::SetUp();
    Script() = {};
  }
  // From here on, message boxes answer from `answers` and are recorded in Asked().
  static void Answer(std::vector<std::uint32_t> answers) {
    Script().Answers.assign(answers.begin(), answers.end());
    app::SetMessageBoxHook(AnswerFromScript);
  }
  static const std::vector<std::string>& Asked() { return Script().Asked; }

  std::string Write(std::string_view name, std::string_view bytes) const {
    const std::string path = Dir.File(name);
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  testing_support::TempDir Dir;
};

}  // namespace definitions_testing
