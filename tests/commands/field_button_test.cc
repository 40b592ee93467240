// Where a click in field text finds a button's command line.
#include "commands/field_button.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace commands {
namespace {

// Byte \x11 opens a button, \x7F separates the label from the command line, and \x10 closes it. A
// button without \x7F uses all of its content as the command line. Position 5 is just past the
// \x11 at 4, and any position from there up to and including the closing byte finds the button.
// The last \x11 is never closed, so a click there finds nothing, and a position past the text also
// returns false.
TEST(FieldButton, CommandLineAroundTheClick) {
  const std::string text =
      "see \x11Whales\x7F"
      "Find(whale)\x10 and \x11"
      "Beep\x10 end \x11open";
  struct Case {
    const char* What;
    std::size_t At;
    bool Found;
    std::string_view Line;
  };
  const Case cases[] = {
      {"before any button", 2, false, ""},
      {"on the opening byte's far side", 5, true, "Find(whale)"},
      {"inside the label", 7, true, "Find(whale)"},
      {"inside the command line", 14, true, "Find(whale)"},
      {"at the closing byte", text.find('\x10'), true, "Find(whale)"},
      {"between buttons", text.find(" and ") + 2, false, ""},
      {"a button without a label", text.find("Beep") + 1, true, "Beep"},
      {"a button never closed", text.size(), false, ""},
      {"past the text", text.size() + 5, false, ""},
  };
  for (const Case& c : cases) {
    // The output is preset to "unchanged" and is checked only when a button was found.
    std::string line = "unchanged";
    EXPECT_EQ(c.Found, ButtonCommandAt(text, c.At, &line)) << c.What;
    if (c.Found) {
      EXPECT_EQ(c.Line, line) << c.What;
    }
  }
}

}  // namespace
}  // namespace commands
