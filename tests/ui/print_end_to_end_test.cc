// Printing as a user does it from the batch shell: the printer set up once, then a search's hit
// list printed through a print format into a PDF that pdftotext reads back, and the failures a
// user meets first.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "program_runner.h"

namespace {

using ui_testing::ProgramHome;
using ui_testing::RunResult;

constexpr std::string_view kDefinitions =
    "[records]\nBook Title Author Year\nNote Body\n\n[fields]\n"
    "Title Type=\"Line of text\"\nAuthor Type=\"Line of text\"\nYear Type=\"Integer\"\n"
    "Body Type=\"Text\"\n";

// Two cards across, three down; the page number and the running count in header and footer.
constexpr std::string_view kCards =
    " Rows=3\r\n Columns=2\r\n LeftMargin=15\r\n TopMargin=20\r\n BottomMargin=20\r\n"
    " LeftHeader=\"Library\"\r\n RightHeader=\"Page {@Page}\"\r\n Footer=\"{@Count} cards\"\r\n"
    ":Book\t85 70 5 5 Border\r\n"
    "{Title}\t3 3 79 8 Bold Left\r\n"
    "{Author}\t3 13 79 8 Italic Left\r\n"
    "{Year}\t3 23 79 8 Right\r\n";

// What a poppler tool (pdftotext, pdfinfo) says of a PDF.
std::string Poppler(std::string_view tool, const std::filesystem::path& pdf) {
  std::string text;
  const bool to_stdout = tool.starts_with("pdftotext");
  const std::string command =
      std::string(tool) + " '" + pdf.string() + (to_stdout ? "' -" : "'") + " 2>/dev/null";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

std::vector<std::string> Pages(const std::string& text) {
  std::vector<std::string> pages;
  std::size_t start = 0;
  for (std::size_t feed = text.find('\f'); feed != std::string::npos;
       feed = text.find('\f', start)) {
    pages.push_back(text.substr(start, feed - start));
    start = feed + 1;
  }
  return pages;
}

class PrintEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    ui_testing::WriteText(home_.Work / "Orvalion.def", kDefinitions);
    ui_testing::WriteText(home_.Work / "stopword.lst", "the\n");
    ui_testing::WriteText(home_.Work / "cards.prn", kCards);
    std::vector<std::string> args = {"--batch", "-e", "FileNew(lib)"};
    for (int i = 1; i <= 8; ++i) {
      args.push_back("-e");
      args.push_back("RecordCreate(Book) Insert(\"Title" + std::to_string(i) +
                     "\") FieldDown Insert(\"Author" + std::to_string(i) + "\") FieldDown Insert(" +
                     std::to_string(1900 + i) + ") Save");
    }
    args.push_back("-e");
    args.push_back("RecordCreate(Note) Insert(\"a note on books\") Save");
    const RunResult made = home_.Run(args);
    ASSERT_EQ(0, made.Status) << made.Err;
  }

  ProgramHome home_;
};

TEST_F(PrintEndToEnd, AHitListPrintsAsCardsOnPagesOfTheGrid) {
  const RunResult setup = home_.Run({"--batch", "-e", "PrinterSetup(\"cards.pdf\", A4)"});
  ASSERT_EQ(0, setup.Status) << setup.Err;
  EXPECT_NE(std::string::npos, ui_testing::ReadText(home_.SettingsFile()).find("[printer]"));
  const std::filesystem::path pdf = home_.Work / "cards.pdf";
  // The search finds the eight books and the note; the note's type has no card.
  const RunResult printed =
      home_.Run({"--batch", "-e", "Print(2, 1, 100, \"cards.prn\")", "lib", "title* [or] note"});
  EXPECT_EQ(0, printed.Status) << printed.Err;
  EXPECT_EQ("There is no format for record type 'Note'.\n", printed.Err);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::vector<std::string> pages = Pages(Poppler("pdftotext -layout", pdf));
  ASSERT_EQ(2u, pages.size());  // six cards a page
  for (int i = 1; i <= 8; ++i) {
    SCOPED_TRACE(i);
    const std::string& page = pages[i <= 6 ? 0 : 1];
    EXPECT_NE(std::string::npos, page.find("Title" + std::to_string(i))) << page;
    EXPECT_NE(std::string::npos, page.find("Author" + std::to_string(i))) << page;
    EXPECT_NE(std::string::npos, page.find(std::to_string(1900 + i))) << page;
  }
  EXPECT_NE(std::string::npos, pages[0].find("Library"));
  EXPECT_NE(std::string::npos, pages[0].find("Page 1"));
  EXPECT_NE(std::string::npos, pages[0].find("6 cards"));
  EXPECT_NE(std::string::npos, pages[1].find("Page 2"));
  EXPECT_NE(std::string::npos, pages[1].find("8 cards"));
  EXPECT_EQ(std::string::npos, pages[1].find("Title1 "));
}

TEST_F(PrintEndToEnd, FailuresAUserMeetsFirst) {
  struct Case {
    const char* Name;
    std::string Setup;  // a PrinterSetup line, or empty for none
    std::string Format;
    std::string Message;
  };
  const std::string missing = (home_.Work / "no" / "such" / "out.pdf").string();
  const Case cases[] = {
      {"no printer set up", "", "cards.prn", "Incomplete printer information.\n"},
      {"format file missing", "PrinterSetup(\"out.pdf\")", "nothing.prn",
       "Cannot open 'nothing.prn'.\n"},
      {"output folder missing", "PrinterSetup(\"" + missing + "\")", "cards.prn",
       "Cannot create '" + missing + "'.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> args = {"--batch"};
    if (!c.Setup.empty()) {
      args.push_back("-e");
      args.push_back(c.Setup);
    }
    args.push_back("-e");
    args.push_back("Print(2, 1, 100, \"" + c.Format + "\")");
    args.push_back("lib");
    args.push_back("title1");
    const RunResult result = home_.Run(args);
    EXPECT_EQ(1, result.Status);
    EXPECT_EQ(c.Message, result.Err);
    EXPECT_FALSE(std::filesystem::exists(home_.Work / "out.pdf"));
    EXPECT_FALSE(std::filesystem::exists(missing));
  }
}

// cairo is loaded when the first page is drawn: a system without it prints nothing, says why,
// and leaves no file behind.
TEST_F(PrintEndToEnd, WithoutThePrintingLibraryNothingIsPrinted) {
  const RunResult setup = home_.Run({"--batch", "-e", "PrinterSetup(\"out.pdf\")"});
  ASSERT_EQ(0, setup.Status) << setup.Err;
  home_.ExtraEnv = {"ORVALION_HIDE_LIBRARIES=libcairo.so.2"};
  const RunResult printed =
      home_.Run({"--batch", "-e", "Print(2, 1, 100, \"cards.prn\")", "lib", "title1"});
  EXPECT_EQ(1, printed.Status);
  EXPECT_EQ(
      "printing: cannot load libcairo.so.2: hidden by ORVALION_HIDE_LIBRARIES\n"
      "Cannot create '" + (home_.Work / "out.pdf").string() + "'.\n",
      printed.Err);
  EXPECT_FALSE(std::filesystem::exists(home_.Work / "out.pdf"));
  EXPECT_FALSE(std::filesystem::exists(home_.Work / "out.pdf.part"));
}

// Three rows of cards do not fit across the short side of a landscape page; one row does.
TEST_F(PrintEndToEnd, PaperAndOrientationComeFromTheSetting) {
  ui_testing::WriteText(home_.Work / "row.prn",
                        " Rows=1\r\n Columns=3\r\n:Book\t85 70 5 5\r\n{Title}\t3 3 79 8 Left\r\n");
  const RunResult too_tall =
      home_.Run({"--batch", "-e", "PrinterSetup(\"wide.pdf\", Letter, Landscape)", "-e",
                 "Print(1, 0, 0, \"cards.prn\")", "lib", "title1"});
  EXPECT_EQ(1, too_tall.Status);
  EXPECT_EQ(
      "The print format 'cards.prn' does not fit on the page: the cells of record type 'Book' "
      "reach 240 mm down the page, and the bottom margin begins at 195 mm.\n",
      too_tall.Err);
  const RunResult printed =
      home_.Run({"--batch", "-e", "Print(2, 0, 0, \"row.prn\")", "lib", "title1 [or] title2"});
  ASSERT_EQ(0, printed.Status) << printed.Err;
  const std::string info = Poppler("pdfinfo", home_.Work / "wide.pdf");
  EXPECT_NE(std::string::npos, info.find("Page size:       792 x 612 pts")) << info;
  EXPECT_NE(std::string::npos, info.find("Pages:           1")) << info;
  EXPECT_NE(std::string::npos,
            Poppler("pdftotext -layout", home_.Work / "wide.pdf").find("Title2"));
}

// Ctrl-C stops a long run after the record it is on: the pages drawn so far are a complete PDF,
// no partial file is left, and the steps after it are dropped.
TEST(PrintInterrupt, StopsARunKeepingThePagesDrawn) {
  ProgramHome home;
  ui_testing::WriteText(home.Work / "Orvalion.def",
                        "[records]\nEntry Title\n\n[fields]\nTitle Type=\"Line of text\"\n");
  ui_testing::WriteText(home.Work / "stopword.lst", "");
  ui_testing::WriteText(
      home.Work / "one.prn",
      " Rows=1\r\n Columns=1\r\n:Entry\t100 20 0 0\r\n{Title}\t0 0 100 10 Left\r\n");
  constexpr int kLines = 40000;
  {
    std::ofstream tsv(home.Work / "big.tsv", std::ios::binary);
    for (int i = 0; i < kLines; ++i) tsv << "entry" << i << "\n";
  }
  const RunResult made =
      home.Run({"--batch", "-e", "FileNew(big)", "-e",
                "Import(8, \"" + (home.Work / "big.tsv").string() + "\", \"\", Entry, \"\", 0)",
                "-e", "PrinterSetup(\"big.pdf\")"});
  ASSERT_EQ(0, made.Status) << made.Err;
  const pid_t pid = home.Start(
      {"--batch", "-e", "Print(2, 1, 1000000, \"one.prn\")", "-e", "FileInfo", "big", "*"});
  ASSERT_GT(pid, 0);
  // Interrupt once the run is well under way.
  const std::filesystem::path part = home.Work / "big.pdf.part";
  std::error_code error;
  for (int wait = 0; wait < 6000; ++wait) {
    if (std::filesystem::exists(part, error) && std::filesystem::file_size(part, error) > 200000) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(0, kill(pid, SIGINT));
  const RunResult stopped = home.Wait(pid);
  EXPECT_EQ(1, stopped.Status) << stopped.Err;
  EXPECT_EQ(std::string::npos, stopped.Out.find("Records:"));  // FileInfo did not run
  EXPECT_FALSE(std::filesystem::exists(part));
  const std::string info = Poppler("pdfinfo", home.Work / "big.pdf");
  const std::size_t at = info.find("Pages:");
  ASSERT_NE(std::string::npos, at) << info;
  const long pages = std::stol(info.substr(at + 6));
  EXPECT_GT(pages, 0);
  EXPECT_LT(pages, kLines);
}

}  // namespace
