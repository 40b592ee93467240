// The argument form of the export command.
#include "commands/export_command.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace commands {
namespace {

using definitions::ExportMethod;
using definitions::ExportWhat;

// The arguments are, in order: a code choosing what to export, from, to, format path, output path,
// flags, and an optional method. The cases accept the codes 1, 2, 3 and 1004 and reject 0, 5 and
// 1000. Flags may be written in hex. The values "-2", "x" and "junk" come out as 0 rather than
// failing. Fewer than six arguments, or method 4, fail. Both paths are copied exactly as given,
// including when they are empty.
TEST(ExportArguments, Cases) {
  struct Case {
    std::vector<std::string_view> Arguments;
    bool Ok;
    ExportWhat What;
    std::uint32_t From, To, Flags;
    ExportMethod Method;
  };
  const Case cases[] = {
      {{"2", "1", "5", "books.exp", "out.txt", "8"},
       true,
       ExportWhat::kHitList,
       1,
       5,
       8,
       ExportMethod::kFormatted},
      {{"1004", "3", "4", "", "out.txt", "0x104"},
       true,
       ExportWhat::kRange,
       3,
       4,
       0x104,
       ExportMethod::kNatural},
      {{"1", "0", "0", "", "out.txt", "0", "1"},
       true,
       ExportWhat::kCurrentRecord,
       0,
       0,
       0,
       ExportMethod::kCommaSeparated},
      {{"3", "-2", "x", "f.exp", "", "junk", "2"},
       true,
       ExportWhat::kAllRecords,
       0,
       0,
       0,
       ExportMethod::kTabSeparated},
      {{"5", "1", "1", "", "o", "0"}, false, {}, 0, 0, 0, {}},
      {{"1000", "1", "1", "", "o", "0"}, false, {}, 0, 0, 0, {}},
      {{"0", "1", "1", "", "o", "0"}, false, {}, 0, 0, 0, {}},
      {{"2", "1", "1", "", "o", "0", "4"}, false, {}, 0, 0, 0, {}},
      {{"2", "1", "1", "", "o"}, false, {}, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments[0]);
    definitions::ExportSettings settings;
    // From is preset to 77 so that the failure cases can show that nothing was written.
    settings.From = 77;
    ASSERT_EQ(c.Ok, ExportSettingsFromArguments(c.Arguments, &settings));
    if (!c.Ok) {
      EXPECT_EQ(77u, settings.From);  // unchanged on failure
      continue;
    }
    EXPECT_EQ(c.What, settings.What);
    EXPECT_EQ(c.From, settings.From);
    EXPECT_EQ(c.To, settings.To);
    EXPECT_EQ(c.Flags, settings.Flags);
    EXPECT_EQ(c.Method, settings.Method);
    EXPECT_EQ(c.Arguments[3], settings.FormatPath);
    EXPECT_EQ(c.Arguments[4], settings.OutputPath);
  }
}

}  // namespace
}  // namespace commands
