#include "definitions/escape_sequences.h"

#include <gtest/gtest.h>

#include <string_view>

namespace definitions {
namespace {

struct EscapeCase {
  std::string_view Text;
  std::string_view Files;     // as import and export format files read it
  std::string_view Commands;  // as the command language reads it
};

TEST(DecodeEscapes, FilesAndCommands) {
  const EscapeCase cases[] = {
      {"\\a\\b\\f\\n\\r\\s\\t\\v", "\a\b\f\n\r \t\v", "\a\b\f\n\r \t\v"},
      {"\\65\\66", "AB", "AB"},
      {"\\255", "\xff", "\xff"},
      // Commands stop before a digit that takes the code past 255; files take every digit.
      {"\\0659", "\x93", "A9"},
      {"\\300", ",",
       "\x1e"
       "0"},
      {"\\q\\\\\\'", "q\\'", "q\\'"},  // any other character stands for itself
      {"end\\", "end\\", "end"},       // a final backslash
      {"plain", "plain", "plain"},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(c.Files, DecodeEscapes(c.Text, EscapeRules::kFiles));
    EXPECT_EQ(c.Commands, DecodeEscapes(c.Text, EscapeRules::kCommands));
  }
}

}  // namespace
}  // namespace definitions
