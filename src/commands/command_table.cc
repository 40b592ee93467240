/*
 * Maps each command name to its row: menu id, handler, flags and owning capability. Aliases such
 * as Find and SearchFind point at the same handler and menu id, and some rows carry kHidden.
 * LookupCommand finds a name by bisecting the table, ignoring case. LookupMenuCommand finds a menu
 * id by scanning the table in order. The static_asserts stop the build when the table's row count,
 * order or name lengths break the rules the lookups rely on. OwnerName gives each capability a
 * readable name.
 */
#include "commands/command_table.h"

#include "commands/autodial_command.h"
#include "commands/data_exchange_client.h"
#include "commands/definition_commands.h"
#include "commands/edit_commands.h"
#include "commands/form_handlers.h"
#include "commands/handlers.h"
#include "commands/hit_list_handlers.h"
#include "commands/image_commands.h"
#include "commands/import_command.h"
#include "commands/kin_commands.h"
#include "commands/options_commands.h"
#include "commands/record_handlers.h"
#include "commands/reindex_command.h"
#include "commands/shell_commands.h"
#include "values/case_table.h"

namespace commands {
namespace {

// Sorted by name without regard to case: LookupCommand bisects. Rows marked kNotBuiltYet carry,
// in Owned, the capability that will build them.
constexpr CommandRow kCommandTable[] = {
    {"Autodial", 1994, handlers::Autodial, 0, Owner::kDialling},
    {"Backtrack", 1341, handlers::HitListPop, 0, Owner::kHitLists},
    {"Break", 1252, handlers::Break, 0, Owner::kCommandLanguage},
    {"Cd", -1, handlers::Cd, 0, Owner::kCommandLanguage},
    {"CdApplication", -1, handlers::CdApplication, 0, Owner::kCommandLanguage},
    {"CdDatabase", -1, handlers::CdDatabase, 0, Owner::kCommandLanguage},
    {"CharLeft", 1901, handlers::CharLeft, 0, Owner::kFieldEditor},
    {"CharRight", 1902, handlers::CharRight, 0, Owner::kFieldEditor},
    {"ClearFlag", -1, handlers::ClearFlag, 0, Owner::kCommandLanguage},
    {"Comfort", 1998, handlers::Comfort, 0, Owner::kFieldEditor},
    {"CrossRef", 1305, handlers::CrossRef, 0, Owner::kHitLists},
    {"CrossReference", 1305, handlers::CrossRef, 0, Owner::kHitLists},
    {"DdeExecute", -1, handlers::DdeExecute, 0, Owner::kDataExchange},
    {"Dedupe", 1322, handlers::Dedupe, 0, Owner::kHitLists},
    {"DeleteMenu", -1, handlers::DeleteMenu, 0, Owner::kCommandLanguage},
    {"Drop", 1504, handlers::RecordDrop, 0, Owner::kRecords},
    {"EditChangeCase", 1122, handlers::EditChangeCase, 0, Owner::kFieldEditor},
    {"EditClear", 1125, handlers::EditClear, 0, Owner::kFieldEditor},
    {"EditCopy", 1103, handlers::EditCopy, 0, Owner::kFieldEditor},
    {"EditCopyRecord", 1104, handlers::EditCopyRecord, 0, Owner::kFieldEditor},
    {"EditCut", 1102, handlers::EditCut, 0, Owner::kFieldEditor},
    {"EditDeleteLine", 1131, handlers::EditDeleteLine, 0, Owner::kFieldEditor},
    {"EditFind", 1106, handlers::EditFind, 0, Owner::kFieldEditor},
    {"EditFindNextHit", 1997, handlers::EditFindNextHit, 0, Owner::kFieldEditor},
    {"EditGlossary", 1108, handlers::EditGlossary, 0, Owner::kGlossary},
    {"EditIncrement", -1, handlers::EditIncrement, 0, Owner::kFieldEditor},
    {"EditInsert", 1128, handlers::EditInsert, 0, Owner::kFieldEditor},
    {"EditInsertButton", 1115, handlers::EditInsertButton, 0, Owner::kFieldEditor},
    {"EditInsertCommand", 1117, handlers::EditInsertCommand, 0, Owner::kCommandLanguage},
    {"EditInsertDate", 1110, handlers::EditInsertDate, 0, Owner::kFieldEditor},
    {"EditInsertFunction", 1116, handlers::EditInsertFunction, 0, Owner::kGlossary},
    {"EditInsertGraphic", 1112, handlers::EditInsertGraphic, 0, Owner::kFieldEditor},
    {"EditInsertPickList", 1118, handlers::EditInsertPickList, 0, Owner::kFieldEditor},
    {"EditInsertRecNo", 1113, handlers::EditInsertRecNo, 0, Owner::kFieldEditor},
    {"EditInsertTime", 1111, handlers::EditInsertTime, 0, Owner::kFieldEditor},
    {"EditInsertVocab", 1114, handlers::EditInsertVocab, 0, Owner::kFieldEditor},
    {"EditPaste", 1105, handlers::EditPaste, 0, Owner::kFieldEditor},
    {"EditReform", 1123, handlers::EditReform, 0, Owner::kFieldEditor},
    {"EditRepeatFind", 1120, handlers::EditRepeatFind, 0, Owner::kFieldEditor},
    {"EditReplace", 1107, handlers::EditReplace, 0, Owner::kFieldEditor},
    {"EditSelectAll", 1124, handlers::EditSelectAll, 0, Owner::kFieldEditor},
    {"EditSpell", 1109, handlers::NoSpellingChecker, 0, Owner::kCommandLanguage},
    {"EditUndo", 1101, handlers::EditUndo, 0, Owner::kFieldEditor},
    {"EndOfField", 1920, handlers::EndOfField, 0, Owner::kFieldEditor},
    {"EndOfLine", 1906, handlers::EndOfLine, 0, Owner::kFieldEditor},
    {"EndOfRecord", 1922, handlers::EndOfRecord, 0, Owner::kFieldEditor},
    {"Exclude", 1204, handlers::SearchExclude, 0, Owner::kSearch},
    {"ExcludeAll", -1, handlers::SearchExcludeAll, 0, Owner::kSearch},
    {"ExcludeRecno", -1, handlers::ExcludeRecno, kHidden, Owner::kSearch},
    {"Export", 1009, handlers::FileExport, 0, Owner::kExport},
    {"FieldAppend", 1402, handlers::FieldAppend, 0, Owner::kRecords},
    {"FieldChangeType", 1406, handlers::FieldChangeType, 0, Owner::kDefinitions},
    {"FieldChangeTypeAll", -1, handlers::FieldChangeTypeAll, 0, Owner::kDefinitions},
    {"FieldDefine", 1408, handlers::FieldDefine, 0, Owner::kDefinitions},
    {"FieldDelete", 1405, handlers::FieldDelete, 0, Owner::kRecords},
    {"FieldDown", 1924, handlers::FieldDown, 0, Owner::kFieldEditor},
    {"FieldGoto", 1407, handlers::FieldGoto, 0, Owner::kRecords},
    {"FieldInsert", 1401, handlers::FieldInsert, 0, Owner::kRecords},
    {"FieldJoin", 1404, handlers::FieldJoin, 0, Owner::kRecords},
    {"FieldSplit", 1403, handlers::FieldSplit, 0, Owner::kRecords},
    {"FieldUp", 1923, handlers::FieldUp, 0, Owner::kFieldEditor},
    {"File1", 1020, handlers::File1, 0, Owner::kDatabaseFiles},
    {"File2", 1021, handlers::File2, 0, Owner::kDatabaseFiles},
    {"File3", 1022, handlers::File3, 0, Owner::kDatabaseFiles},
    {"File4", 1023, handlers::File4, 0, Owner::kDatabaseFiles},
    {"FileClose", 1005, handlers::FileClose, 0, Owner::kDatabaseFiles},
    {"FileCommand", -1, handlers::FileCommand, 0, Owner::kCommandLanguage},
    {"FileDelete", 1006, handlers::FileDelete, 0, Owner::kDatabaseFiles},
    {"FileExit$", 1013, handlers::FileExit, kHidden, Owner::kShutdown},
    {"FileExport", 1009, handlers::FileExport, 0, Owner::kExport},
    {"FileImport", 1008, handlers::Import, 0, Owner::kImport},
    {"FileInfo", 1014, handlers::FileInfo, 0, Owner::kDatabaseFiles},
    {"FileNew", 1001, handlers::FileNew, 0, Owner::kDatabaseFiles},
    {"FileOpen", 1002, handlers::FileOpen, 0, Owner::kDatabaseFiles},
    {"FileOptions", 1012, handlers::FileOptions, 0, Owner::kDatabaseFiles},
    {"FilePassword", 1011, handlers::FilePassword, 0, Owner::kDatabaseFiles},
    {"FilePrint", 1010, handlers::FilePrint, 0, Owner::kPrint},
    {"FileReindex", 1007, handlers::Reindex, 0, Owner::kReindex},
    {"FileSaveCopyAs", 1004, handlers::FileSaveCopyAs, 0, Owner::kDatabaseFiles},
    {"Find", 1201, handlers::SearchFind, 0, Owner::kSearch},
    {"FindAll", -1, handlers::SearchFindAll, 0, Owner::kSearch},
    {"FindAllRecords", 1208, handlers::FindAllRecords, 0, Owner::kHitLists},
    {"FindRecno", -1, handlers::FindRecno, kHidden, Owner::kSearch},
    {"Flike", 1251, handlers::Flike, 0, Owner::kSearchForms},
    {"GetGlossary", 1121, handlers::GetGlossary, 0, Owner::kGlossary},
    {"HardSpace", 1909, handlers::HardSpace, 0, Owner::kFieldEditor},
    {"HelpAbout", 1704, handlers::HelpAbout, 0, Owner::kShell},
    {"HelpContents", 1701, handlers::NoHelpSystem, 0, Owner::kCommandLanguage},
    {"HelpContext", 1705, handlers::NoHelpSystem, 0, Owner::kCommandLanguage},
    {"HelpHelp", 1703, handlers::NoHelpSystem, 0, Owner::kCommandLanguage},
    {"HelpIndex", 1702, handlers::NoHelpSystem, 0, Owner::kCommandLanguage},
    {"HideImage", -1, handlers::HideImage, kHidden, Owner::kShell},
    {"HitListCommand", 1990, handlers::HitListCommand, 0, Owner::kCommandLanguage},
    {"HitListDelete", 1345, handlers::DeleteHitListRecords, 0, Owner::kHitLists},
    {"HitListLoad", 1343, handlers::HitListLoad, 0, Owner::kHitLists},
    {"HitListMerge", 1344, handlers::HitListMerge, 0, Owner::kHitLists},
    {"HitListOptions", 1346, handlers::HitListOptions, 0, Owner::kHitLists},
    {"HitListPop", 1341, handlers::HitListPop, 0, Owner::kHitLists},
    {"HitListPush", 1340, handlers::HitListPush, 0, Owner::kHitLists},
    {"HitListSave", 1342, handlers::HitListSave, 0, Owner::kHitLists},
    {"IfFieldEmpty", -1, handlers::IfFieldEmpty, 0, Owner::kCommandLanguage},
    {"IfFieldPresent", -1, handlers::IfFieldPresent, 0, Owner::kCommandLanguage},
    {"IfStatus", -1, handlers::IfStatus, 0, Owner::kCommandLanguage},
    {"Import", 1008, handlers::Import, 0, Owner::kImport},
    {"Insert", 1900, handlers::Insert, 0, Owner::kCommandLanguage},
    {"KinAbandonChild", 1554, handlers::KinAbandonChild, 0, Owner::kKinship},
    {"KinAbandonParent", 1557, handlers::KinAbandonParent, 0, Owner::kKinship},
    {"KinAdopt", 1553, handlers::KinAdoptChild, kHidden, Owner::kKinship},
    {"KinAdoptChild", 1553, handlers::KinAdoptChild, 0, Owner::kKinship},
    {"KinBegetChild", 1552, handlers::KinBegetChild, 0, Owner::kKinship},
    {"KinFindAllChildren", 1558, handlers::KinFindAllChildren, 0, Owner::kKinship},
    {"KinFindAllParents", 1559, handlers::KinFindAllParents, 0, Owner::kKinship},
    {"KinFindChildren", 1551, handlers::KinFindChildren, 0, Owner::kKinship},
    {"KinFindParent", 1555, handlers::KinFindParent, 0, Owner::kKinship},
    {"KinFindParents", 1555, handlers::KinFindParent, kHidden, Owner::kKinship},
    {"KinImprint", 1556, handlers::KinImprintParent, kHidden, Owner::kKinship},
    {"KinImprintParent", 1556, handlers::KinImprintParent, 0, Owner::kKinship},
    {"LayoutClose", 1353, handlers::LayoutClose, 0, Owner::kLayouts},
    {"LayoutCreateType", 1358, handlers::LayoutCreateType, 0, Owner::kLayouts},
    {"LayoutDeleteItem", 1355, handlers::LayoutDeleteItem, 0, Owner::kLayouts},
    {"LayoutDeleteType", 1359, handlers::LayoutDeleteType, 0, Owner::kLayouts},
    {"LayoutInsertItem", 1354, handlers::LayoutInsertItem, 0, Owner::kLayouts},
    {"LayoutMoveItem", 1357, handlers::LayoutMoveItem, 0, Owner::kLayouts},
    {"LayoutNew", 1351, handlers::LayoutNew, 0, Owner::kLayouts},
    {"LayoutOpen", 1352, handlers::LayoutOpen, 0, Owner::kLayouts},
    {"LayoutProps", 1356, handlers::LayoutProps, 0, Owner::kLayouts},
    {"LayoutSave", 1360, handlers::LayoutSave, 0, Owner::kLayouts},
    {"LayoutSaveAs", 1361, handlers::LayoutSaveAs, 0, Owner::kLayouts},
    {"LayoutSnap", 1362, handlers::LayoutSnap, 0, Owner::kLayouts},
    {"LineDown", 1904, handlers::LineDown, 0, Owner::kFieldEditor},
    {"LineUp", 1903, handlers::LineUp, 0, Owner::kFieldEditor},
    {"ListIndex", 1250, handlers::ListIndex, 0, Owner::kWordIndex},
    {"LogClear", -1, handlers::LogClear, 0, Owner::kCommandLanguage},
    {"LogOff", -1, handlers::LogOff, 0, Owner::kCommandLanguage},
    {"LogOn", -1, handlers::LogOn, 0, Owner::kCommandLanguage},
    {"LogOptions", -1, handlers::LogOptions, 0, Owner::kCommandLanguage},
    {"Maximize", -1, handlers::Maximize, 0, Owner::kCommandLanguage},
    {"MCI", -1, handlers::MCI, 0, Owner::kCommandLanguage},
    {"MessageBox", -1, handlers::MessageBox, 0, Owner::kCommandLanguage},
    {"Minimize", -1, handlers::Minimize, 0, Owner::kCommandLanguage},
    {"ModifyButton", 1312, handlers::ModifyButton, 0, Owner::kShell},
    {"ModifyGlossary", 1108, handlers::EditGlossary, kHidden, Owner::kGlossary},
    {"ModifyKin", 1561, handlers::ModifyKin, 0, Owner::kKinship},
    {"ModifySynonyms", 1205, handlers::ModifySynonyms, 0, Owner::kSearch},
    {"MoveWindow", -1, handlers::MoveWindow, 0, Owner::kCommandLanguage},
    {"Narrow", 1203, handlers::SearchNarrow, 0, Owner::kSearch},
    {"NarrowAll", -1, handlers::SearchNarrowAll, 0, Owner::kSearch},
    {"NarrowRecno", -1, handlers::NarrowRecno, kHidden, Owner::kSearch},
    {"Neologize", 1514, handlers::Neologize, 0, Owner::kWordIndex},
    {"Next", 1301, handlers::Next, 0, Owner::kHitLists},
    {"Overview", 1303, handlers::Overview, 0, Owner::kHitLists},
    {"Prev", 1302, handlers::Prev, 0, Owner::kHitLists},
    {"Previous", 1302, handlers::Prev, 0, Owner::kHitLists},
    {"Print", 1010, handlers::FilePrint, 0, Owner::kPrint},
    {"PrinterSetup", -1, handlers::PrinterSetup, 0, Owner::kPrint},
    {"Quiet", -1, handlers::Quiet, 0, Owner::kCommandLanguage},
    {"RecordChangeType", 1510, handlers::RecordChangeType, 0, Owner::kRecords},
    {"RecordCreate", 1501, handlers::RecordCreate, 0, Owner::kRecords},
    {"RecordCreateTemplate", 1502, handlers::RecordCreateTemplate, 0, Owner::kRecords},
    {"RecordDefine", 1512, handlers::RecordDefine, 0, Owner::kDefinitions},
    {"RecordDelete", 1508, handlers::RecordDelete, 0, Owner::kRecords},
    {"RecordDrop", 1504, handlers::RecordDrop, 0, Owner::kRecords},
    {"RecordDropMarked", 1506, handlers::RecordDropMarked, 0, Owner::kRecords},
    {"RecordDropUnmarked", 1507, handlers::RecordDropUnmarked, 0, Owner::kRecords},
    {"RecordMark", 1505, handlers::RecordMark, 0, Owner::kRecords},
    {"RecordName", 1511, handlers::RecordName, 0, Owner::kKinship},
    {"RecordSaveAsTemplate", 1503, handlers::RecordSaveAsTemplate, 0, Owner::kRecords},
    {"RecordUndelete", 1509, handlers::RecordUndelete, 0, Owner::kRecords},
    {"RecordUnmarkAll", -1, handlers::RecordUnmarkAll, 0, Owner::kRecords},
    {"Repeat", 1991, handlers::Repeat, 0, Owner::kCommandLanguage},
    {"Reply", -1, handlers::Reply, 0, Owner::kCommandLanguage},
    {"ReportHits", 1206, handlers::ReportHits, 0, Owner::kHitLists},
    {"Restore", -1, handlers::Restore, 0, Owner::kCommandLanguage},
    {"Run", 1999, handlers::Run, 0, Owner::kCommandLanguage},
    {"Save", 1995, handlers::Save, 0, Owner::kRecords},
    {"SearchExclude", 1204, handlers::SearchExclude, 0, Owner::kSearch},
    {"SearchExcludeAll", -1, handlers::SearchExcludeAll, 0, Owner::kSearch},
    {"SearchFind", 1201, handlers::SearchFind, 0, Owner::kSearch},
    {"SearchFindAll", -1, handlers::SearchFindAll, 0, Owner::kSearch},
    {"SearchFindAllRecords", 1208, handlers::FindAllRecords, 0, Owner::kHitLists},
    {"SearchListAllHits", 1206, handlers::ReportHits, 0, Owner::kHitLists},
    {"SearchNarrow", 1203, handlers::SearchNarrow, 0, Owner::kSearch},
    {"SearchNarrowAll", -1, handlers::SearchNarrowAll, 0, Owner::kSearch},
    {"SearchOptions", 1207, handlers::SearchOptions, 0, Owner::kSearchForms},
    {"SearchWiden", 1202, handlers::SearchWiden, 0, Owner::kSearch},
    {"SearchWidenAll", -1, handlers::SearchWidenAll, 0, Owner::kSearch},
    {"SetFlag", -1, handlers::SetFlag, 0, Owner::kCommandLanguage},
    {"SetImageZoom", -1, handlers::SetImageZoom, kHidden, Owner::kShell},
    {"SetRecordType", -1, handlers::SetRecordType, 0, Owner::kRecords},
    {"SetTitle", -1, handlers::SetTitle, kHidden, Owner::kCommandLanguage},
    {"Sort", 1304, handlers::Sort, 0, Owner::kHitLists},
    {"Spell", 1109, handlers::NoSpellingChecker, 0, Owner::kCommandLanguage},
    {"SpellDatabase", -1, handlers::NoSpellingChecker, 0, Owner::kCommandLanguage},
    {"SpellOptions", 1130, handlers::NoSpellingChecker, 0, Owner::kCommandLanguage},
    {"Stack", 1340, handlers::HitListPush, 0, Owner::kHitLists},
    {"StartOfField", 1918, handlers::StartOfField, 0, Owner::kFieldEditor},
    {"StartOfLine", 1905, handlers::StartOfLine, 0, Owner::kFieldEditor},
    {"StartOfRecord", 1921, handlers::StartOfRecord, 0, Owner::kFieldEditor},
    {"TermInfo", -1, handlers::TermInfo, kHidden, Owner::kWordIndex},
    {"ToggleFlag", -1, handlers::ToggleFlag, 0, Owner::kCommandLanguage},
    {"UserCommand", 1986, handlers::UserCommand, kHidden, Owner::kCommandLanguage},
    {"ViewBacktrack", 1341, handlers::HitListPop, 0, Owner::kHitLists},
    {"ViewCrossRef", 1305, handlers::CrossRef, 0, Owner::kHitLists},
    {"ViewCrossReference", 1305, handlers::CrossRef, 0, Owner::kHitLists},
    {"ViewDelete", 1345, handlers::DeleteHitListRecords, 0, Owner::kHitLists},
    {"ViewFieldComment", 1910, handlers::ViewFieldComment, 0, Owner::kDefinitions},
    {"ViewGoto", 1320, handlers::ViewGoto, 0, Owner::kHitLists},
    {"ViewGotoRecno", -1, handlers::ViewGotoRecno, 0, Owner::kHitLists},
    {"ViewImage", -1, handlers::ViewImage, kHidden, Owner::kShell},
    {"ViewLoad", 1343, handlers::HitListLoad, kHidden, Owner::kHitLists},
    {"ViewMerge", 1344, handlers::HitListMerge, kHidden, Owner::kHitLists},
    {"ViewMode", 1321, handlers::ViewMode, 0, Owner::kShell},
    {"ViewModifyButton", 1312, handlers::ModifyButton, 0, Owner::kShell},
    {"ViewNext", 1301, handlers::Next, 0, Owner::kHitLists},
    {"ViewOptions", 1313, handlers::ViewOptions, 0, Owner::kShell},
    {"ViewOverview", 1303, handlers::Overview, 0, Owner::kHitLists},
    {"ViewPrev", 1302, handlers::Prev, 0, Owner::kHitLists},
    {"ViewPrevious", 1302, handlers::Prev, 0, Owner::kHitLists},
    {"ViewSave", 1342, handlers::HitListSave, kHidden, Owner::kHitLists},
    {"ViewSort", 1304, handlers::Sort, 0, Owner::kHitLists},
    {"ViewStack", 1340, handlers::HitListPush, kHidden, Owner::kHitLists},
    {"Widen", 1202, handlers::SearchWiden, 0, Owner::kSearch},
    {"WidenAll", -1, handlers::SearchWidenAll, 0, Owner::kSearch},
    {"WidenRecno", -1, handlers::WidenRecno, kHidden, Owner::kSearch},
    {"WindowCascade", 1603, handlers::WindowCascade, 0, Owner::kShell},
    {"WindowCloseAll", 1604, handlers::WindowCloseAll, 0, Owner::kShell},
    {"WindowTile", 1602, handlers::WindowTileVert, 0, Owner::kShell},
    {"WindowTileHorz", 1601, handlers::WindowTileHorz, 0, Owner::kShell},
    {"WindowTileVert", 1602, handlers::WindowTileVert, 0, Owner::kShell},
    {"WordCount", -1, handlers::WordCount, 0, Owner::kFieldEditor},
    {"WordLeft", 1907, handlers::WordLeft, 0, Owner::kFieldEditor},
    {"WordRight", 1908, handlers::WordRight, 0, Owner::kFieldEditor},
};

// True only when each name compares strictly greater than the one before it. Two names that differ
// only in case therefore fail as well as rows out of order. The check runs at compile time through
// the static_assert below.
constexpr bool IsSortedIgnoringCase(std::span<const CommandRow> rows) {
  for (std::size_t i = 1; i < rows.size(); ++i) {
    // Using >= rather than > rejects duplicates. For example, a second "Find" row, or a "find" row
    // next to "Find", would make LookupCommand return whichever row it reached first.
    if (CompareNamesIgnoringCase(rows[i - 1].Name, rows[i].Name) >= 0) return false;
  }
  return true;
}

// Every name must be non-empty and at most 23 characters. An empty or longer name stops the build.
constexpr bool NamesFit(std::span<const CommandRow> rows) {
  for (const CommandRow& row : rows) {
    if (row.Name.empty() || row.Name.size() > 23) return false;
  }
  return true;
}

// The table and kCommandCount must agree on the number of rows. Adding a row without changing
// kCommandCount stops the build, and so does the reverse.
static_assert(std::size(kCommandTable) == kCommandCount);
// Bisection only finds every name if the order checked here matches the order LookupCommand
// compares by. A row inserted out of place fails the build here instead of becoming silently
// unreachable at run time.
static_assert(IsSortedIgnoringCase(kCommandTable), "LookupCommand bisects the table");
static_assert(NamesFit(kCommandTable));

}  // namespace

// Returns the whole table in its sorted order. The storage is static, so the span stays valid for
// the life of the program.
std::span<const CommandRow> CommandTable() { return kCommandTable; }

// Case-insensitive binary search, so "editcopy" finds the EditCopy row. Returns nullptr for a name
// not in the table, including an empty name.
const CommandRow* LookupCommand(std::string_view name) {
  std::size_t low = 0;
  std::size_t high = std::size(kCommandTable);
  // The search range is the half-open interval low to high. It shrinks on every step, so the loop
  // ends after about log2 of the row count comparisons, and ends at once for an empty range.
  while (low < high) {
    // Computing low + (high - low) / 2 rather than (low + high) / 2 keeps the sum from
    // overflowing. For example, low 4 and high 9 give mid 6.
    const std::size_t mid = low + (high - low) / 2;
    const int order = values::CompareNoCase(name, kCommandTable[mid].Name);
    if (order == 0) return &kCommandTable[mid];
    // When the name sorts before the middle row, high becomes mid, which excludes mid because the
    // range is half-open. Otherwise low moves past mid. For example, with low 4 and high 9: order
    // < 0 leaves rows 4 to 5; order > 0 leaves rows 7 to 8.
    if (order < 0) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  return nullptr;
}

// Several rows share a menu id, and the scan returns the first in table order, which is the first
// alphabetically. For example, 1305 yields the CrossRef row rather than ViewCrossRef, and 1341
// yields Backtrack. Every alias row has the same handler here, so which row is returned matters
// only to a caller that reads the row's name, flags or owner.
const CommandRow* LookupMenuCommand(std::int32_t menu_id) {
  // kNoMenu is refused before the scan, so a row carrying that id is never returned by menu id.
  // Such a row can only be reached by name.
  if (menu_id == kNoMenu) return nullptr;
  // This is a linear scan, since the table is sorted by name, not by menu id. The cost grows with
  // the number of rows.
  for (const CommandRow& row : kCommandTable) {
    if (row.MenuId == menu_id) return &row;
  }
  return nullptr;
}

// Gives the readable name of a capability, used where a row's owner is shown to the user.
std::string_view OwnerName(Owner owner) {
  switch (owner) {
    case Owner::kCommandLanguage:
      return "command language";
    case Owner::kDatabaseFiles:
      return "database files";
    case Owner::kReindex:
      return "reindex";
    case Owner::kImport:
      return "import";
    case Owner::kExport:
      return "export";
    case Owner::kPrint:
      return "print formats";
    case Owner::kShutdown:
      return "start-up and shutdown";
    case Owner::kRecords:
      return "records and fields";
    case Owner::kKinship:
      return "record names and kinship";
    case Owner::kDefinitions:
      return "field types and record types";
    case Owner::kSearch:
      return "query evaluation";
    case Owner::kWordIndex:
      return "word index";
    case Owner::kHitLists:
      return "hit lists";
    case Owner::kSearchForms:
      return "search dialog and query-by-form";
    case Owner::kGlossary:
      return "expressions and glossary";
    case Owner::kLayouts:
      return "screen layouts";
    case Owner::kFieldEditor:
      return "record view and field editor";
    case Owner::kShell:
      return "application shell windows and dialogs";
    case Owner::kDataExchange:
      return "data exchange";
    case Owner::kDialling:
      return "dialling";
  }
  // Reached only for a value that matches no enumerator, such as an integer cast to Owner. The
  // caller then gets an empty name instead of undefined behaviour from falling off the end.
  return "";
}

}  // namespace commands
