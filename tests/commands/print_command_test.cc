// The argument forms of Print and PrinterSetup.
#include "commands/print_command.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "platform/paths.h"

namespace commands {
namespace {

using definitions::PrintWhat;

// Each case goes to PrintSettingsFromArguments: the first argument selects what to print, then
// from, to, a format path with its spaces trimmed, and an optional copies count. A failing parse
// must leave the settings untouched, checked through From seeded with 77.
TEST(PrintArguments, Cases) {
  struct Case {
    std::vector<std::string_view> Arguments;
    bool Ok;
    PrintWhat What;
    std::uint32_t From, To, Copies;
    std::string_view Format;
  };
  // Copies default to 1 when absent and 0 also gives 1. For kAllRecords, from and to come out 0
  // even from '-2' and 'x'. The codes 5, 0 and 2800 are refused, and so is a list of only three
  // arguments.
  const Case cases[] = {
      {{"2", "1", "5", "books.prn"}, true, PrintWhat::kHitList, 1, 5, 1, "books.prn"},
      {{"2804", "3", "4", " cards.prn ", "3"}, true, PrintWhat::kRange, 3, 4, 3, "cards.prn"},
      {{"1001", "0", "0", ""}, true, PrintWhat::kCurrentRecord, 0, 0, 1, ""},
      {{"3", "-2", "x", "f.prn", "0"}, true, PrintWhat::kAllRecords, 0, 0, 1, "f.prn"},
      {{"5", "1", "1", ""}, false, {}, 0, 0, 0, ""},
      {{"0", "1", "1", ""}, false, {}, 0, 0, 0, ""},
      {{"2800", "1", "1", ""}, false, {}, 0, 0, 0, ""},
      {{"2", "1", "1"}, false, {}, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments[0]);
    definitions::PrintSettings settings;
    settings.From = 77;
    ASSERT_EQ(c.Ok, PrintSettingsFromArguments(c.Arguments, &settings));
    if (!c.Ok) {
      EXPECT_EQ(77u, settings.From);  // unchanged on failure
      continue;
    }
    EXPECT_EQ(c.What, settings.What);
    EXPECT_EQ(c.From, settings.From);
    EXPECT_EQ(c.To, settings.To);
    EXPECT_EQ(c.Copies, settings.Copies);
    EXPECT_EQ(c.Format, settings.FormatPath);
  }
}

// In these cases a path-like first argument ('out.pdf', 'sub/listing') becomes the output, with
// relative paths joined to the current directory, while 'office_laser' is taken as a printer.
// Paper names come out capitalised with A4 as the default, and orientation is read without regard
// to case. An unknown paper or orientation, or no arguments at all, fails.
TEST(PrinterSetupArguments, Cases) {
  const std::string here = platform::CurrentDirectory();
  struct Case {
    std::vector<std::string_view> Arguments;
    bool Ok;
    std::string Output, Printer, Paper;
    bool Landscape;
  };
  const Case cases[] = {
      {{"out.pdf"}, true, here + "/out.pdf", "", "A4", false},
      {{"/tmp/x/cards.PDF", "letter", "Landscape"}, true, "/tmp/x/cards.PDF", "", "Letter", true},
      {{"sub/listing"}, true, here + "/sub/listing", "", "A4", false},
      {{"office_laser", "A5", "portrait"}, true, "", "office_laser", "A5", false},
      {{"", "legal"}, true, "/keep.pdf", "", "Legal", false},  // an empty destination keeps it
      {{"x.pdf", "B7"}, false, "", "", "", false},
      {{"x.pdf", "A4", "sideways"}, false, "", "", "", false},
      {{}, false, "", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments.empty() ? std::string_view("(none)") : c.Arguments[0]);
    app::PrinterSettings settings;
    // Seeded so the empty-destination case and the failures can show that the old output is kept.
    settings.Output = "/keep.pdf";
    ASSERT_EQ(c.Ok, PrinterSettingsFromArguments(c.Arguments, &settings));
    if (!c.Ok) {
      EXPECT_EQ("/keep.pdf", settings.Output);
      continue;
    }
    EXPECT_EQ(c.Output, settings.Output);
    EXPECT_EQ(c.Printer, settings.Printer);
    EXPECT_EQ(c.Paper, settings.Paper);
    EXPECT_EQ(c.Landscape, settings.Landscape);
  }
}

}  // namespace
}  // namespace commands
