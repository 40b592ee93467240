/*
 * Keeps the frame's menu items and keyboard accelerators as two constant tables and hands each out
 * as a read-only span. Menu rows stand in display order under their menu bar title. A row with an
 * empty caption and identifier 0 is a separator. Each row's Needs is a mask built from status word
 * bits, so an item is enabled only while all of them are set, and a mask of 0 leaves it always
 * enabled. Accelerator rows only pair a key text with an identifier; menu rows and accelerator
 * rows share identifiers, but neither table refers to the other.
 */
#include "ui/desktop/menu_table.h"

namespace desktop {
namespace {

using commands::kStatusChangesAllowed;
using commands::kStatusDatabaseWindow;
using commands::kStatusHasHits;
using commands::kStatusHitStack;
using commands::kStatusRecordWithField;
using commands::kStatusSelection;

// Items needing only an open, active database window, such as Save Copy As and Close.
constexpr std::uint32_t kDb = kStatusDatabaseWindow;
// Editing items need a database window and a record that has a field. Cut and Copy add
// kStatusSelection, so for example Cut needs all three bits set.
constexpr std::uint32_t kEdit = kStatusDatabaseWindow | kStatusRecordWithField;
// Items that change the database need a database window whose changes are allowed. Record Delete
// also adds kStatusHasHits, making three bits.
constexpr std::uint32_t kChange = kStatusDatabaseWindow | kStatusChangesAllowed;
// Layout items that act on a layout need one loaded in the database window. Layout New, Open and
// Snap to Grid use kDb instead, because they work with no layout loaded.
constexpr std::uint32_t kLayout = kStatusDatabaseWindow | commands::kStatusLayoutLoaded;

// The four Recent rows use the consecutive identifiers 1020 to 1023. Only the caption text and
// enabling mask are set here; what each identifier does is decided by whoever runs the identifier.
constexpr MenuRow kMenus[] = {
    {"&File", "&New...", 1001, 0},
    {"&File", "&Open...", 1002, 0},
    {"&File", "Save Copy &As...", 1004, kDb},
    {"&File", "&Close", 1005, kDb},
    {"&File", "", 0, 0},
    {"&File", "&Import...", 1008, kChange},
    {"&File", "&Export...", 1009, kDb},
    {"&File", "&Print...", 1010, kDb},
    {"&File", "", 0, 0},
    {"&File", "&Reindex", 1007, kChange},
    {"&File", "Pass&word...", 1011, kDb},
    {"&File", "&Information", 1014, kDb},
    {"&File", "&Options...", 1012, 0},
    {"&File", "", 0, 0},
    {"&File", "&1 Recent", 1020, 0},
    {"&File", "&2 Recent", 1021, 0},
    {"&File", "&3 Recent", 1022, 0},
    {"&File", "&4 Recent", 1023, 0},
    {"&File", "", 0, 0},
    {"&File", "E&xit", 1013, 0},

    {"&Edit", "&Undo", 1101, kEdit},
    {"&Edit", "", 0, 0},
    {"&Edit", "Cu&t", 1102, kEdit | kStatusSelection},
    {"&Edit", "&Copy", 1103, kEdit | kStatusSelection},
    {"&Edit", "Copy &Record", 1104, kEdit},
    {"&Edit", "&Paste", 1105, kEdit},
    {"&Edit", "Select &All", 1124, kEdit},
    {"&Edit", "", 0, 0},
    {"&Edit", "&Find...", 1106, kEdit},
    {"&Edit", "R&eplace...", 1107, kEdit},
    {"&Edit", "Repeat Fi&nd", 1120, kEdit},
    {"&Edit", "Find Next &Hit", 1997, kEdit},
    {"&Edit", "", 0, 0},
    {"&Edit", "Change Ca&se", 1122, kEdit},
    {"&Edit", "Ref&orm", 1123, kEdit},
    {"&Edit", "&Delete Line", 1131, kEdit},
    {"&Edit", "", 0, 0},
    {"&Edit", "Insert &Date", 1110, kEdit},
    {"&Edit", "Insert T&ime", 1111, kEdit},
    {"&Edit", "Insert Record &Number", 1113, kEdit},
    {"&Edit", "Insert &Graphic...", 1112, kEdit},
    {"&Edit", "Insert &Vocabulary Word...", 1114, kEdit},
    {"&Edit", "Insert Pic&k List Word...", 1118, kEdit},
    {"&Edit", "Insert &Button", 1115, kEdit},
    {"&Edit", "Insert Co&mmand...", 1117, kEdit},

    {"&Search", "&Find...", 1201, kDb},
    {"&Search", "&Widen...", 1202, kStatusHasHits},
    {"&Search", "&Narrow...", 1203, kStatusHasHits},
    {"&Search", "&Exclude...", 1204, kStatusHasHits},
    {"&Search", "", 0, 0},
    {"&Search", "Find &All Records", 1208, kDb},
    {"&Search", "&List All Hits", 1206, kStatusHasHits},
    {"&Search", "", 0, 0},
    {"&Search", "Query by &Form...", 1251, kDb},
    {"&Search", "Search &Options...", 1207, 0},

    {"&View", "&Next", 1301, kStatusHasHits},
    {"&View", "&Previous", 1302, kStatusHasHits},
    {"&View", "&Overview", 1303, kStatusHasHits},
    {"&View", "&Sort...", 1304, kStatusHasHits},
    {"&View", "", 0, 0},
    {"&View", "Stac&k", 1340, kStatusHasHits},
    {"&View", "&Backtrack", 1341, kStatusHitStack},
    {"&View", "", 0, 0},
    {"&View", "Batch &Mode", 1321, kDb},
    {"&View", "Op&tions...", 1313, 0},
    {"&View", "&Hit List Options...", 1346, 0},

    {"&Record", "&Create...", 1501, kChange},
    {"&Record", "Create from &Template...", 1502, kChange},
    {"&Record", "&Save", 1995, 0},
    {"&Record", "", 0, 0},
    {"&Record", "&Drop from Hit List", 1504, kStatusHasHits},
    {"&Record", "&Mark", 1505, kStatusHasHits},
    {"&Record", "De&lete", 1508, kChange | kStatusHasHits},
    {"&Record", "&Undelete...", 1509, kChange},
    {"&Record", "", 0, 0},
    {"&Record", "De&fine Record Types...", 1512, 0},

    {"F&ield", "&Insert...", 1401, kEdit},
    {"F&ield", "&Append...", 1402, kEdit},
    {"F&ield", "&Split", 1403, kEdit},
    {"F&ield", "&Join", 1404, kEdit},
    {"F&ield", "&Delete", 1405, kEdit},
    {"F&ield", "Change &Type...", 1406, kEdit},
    {"F&ield", "&Go To...", 1407, kEdit},
    {"F&ield", "", 0, 0},
    {"F&ield", "De&fine Field Types...", 1408, 0},
    {"F&ield", "&Comment", 1910, kEdit},

    {"&Commands", "&Input Command...", 1986, 0},
    {"&Commands", "&Repeat", 1991, 0},
    {"&Commands", "Run over &Hit List...", 1990, kStatusHasHits},
    {"&Commands", "R&un", 1999, 0},

    {"&Layout", "&New...", 1351, kDb},
    {"&Layout", "&Open...", 1352, kDb},
    {"&Layout", "&Save", 1360, kLayout},
    {"&Layout", "Save &As...", 1361, kLayout},
    {"&Layout", "&Close", 1353, kLayout},
    {"&Layout", "", 0, 0},
    {"&Layout", "&Insert Item...", 1354, kLayout},
    {"&Layout", "&Delete Item", 1355, kLayout},
    {"&Layout", "Item &Properties...", 1356, kLayout},
    {"&Layout", "Snap to &Grid...", 1362, kDb},
    {"&Layout", "", 0, 0},
    {"&Layout", "Create &Type", 1358, kLayout},
    {"&Layout", "Delete T&ype", 1359, kLayout},
    {"&View", "Modify &Button...", 1312, 0},

    {"&Window", "&Cascade", 1603, 0},
    {"&Window", "Tile &Horizontally", 1601, 0},
    {"&Window", "&Tile Vertically", 1602, 0},
    {"&Window", "Close &All", 1604, kDb},

    {"&Help", "&Contents", 1701, 0},
    {"&Help", "&About Orvalion", 1704, 0},
};

// Several keys can name the same identifier: Ctrl+Z and Alt+Backspace both give 1101 (Undo), and
// F12 and Shift+F12 both give 1995. Some identifiers, such as 1128, 1909, 1121 and 1994, have no
// menu row at all, so a key is the only way to reach them. Keys starting with "Num+" are the
// numeric keypad's, which keeps Num++ (Next) apart from an ordinary plus key.
constexpr AcceleratorRow kAccelerators[] = {
    {"Ctrl+Z", 1101},
    {"Alt+Backspace", 1101},
    {"Ctrl+X", 1102},
    {"Shift+Del", 1102},
    {"Ctrl+C", 1103},
    {"Ctrl+Ins", 1103},
    {"Ctrl+V", 1105},
    {"Shift+Ins", 1105},
    {"Ctrl+B", 1123},
    {"Ctrl+Y", 1131},
    {"Ctrl+O", 1313},
    {"Ins", 1128},
    {"F1", 1701},
    {"Ctrl+F1", 1910},
    {"Ctrl+Shift+Space", 1909},
    {"F2", 1501},
    {"Shift+F2", 1501},
    {"Ctrl+F2", 1502},
    {"F3", 1121},
    {"Shift+F3", 1122},
    {"F4", 1991},
    {"Shift+F4", 1120},
    {"F5", 1201},
    {"Shift+F5", 1208},
    {"Ctrl+F5", 1997},
    {"F6", 1202},
    {"F7", 1203},
    {"F8", 1204},
    {"F9", 1321},
    {"Alt+F10", 1986},
    {"F11", 1999},
    {"Ctrl+F11", 1994},
    {"F12", 1995},
    {"Shift+F12", 1995},
    {"Ctrl+F12", 1002},
    {"Ctrl+Shift+F12", 1010},
    {"Num+*", 1505},
    {"Num+/", 1504},
    {"Num++", 1301},
    {"Num+-", 1302},
};

}  // namespace

// Both spans view constexpr arrays with static storage duration, so callers may keep them for the
// whole run of the program.
std::span<const MenuRow> MenuTable() { return kMenus; }
std::span<const AcceleratorRow> AcceleratorTable() { return kAccelerators; }

}  // namespace desktop
