#include "commands/argument_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace commands {
namespace {

struct ListCase {
  std::string_view Text;  // starts at '('
  char Separator;
  bool Ok;
  std::vector<std::string> Arguments;
  std::size_t End;  // where reading stopped when Ok
};

const ListCase kListCases[] = {
    {"()", ',', true, {}, 2},
    {"(  )", ',', true, {}, 4},
    {"(a)", ',', true, {"a"}, 3},
    {"(a, b)", ',', true, {"a", "b"}, 6},
    {"( a  b  ,c )", ',', true, {"a  b", "c"}, 12},  // inner blanks kept, outer ones dropped
    {"(a;b)", ',', true, {"a", "b"}, 5},             // ';' always separates
    {"(a,)", ',', true, {"a"}, 4},
    {"(,)", ',', true, {""}, 3},
    // The blank after the first quote keeps the separator from belonging to it: three arguments,
    // the middle one empty.
    {"(\"x\" , \"y\")", ',', true, {"x", "", "y"}, 11},
    {"(\"x\", \"y\")", ',', true, {"x", "y"}, 10},
    {"(\"a, b\")", ',', true, {"a, b"}, 8},
    {"('it''s')", ',', true, {"it", "s"}, 9},
    {"(\x91smart\x92)", ',', true, {"smart"}, 9},
    {"(\x93"
     "double\x94)",
     ',',
     true,
     {"double"},
     10},
    {"(\"\\65\\t\")", ',', true, {"A\t"}, 9},
    {"(\"a\\\"b\")", ',', true, {"a\"b"}, 8},  // an escaped quote does not close
    {"(a\\n)", ',', true, {"a\\n"}, 5},        // unquoted text is literal
    {"(f(x)", ',', true, {"f(x"}, 5},          // an unquoted argument ends at ')'
    // With ';' as the list separator a comma is part of the text.
    {"(a,b;c)", ';', true, {"a,b", "c"}, 7},
    {"(a,b)", '\0', true, {"a,b"}, 5},
    {"(1,2,3,4,5,6,7,8,9,10)", ',', true, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, 22},
    {"(1,2,3,4,5,6,7,8,9,10,11)", ',', false, {}, 0},  // an eleventh argument
    {"(a", ',', false, {}, 0},
    {"(\"open", ',', false, {}, 0},
    {"", ',', false, {}, 0},
};

TEST(ReadArgumentList, Cases) {
  for (const ListCase& c : kListCases) {
    SCOPED_TRACE(c.Text);
    std::size_t pos = 0;
    std::vector<std::string> arguments{"untouched"};
    ASSERT_EQ(c.Ok, ReadArgumentList(c.Text, c.Separator, &pos, &arguments));
    if (c.Ok) {
      EXPECT_EQ(c.Arguments, arguments);
      EXPECT_EQ(c.End, pos);
    } else {
      EXPECT_EQ(std::vector<std::string>{"untouched"}, arguments);
      EXPECT_EQ(0u, pos);
    }
  }
}

struct NameCase {
  std::string_view Text;
  std::string_view Name;
  std::size_t End;
};

const NameCase kNameCases[] = {
    {"Next", "Next", 4},
    {"  ;; Next Prev", "Next", 9},
    {"FileExit$", "FileExit", 8},  // '$' is not part of a name
    {"x_1(", "x_1", 3},
    {"  ;  ", "", 5},
    {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz01234", 31},
};

TEST(ReadCommandName, Cases) {
  for (const NameCase& c : kNameCases) {
    SCOPED_TRACE(c.Text);
    std::size_t pos = 0;
    EXPECT_EQ(c.Name, ReadCommandName(c.Text, &pos));
    EXPECT_EQ(c.End, pos);
  }
}

struct IntegerCase {
  std::string_view Text;
  int Value;
};

const IntegerCase kIntegerCases[] = {
    {"3", 3}, {" -2", -2}, {"+7", 7}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"99999999999", 0},
};

TEST(IntegerArgument, Cases) {
  for (const IntegerCase& c : kIntegerCases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(c.Value, IntegerArgument(c.Text));
  }
}

}  // namespace
}  // namespace commands
