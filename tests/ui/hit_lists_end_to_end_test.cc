// Hit lists worked through the program as a user's script would: the stack in both modes, merges,
// navigation, marks, sorting, deduplication and hit-list files, each checked by the overview the
// program prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

using ui_testing::ProgramHome;
using ui_testing::RunResult;

constexpr std::string_view kDefinitions =
    "[records]\n"
    "Item Title Born Score\n"
    "\n"
    "[fields]\n"
    "Title Type=\"Line of text\"\n"
    "Born Type=\"Date\"\n"
    "Score Type=\"Number\"\n"
    "Text\n";

// The fixture's records in record-number order. Titles 1, 3 and 5 are one title but for case:
// the duplicates; scores sort differently by value than by text.
struct Item {
  std::uint32_t Number;
  std::string Title;
  std::string Born;  // m/d/yyyy
  double Score;
  std::string ScoreText;
};
const std::vector<Item> kItems = {
    {0, "pear", "3/1/2000", 12.5, "12.5"}, {1, "Apple", "12/25/1851", -3, "-3"},
    {2, "cherry", "7/4/1976", 100, "100"}, {3, "apple", "1/1/2020", 0.5, "0.5"},
    {4, "banana", "5/5/1999", 7, "7"},     {5, "Apple", "6/6/1966", 42, "42"},
};

std::string Line(const Item& item) { return std::to_string(item.Number) + "\tItem\t" + item.Title; }

std::string Lines(const std::vector<std::uint32_t>& numbers) {
  std::string out;
  for (std::uint32_t n : numbers) out += Line(kItems[n]) + "\n";
  return out;
}

int DayOf(const std::string& date) {
  int m = 0, d = 0, y = 0;
  std::sscanf(date.c_str(), "%d/%d/%d", &m, &d, &y);
  return y * 512 + m * 32 + d;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The order a sort must give, worked out here: stable, so equal keys keep record order.
template <typename Less>
std::vector<std::uint32_t> SortedBy(Less less, bool descending) {
  std::vector<Item> items = kItems;
  std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    return descending ? less(b, a) : less(a, b);
  });
  std::vector<std::uint32_t> numbers;
  for (const Item& item : items) numbers.push_back(item.Number);
  return numbers;
}

// Marks the current record and drops the rest, so that the overview names the current record.
constexpr std::string_view kShowCurrent = " RecordUnmarkAll RecordMark RecordDropUnmarked";
constexpr std::string_view kOverview = " Overview(\"(First)\")";

class HitListsEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    ui_testing::WriteText(home_.Work / "Orvalion.def", kDefinitions);
    std::vector<std::string> args = {"-e", "FileNew(items)"};
    for (const Item& item : kItems) {
      args.push_back("-e");
      args.push_back("RecordCreate(Item) Insert(\"" + item.Title + "\") FieldDown Insert(\"" +
                     item.Born + "\") FieldDown Insert(\"" + item.ScoreText + "\") Save");
    }
    const RunResult made = home_.Run(args);
    ASSERT_EQ(0, made.Status) << made.Err;
  }

  // Runs one command line on the database; its standard output.
  std::string Run(std::string line, int status = 0, std::string then = "") {
    std::vector<std::string> args = {"-e", line};
    if (!then.empty()) args.insert(args.end(), {"-e", then});
    args.push_back("items");
    const RunResult result = home_.Run(args);
    EXPECT_EQ(status, result.Status) << line << "\n" << result.Err;
    last_err_ = result.Err;
    return result.Out;
  }

  ProgramHome home_;
  std::string last_err_;
};

TEST_F(HitListsEndToEnd, PlainStackRefusesThe101stPushAndStopsAtItsBottom) {
  // 100 copies of every record, then a 101st push of the list of pear, which does not fit.
  const std::string out =
      Run("HitListOptions(0) FindAllRecords Stack Repeat(99) Find(pear) Stack Find(cherry) "
          "Backtrack" +
          std::string(kOverview) + " Backtrack Repeat(120)" + std::string(kOverview));
  EXPECT_EQ(Lines({0, 1, 2, 3, 4, 5}) + Lines({0, 1, 2, 3, 4, 5}), out);
}

TEST_F(HitListsEndToEnd, RingStackDiscardsTheOldestList) {
  // Find keeps its pushed copy in a ring: the first slot holds every record, the second pear.
  // 99 more pushes of every record overwrite the first slot, so popping ends at pear.
  const std::string out =
      Run("HitListOptions(2) FindAllRecords Find(pear) Stack FindAllRecords "
          "Stack Repeat(98) Backtrack Repeat(120)" +
          std::string(kOverview));
  EXPECT_EQ(Lines({0}), out);
  // Backtrack with its "oldest" argument does nothing in a ring.
  EXPECT_EQ(Lines({0}), Run("HitListOptions(2) FindAllRecords Find(pear) Backtrack(1)" +
                            std::string(kOverview)));
  // Off the ring it goes back to the bottom of the stack.
  EXPECT_EQ(Lines({1, 3, 5}), Run("HitListOptions(0) Find(apple) Stack Find(pear) Stack "
                                  "Find(cherry) Stack Backtrack(1)" +
                                  std::string(kOverview)));
}

TEST_F(HitListsEndToEnd, MergeWidensOrNarrows) {
  EXPECT_EQ(Lines({0, 1, 2, 3, 5}),
            Run("HitListOptions(0) Find(apple) Stack Find(Score>10) HitListMerge" +
                std::string(kOverview)));
  EXPECT_EQ(Lines({3}), Run("HitListOptions(1024) Find(apple) Stack Find(Born>1/1/1990) "
                            "ViewMerge" +
                            std::string(kOverview)));
}

TEST_F(HitListsEndToEnd, NextAndPrevStopOrWrapAtTheEnds) {
  // Without wrapping the last hit stays current and 449 is shown.
  EXPECT_EQ(Lines({5}), Run("HitListOptions(0) FindAllRecords ViewGoto(1) Next(1) Next" +
                            std::string(kShowCurrent) + std::string(kOverview)));
  EXPECT_NE(std::string::npos, last_err_.find("You have reached the end of this hit list."));
  EXPECT_EQ(Lines({0}), Run("HitListOptions(0) FindAllRecords ViewGoto(1) Prev" +
                            std::string(kShowCurrent) + std::string(kOverview)));
  EXPECT_NE(std::string::npos, last_err_.find("You are already at the start of this hit list."));
  // With wrapping they go round.
  EXPECT_EQ(Lines({0}), Run("HitListOptions(256) FindAllRecords ViewGoto(1) Next(1) Next" +
                            std::string(kShowCurrent) + std::string(kOverview)));
  EXPECT_EQ(Lines({5}), Run("HitListOptions(256) FindAllRecords ViewGoto(1) Prev" +
                            std::string(kShowCurrent) + std::string(kOverview)));
  EXPECT_EQ(Lines({2}), Run("FindAllRecords ViewGoto(1) Next Next Prev Next" +
                            std::string(kShowCurrent) + std::string(kOverview)));
  EXPECT_EQ(Lines({3}),
            Run("FindAllRecords ViewGoto(4)" + std::string(kShowCurrent) + std::string(kOverview)));
  EXPECT_EQ(Lines({4}), Run("FindAllRecords ViewGotoRecno(4)" + std::string(kShowCurrent) +
                            std::string(kOverview)));
}

TEST_F(HitListsEndToEnd, MarkedAndUnmarkedRecordsAreDropped) {
  const std::string mark_two =
      "FindAllRecords ViewGotoRecno(2) RecordMark ViewGotoRecno(4) "
      "RecordMark ViewGotoRecno(0) RecordMark RecordMark(0) ";
  EXPECT_EQ(Lines({0, 1, 3, 5}), Run(mark_two + "RecordDropMarked" + std::string(kOverview)));
  EXPECT_EQ(Lines({2, 4}), Run(mark_two + "RecordDropUnmarked" + std::string(kOverview)));
  EXPECT_EQ(Lines({0, 1, 2, 4, 5}),
            Run("FindAllRecords ViewGotoRecno(3) Drop" + std::string(kOverview)));
  // The records stay in the database.
  EXPECT_NE(std::string::npos,
            Run("FindAllRecords ViewGotoRecno(3) RecordDrop FileInfo").find("Records: 6\n"));
}

TEST_F(HitListsEndToEnd, SortOrdersTextDatesAndNumbersBothWays) {
  const auto by_title = [](const Item& a, const Item& b) {
    return Lower(a.Title) < Lower(b.Title);
  };
  const auto by_born = [](const Item& a, const Item& b) { return DayOf(a.Born) < DayOf(b.Born); };
  const auto by_score = [](const Item& a, const Item& b) { return a.Score < b.Score; };
  struct Case {
    std::string Command;
    std::vector<std::uint32_t> Order;
  };
  const Case cases[] = {
      {"Sort(Title)", SortedBy(by_title, false)}, {"Sort(Title,1)", SortedBy(by_title, true)},
      {"Sort(Born)", SortedBy(by_born, false)},   {"Sort(Born,1)", SortedBy(by_born, true)},
      {"Sort(Score)", SortedBy(by_score, false)}, {"Sort(Score,1)", SortedBy(by_score, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Command);
    EXPECT_EQ(Lines(c.Order), Run("FindAllRecords " + c.Command + std::string(kOverview)));
  }
  // A search puts the list back into record-number order.
  EXPECT_EQ(Lines({1, 3, 5}),
            Run("FindAllRecords Sort(Title,1) Narrow(apple)" + std::string(kOverview)));
  // The record that was current stays current.
  EXPECT_EQ(Lines({2}), Run("FindAllRecords ViewGotoRecno(2) Sort(Score)" +
                            std::string(kShowCurrent) + std::string(kOverview)));
  // A field that is not defined is refused.
  Run("FindAllRecords Sort(Colour)", 1);
  EXPECT_NE(std::string::npos, last_err_.find("A field of type 'Colour' has not been defined."));
}

TEST_F(HitListsEndToEnd, DedupeMarksThenDeletesTheLaterDuplicates) {
  // No (the default) marks the three apples for the user to look at.
  EXPECT_EQ(Lines({1, 3, 5}),
            Run("FindAllRecords Dedupe(Title) RecordDropUnmarked" + std::string(kOverview)));
  EXPECT_NE(std::string::npos, last_err_.find("has found 1 records which may have"));
  EXPECT_NE(std::string::npos, last_err_.find("The duplicate records have been marked"));
  // Every field examined: no two records are alike.
  Run("FindAllRecords Dedupe(*)");
  EXPECT_NE(std::string::npos, last_err_.find("No duplicates were found."));
  // Yes deletes all but the first of the group.
  const std::string out = Run("[Reply(32) FindAllRecords Dedupe(Title)] FileInfo FindAllRecords" +
                              std::string(kOverview));
  EXPECT_NE(std::string::npos, out.find("Records: 4\n")) << out;
  EXPECT_NE(std::string::npos, out.find(Lines({0, 1, 2, 4}))) << out;
}

TEST_F(HitListsEndToEnd, HitListFilesAreSavedLoadedAndKept) {
  // Saved with its marks, loaded over another list.
  EXPECT_EQ(Lines({3}), Run("Find(apple) ViewGotoRecno(3) RecordMark HitListSave(apples) "
                            "FindAllRecords RecordUnmarkAll HitListLoad(apples.hit) "
                            "RecordDropUnmarked" +
                            std::string(kOverview)));
  EXPECT_TRUE(std::filesystem::exists(home_.Work / "apples.hit"));

  // Kept beside the database from one run to the next.
  Run("Find(cherry)");
  EXPECT_TRUE(std::filesystem::exists(home_.Work / "items.hit"));
  EXPECT_EQ(Lines({2}), Run(std::string(kOverview)));

  // A damaged file and a file of another database: a message, the list unchanged.
  ui_testing::WriteText(home_.Work / "junk.hit", "not a hit list at all");
  EXPECT_EQ(Lines({0}), Run("Find(pear) HitListLoad(junk)", 1, std::string(kOverview)));
  EXPECT_NE(std::string::npos, last_err_.find("'junk.hit' is not a hit list of this database"));
  std::string foreign = ui_testing::ReadText(home_.Work / "apples.hit");
  foreign.replace(0, 5, "/nope");
  ui_testing::WriteText(home_.Work / "other.hit", foreign);
  EXPECT_EQ(Lines({0}), Run("Find(pear) HitListLoad(other)", 1, std::string(kOverview)));
  EXPECT_NE(std::string::npos, last_err_.find("is not a hit list of this database"));
}

TEST_F(HitListsEndToEnd, InformationGoesToStandardOutput) {
  EXPECT_NE(std::string::npos, Run("Find(cherry) ReportHits").find("cherry"));
  const std::string listing = (home_.Work / "index.txt").string();
  Run("ListIndex(\"" + listing + "\")");
  const std::string index = ui_testing::ReadText(listing);
  EXPECT_NE(std::string::npos, index.find("       3 Title                           Apple\r\n"))
      << index;
  EXPECT_NE(std::string::npos, last_err_.find("words listed to"));
  EXPECT_NE(std::string::npos, Run("TermInfo(banana)").find("       1 Title"));
  // Cross reference: the current record is left out of what its text finds.
  EXPECT_EQ(Lines({3, 5}), Run("Find(apple) CrossRef(apple)" + std::string(kOverview)));
  // Overview of another field.
  EXPECT_EQ("2\tItem\t100\n", Run("Find(cherry) Overview(Score)"));
}

TEST_F(HitListsEndToEnd, CommandLineSearchShowsItsOwnHits) {
  // A word held nowhere: no hits, nothing printed, status 1, nothing asked.
  RunResult result = home_.Run({"items", "zzqqxx"});
  EXPECT_EQ(1, result.Status);
  EXPECT_EQ("", result.Out);
  EXPECT_EQ(std::string::npos, result.Err.find("The search produced no hits.")) << result.Err;
  EXPECT_EQ(Lines({0}), home_.Run({"items", "pear"}).Out);
  // Scripts keep the question, answered Yes: the previous list comes back.
  result = home_.Run({"-e", "FindAllRecords", "items", "zzqqxx"});
  EXPECT_NE(std::string::npos, result.Err.find("The search produced no hits."));
}

}  // namespace
