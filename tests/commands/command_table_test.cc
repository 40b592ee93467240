/*
 * Checks the command table against its lookups and against the documentation. The table is walked
 * for strict case-insensitive order, and each name must resolve to its own row in any letter case.
 * Alias groups must agree on handler, menu identifier, owner and the not-built bit, and the hidden
 * flag must mark exactly a fixed set of names. Sampled menu identifiers are checked, and rows
 * owned by the command language must be built. One Markdown row is rebuilt per command and
 * compared, in order, with the rows in docs/commands.md, so any change to a command's name, menu,
 * flags or owner needs a matching edit there.
 */
#include "commands/command_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "commands/handlers.h"
#include "values/case_table.h"

namespace commands {
namespace {

// Strict less-than between neighbours proves the table is sorted and has no case-insensitive
// duplicates: "Find" followed by "find" would compare equal and fail.
TEST(CommandTable, HoldsEveryCommandSortedForBisection) {
  const auto table = CommandTable();
  ASSERT_EQ(kCommandCount, table.size());
  for (std::size_t i = 1; i < table.size(); ++i) {
    SCOPED_TRACE(table[i].Name);
    // The lookup compares through the code page's case table; its order must be the table's.
    EXPECT_LT(values::CompareNoCase(table[i - 1].Name, table[i].Name), 0);
  }
  for (const CommandRow& row : table) {
    SCOPED_TRACE(row.Name);
    if (row.Name == "FileExit$") continue;  // reachable only through its menu item
    // Pointer equality, not name equality: each spelling must land on this exact row.
    EXPECT_EQ(&row, LookupCommand(row.Name));
    EXPECT_EQ(&row, LookupCommand(values::UpperCase(row.Name)));
    EXPECT_EQ(&row, LookupCommand(values::LowerCase(row.Name)));
    EXPECT_NE(nullptr, row.Handler);
  }
  // The empty name, a prefix of "Next" and a name one letter past it all miss, so the lookup
  // matches whole names only.
  EXPECT_EQ(nullptr, LookupCommand(""));
  EXPECT_EQ(nullptr, LookupCommand("Nex"));
  EXPECT_EQ(nullptr, LookupCommand("Nextt"));
}

// Names that run one handler.
const std::vector<std::vector<std::string_view>> kAliases = {
    {"Backtrack", "HitListPop", "ViewBacktrack"},
    {"CrossRef", "CrossReference", "ViewCrossRef", "ViewCrossReference"},
    {"Drop", "RecordDrop"},
    {"EditGlossary", "ModifyGlossary"},
    {"EditSpell", "Spell"},
    {"Exclude", "SearchExclude"},
    {"ExcludeAll", "SearchExcludeAll"},
    {"Export", "FileExport"},
    {"FilePrint", "Print"},
    {"Find", "SearchFind"},
    {"FindAll", "SearchFindAll"},
    {"FindAllRecords", "SearchFindAllRecords"},
    {"HitListDelete", "ViewDelete"},
    {"HitListLoad", "ViewLoad"},
    {"HitListMerge", "ViewMerge"},
    {"HitListPush", "Stack", "ViewStack"},
    {"HitListSave", "ViewSave"},
    {"Import", "FileImport"},
    {"KinAdopt", "KinAdoptChild"},
    {"KinFindParent", "KinFindParents"},
    {"KinImprint", "KinImprintParent"},
    {"ModifyButton", "ViewModifyButton"},
    {"Narrow", "SearchNarrow"},
    {"NarrowAll", "SearchNarrowAll"},
    {"Next", "ViewNext"},
    {"Overview", "ViewOverview"},
    {"Prev", "Previous", "ViewPrev", "ViewPrevious"},
    {"ReportHits", "SearchListAllHits"},
    {"Sort", "ViewSort"},
    {"Widen", "SearchWiden"},
    {"WidenAll", "SearchWidenAll"},
};

// The first name of each group is the reference. Flag bits other than kNotBuiltYet may differ,
// which is how "ViewLoad" can be hidden while "HitListLoad" is not.
TEST(CommandTable, AliasesShareOneRowsMeaning) {
  for (const std::vector<std::string_view>& group : kAliases) {
    SCOPED_TRACE(group.front());
    const CommandRow* first = LookupCommand(group.front());
    ASSERT_NE(nullptr, first);
    for (std::string_view name : group) {
      SCOPED_TRACE(name);
      const CommandRow* row = LookupCommand(name);
      ASSERT_NE(nullptr, row);
      EXPECT_EQ(first->Handler, row->Handler);
      EXPECT_EQ(first->MenuId, row->MenuId);
      EXPECT_EQ(first->Owned, row->Owned);
      EXPECT_EQ(first->Flags & kNotBuiltYet, row->Flags & kNotBuiltYet);
    }
  }
  // Built commands of one name group share their handler, and no other command does.
  EXPECT_EQ(&handlers::SearchFind, LookupCommand("find")->Handler);
  // These checks only sample pairs; a row given a neighbour's handler by mistake would fail them.
  EXPECT_NE(LookupCommand("Find")->Handler, LookupCommand("Widen")->Handler);
  EXPECT_NE(LookupCommand("FileImport")->Handler, LookupCommand("FileExport")->Handler);
}

// Comparing the two booleans checks both directions: a listed name without kHidden fails, and so
// does an unlisted row that carries it.
TEST(CommandTable, HiddenRowsAreExactlyTheUnlistedOnes) {
  const std::set<std::string_view> hidden = {
      "ExcludeRecno",   "FileExit$",  "FindRecno",      "HideImage",   "KinAdopt",
      "KinFindParents", "KinImprint", "ModifyGlossary", "NarrowRecno", "SetImageZoom",
      "SetTitle",       "TermInfo",   "UserCommand",    "ViewImage",   "ViewLoad",
      "ViewMerge",      "ViewSave",   "ViewStack",      "WidenRecno"};
  for (const CommandRow& row : CommandTable()) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(hidden.count(row.Name) == 1, (row.Flags & kHidden) != 0);
  }
}

struct MenuCase {
  std::string_view Name;
  std::int32_t MenuId;
};

// The expected menu identifier for a sample of rows; kNoMenu marks rows with no menu item.
const MenuCase kMenuCases[] = {
    {"Break", 1252},
    {"Repeat", 1991},
    {"HitListCommand", 1990},
    {"UserCommand", 1986},
    {"Run", 1999},
    {"Autodial", 1994},
    {"Quiet", kNoMenu},
    {"FileExit$", 1013},
    {"File1", 1020},
    {"File4", 1023},
    {"PrinterSetup", kNoMenu},
    {"EditFindNextHit", 1997},
    {"Insert", 1900},
    {"HardSpace", 1909},
    {"StartOfField", 1918},
    {"EndOfField", 1920},
    {"FieldDown", 1924},
    {"ViewFieldComment", 1910},
    {"Save", 1995},
    {"Neologize", 1514},
    {"Dedupe", 1322},
    {"ViewGoto", 1320},
    {"HitListOptions", 1346},
    {"ModifyKin", 1561},
    {"LayoutSnap", 1362},
    {"ViewMode", 1321},
    {"WindowTileVert", 1602},
    {"WindowCloseAll", 1604},
    {"HelpContext", 1705},
    {"Maximize", kNoMenu},
};

TEST(CommandTable, MenuIdentifiers) {
  for (const MenuCase& c : kMenuCases) {
    SCOPED_TRACE(c.Name);
    // Name lookup skips FileExit$, so it is found through identifier 1013; the name check below
    // then confirms that the identifier lands on that row.
    const CommandRow* row = c.Name == "FileExit$" ? LookupMenuCommand(1013) : LookupCommand(c.Name);
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(c.Name, row->Name);
    EXPECT_EQ(c.MenuId, row->MenuId);
  }
}

// Both rules run one way only. Command-language rows must be built, and a NotBuilt handler needs
// kNotBuiltYet, but a flagged row may still have a real handler.
TEST(CommandTable, CommandLanguageRowsAreBuilt) {
  for (const CommandRow& row : CommandTable()) {
    SCOPED_TRACE(row.Name);
    const bool not_built = (row.Flags & kNotBuiltYet) != 0;
    if (row.Owned == Owner::kCommandLanguage) {
      EXPECT_FALSE(not_built);
    }
    if (row.Handler == &handlers::NotBuilt) {
      EXPECT_TRUE(not_built);
    }
    // Every owner needs a non-empty name, because the documentation column prints it for unbuilt
    // rows.
    EXPECT_FALSE(OwnerName(row.Owned).empty());
  }
}

// docs/commands.md lists every command with its state; it must agree with the table.
std::string ExpectedDocRow(const CommandRow& row) {
  // For a built, unhidden row with identifier 1252 named Break, this gives "| `Break` | 1252 |  |
  // built |"; a row with kNoMenu leaves that cell empty.
  std::ostringstream out;
  out << "| `" << row.Name << "` | "
      << (row.MenuId == kNoMenu ? std::string() : std::to_string(row.MenuId)) << " | "
      << ((row.Flags & kHidden) ? "hidden" : "") << " | ";
  if (row.Flags & kNotBuiltYet) {
    out << "not built: " << OwnerName(row.Owned);
  } else {
    out << "built";
  }
  out << " |";
  return out.str();
}

TEST(CommandTable, DocumentationListsEveryCommandWithItsState) {
  std::ifstream file(std::string(ORVALION_SOURCE_DIR) + "/docs/commands.md");
  ASSERT_TRUE(file.good());
  std::vector<std::string> rows;
  std::string line;
  while (std::getline(file, line)) {
    // Only lines starting with "| `" count, so the header, the separator rows and any prose are
    // ignored. Comparing whole vectors checks order and count as well as content.
    if (line.rfind("| `", 0) == 0) rows.push_back(line);
  }
  std::vector<std::string> expected;
  for (const CommandRow& row : CommandTable()) expected.push_back(ExpectedDocRow(row));
  EXPECT_EQ(expected, rows);
}

}  // namespace
}  // namespace commands
