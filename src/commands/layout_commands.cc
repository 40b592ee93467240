// The Layout... commands: each changes the layout loaded in the active database window. Without
// the argument that names a file or an item, the dialog or selection of the shell would supply
// it; in batch mode there is none and the command does nothing.
#include <map>

#include "app/settings.h"
#include "app/show_message.h"
#include "commands/argument_reader.h"
#include "commands/button_bar.h"
#include "commands/dispatcher.h"
#include "commands/form_handlers.h"
#include "commands/window_layouts.h"
#include "commands/workspace.h"
#include "definitions/definition_set.h"
#include "definitions/record_type.h"
#include "platform/paths.h"
#include "storage/database.h"
#include "storage/file_names.h"
#include "values/case_table.h"

namespace commands {
namespace {

// Message numbers passed to app::ShowMessage; kLayoutExtension is the extension LayoutPath gives
// every path it builds.
constexpr unsigned kMsgAlreadyExists = 401;
constexpr unsigned kMsgSaveChanges = 417;
constexpr unsigned kMsgTypeUndefined = 340;
constexpr std::string_view kLayoutExtension = "lay";

// The loaded layouts, keyed by database path with one per database window, built on first use.
// InstallLayout adds entries, and CloseWindowLayout and ResetWindowLayouts remove them.
std::map<std::string, WindowLayout>& Layouts() {
  static std::map<std::string, WindowLayout> layouts;
  return layouts;
}

// "Yes" to a question whose default is No.
bool ConfirmOverwrite(std::string_view path) {
  return app::ShowMessage(app::kButtonYes | app::kButtonNo | app::kDefaultSecond, kMsgAlreadyExists,
                          {path}) == app::kButtonYes;
}

// A layout read with damaged lines lost them: writing it over its own file needs the user's
// word first. False when the user said No.
bool MayWriteOver(const WindowLayout& layout, std::string_view path) {
  // An undamaged layout always passes, and a damaged one written to a different path passes too;
  // only a damaged layout written over its own path asks first.
  return !layout.File.Damaged || path != layout.File.Path || ConfirmOverwrite(path);
}

// On success the written path becomes the layout's own, and its read-only, damaged and changed
// marks are cleared. The layout's own read-only file is refused with a message, and a failed write
// leaves every mark as it was.
bool WriteLayout(WindowLayout* layout, std::string_view path) {
  definitions::Layout& file = layout->File;
  if (path == file.Path && file.ReadOnly) {
    app::ShowMessage(0, definitions::kMsgLayoutCannotCreate, {path});
    return false;
  }
  if (!definitions::WriteLayoutFile(path, file)) return false;
  file.Path = std::string(path);
  file.ReadOnly = false;
  file.Damaged = false;
  file.Changed = false;
  return true;
}

// The active database, or nullptr when none is active or it is closed; the handlers all start from
// this.
storage::Database* LayoutDatabase() {
  storage::Database* db = ActiveDatabase();
  return db != nullptr && !storage::IsClosed(*db) ? db : nullptr;
}

// The active window's layout; nullptr (the command then does nothing) when none is loaded.
WindowLayout* ActiveLayout() {
  storage::Database* db = LayoutDatabase();
  return db != nullptr ? LoadedLayout(*db) : nullptr;
}

// The name is made absolute, with kLayoutExtension as its extension.
std::string LayoutPath(std::string_view name) {
  return storage::ReplaceExtension(platform::AbsolutePath(name), kLayoutExtension);
}

// Loads `layout` into the window, closing the one it had.
void InstallLayout(const storage::Database& db, definitions::Layout layout) {
  (void)CloseWindowLayout(db);
  // The old layout has just been closed, which offers to save its changes and ignores the result.
  // Resetting the entry to {} then drops the edited type and selection left from before the new
  // file is stored.
  WindowLayout& held = Layouts()[db.Path];
  held = {};
  held.File = std::move(layout);
}

// The item named by argument 1 (a number from 1), else the selected one; nullptr when none.
definitions::LayoutItem* ChosenItem(WindowLayout** layout_out, definitions::TypeLayout** type_out) {
  storage::Database* db = LayoutDatabase();
  WindowLayout* layout = db != nullptr ? LoadedLayout(*db) : nullptr;
  if (layout == nullptr) return nullptr;
  definitions::TypeLayout* type = EditedTypeLayout(*db, layout);
  if (type == nullptr) return nullptr;
  // Argument 1 counts from 1, so "3" picks Items[2]; without it the window's selection is used,
  // and a Selected of -1 yields nullptr.
  const int index = HasArgument(1) ? IntegerArgument(Argument(1)) - 1 : layout->Selected;
  if (index < 0 || static_cast<std::size_t>(index) >= type->Items.size()) return nullptr;
  *layout_out = layout;
  *type_out = type;
  return &type->Items[static_cast<std::size_t>(index)];
}

// The record type a type command names: argument 1, else the shown record's type.
std::string ChosenType(const storage::Database& db) {
  // Type names are cut to kMaxNameLength characters; with no record shown and no argument the name
  // is empty.
  if (HasArgument(1)) return std::string(Argument(1).substr(0, definitions::kMaxNameLength));
  return db.Record.Present ? db.Record.TypeName : std::string();
}

}  // namespace

// nullptr when the window has no layout loaded; the pointer into the map stays valid until its
// entry is erased.
WindowLayout* LoadedLayout(const storage::Database& db) {
  const auto found = Layouts().find(db.Path);
  return found == Layouts().end() ? nullptr : &found->second;
}

// Prefers the type layout of the shown record's type, then the one last edited, then the first. It
// is nullptr only when the layout has no types, so a shown record whose type has no type layout
// falls back to EditedType.
definitions::TypeLayout* EditedTypeLayout(const storage::Database& db, WindowLayout* layout) {
  std::vector<definitions::TypeLayout>& types = layout->File.Types;
  if (types.empty()) return nullptr;
  int index =
      db.Record.Present ? definitions::FindTypeLayout(layout->File, db.Record.TypeName) : -1;
  if (index < 0) index = definitions::FindTypeLayout(layout->File, layout->EditedType);
  return &types[index < 0 ? 0 : static_cast<std::size_t>(index)];
}

// A changed layout is offered for saving and written on Yes, if MayWriteOver allows it. The entry
// is then removed whatever the answer, so false, returned only when that write failed, still means
// the layout is gone.
bool CloseWindowLayout(const storage::Database& db) {
  const auto found = Layouts().find(db.Path);
  if (found == Layouts().end()) return true;
  bool ok = true;
  WindowLayout& layout = found->second;
  if (layout.File.Changed &&
      app::ShowMessage(app::kButtonYes | app::kButtonNo, kMsgSaveChanges, {layout.File.Path}) ==
          app::kButtonYes &&
      MayWriteOver(layout, layout.File.Path)) {
    ok = WriteLayout(&layout, layout.File.Path);
  }
  Layouts().erase(found);
  return ok;
}

// Both results are ignored, so the window's files close even when a save fails.
void CloseWindowFiles(const storage::Database& db) {
  (void)CloseWindowLayout(db);
  (void)CloseDatabaseButtonBar(db.Path);
}

// Drops every loaded layout without offering to save it.
void ResetWindowLayouts() { Layouts().clear(); }

namespace handlers {

CommandResult LayoutNew() {
  storage::Database* db = LayoutDatabase();
  if (db == nullptr) return CommandResult::kFailed;
  if (!HasArgument(1) || Argument(1).empty()) return CommandResult::kDone;  // the dialog
  const std::string path = LayoutPath(Argument(1));
  // An existing file is overwritten only on Yes; No ends the command as done, not failed.
  if (platform::FileExists(path) && !ConfirmOverwrite(path)) return CommandResult::kDone;
  // The default layout is written to its file before it is loaded, so a layout is installed only
  // once its file exists.
  definitions::Layout layout = definitions::DefaultLayout(definitions::CurrentDefinitions(*db),
                                                          definitions::CurrentLayoutMetrics());
  if (!definitions::WriteLayoutFile(path, layout)) return CommandResult::kFailed;
  layout.Path = path;
  InstallLayout(*db, std::move(layout));
  return CommandResult::kDone;
}

CommandResult LayoutOpen() {
  storage::Database* db = LayoutDatabase();
  if (db == nullptr) return CommandResult::kFailed;
  if (!HasArgument(1) || Argument(1).empty()) return CommandResult::kDone;  // the dialog
  definitions::Layout layout;
  // A name without an extension is a layout file's, as the chooser's filter offers them.
  std::string path = platform::AbsolutePath(Argument(1));
  // The dot is looked for only after the last slash, so "dir.v2/plan" still gets the layout
  // extension while "plan.old" is opened as named.
  const std::size_t slash = path.rfind('/');
  if (path.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) {
    path = LayoutPath(path);
  }
  // A read failure leaves the current layout loaded.
  if (!definitions::ReadLayoutFile(path, &layout)) {
    return CommandResult::kFailed;
  }
  InstallLayout(*db, std::move(layout));
  return CommandResult::kDone;
}

CommandResult LayoutClose() {
  storage::Database* db = LayoutDatabase();
  if (db == nullptr) return CommandResult::kFailed;
  // Failed only when the offered save failed; the layout is closed either way.
  return CloseWindowLayout(*db) ? CommandResult::kDone : CommandResult::kFailed;
}

CommandResult LayoutSave() {
  WindowLayout* layout = ActiveLayout();
  if (layout == nullptr) return CommandResult::kFailed;
  // A No to overwriting a damaged layout's own file ends the command as done, with nothing
  // written.
  if (!MayWriteOver(*layout, layout->File.Path)) return CommandResult::kDone;
  return WriteLayout(layout, layout->File.Path) ? CommandResult::kDone : CommandResult::kFailed;
}

CommandResult LayoutSaveAs() {
  WindowLayout* layout = ActiveLayout();
  if (layout == nullptr) return CommandResult::kFailed;
  if (!HasArgument(1) || Argument(1).empty()) return CommandResult::kDone;  // the dialog
  const std::string path = LayoutPath(Argument(1));
  // Confirmation is asked only for another existing file; overwriting the layout's own path is
  // left to MayWriteOver.
  if (path != layout->File.Path && platform::FileExists(path) && !ConfirmOverwrite(path)) {
    return CommandResult::kDone;
  }
  if (!MayWriteOver(*layout, path)) return CommandResult::kDone;
  // A new file holds everything the layout now has: nothing of the old file is lost there.
  if (path != layout->File.Path) layout->File.Damaged = false;
  return WriteLayout(layout, path) ? CommandResult::kDone : CommandResult::kFailed;
}

CommandResult LayoutCreateType() {
  storage::Database* db = LayoutDatabase();
  WindowLayout* layout = db != nullptr ? LoadedLayout(*db) : nullptr;
  if (layout == nullptr) return CommandResult::kFailed;
  const std::string name = ChosenType(*db);
  if (name.empty()) return CommandResult::kDone;  // the chooser
  const definitions::DefinitionSet& set = definitions::CurrentDefinitions(*db);
  if (definitions::FindRecordType(set, name) == definitions::kNoRecordType) {
    app::ShowMessage(0, kMsgTypeUndefined, {name});
    return CommandResult::kFailed;
  }
  // A new default type layout replaces any existing one for that type, discarding its items, or
  // else is appended. It then becomes the edited type, with nothing selected.
  definitions::TypeLayout type =
      definitions::DefaultTypeLayout(set, name, definitions::CurrentLayoutMetrics());
  const int index = definitions::FindTypeLayout(layout->File, name);
  if (index >= 0) {
    layout->File.Types[static_cast<std::size_t>(index)] = std::move(type);
  } else {
    layout->File.Types.push_back(std::move(type));
  }
  layout->EditedType = name;
  layout->Selected = -1;
  layout->File.Changed = true;
  return CommandResult::kDone;
}

CommandResult LayoutDeleteType() {
  storage::Database* db = LayoutDatabase();
  WindowLayout* layout = db != nullptr ? LoadedLayout(*db) : nullptr;
  if (layout == nullptr) return CommandResult::kFailed;
  // Finding nothing to delete, whether the type layout is missing or no type is named, is not a
  // failure.
  const int index = definitions::FindTypeLayout(layout->File, ChosenType(*db));
  if (index < 0) return CommandResult::kDone;
  layout->File.Types.erase(layout->File.Types.begin() + index);
  // Selected is an item index, so it is cleared whenever the items it indexed may have changed.
  layout->Selected = -1;
  layout->File.Changed = true;
  return CommandResult::kDone;
}

CommandResult LayoutInsertItem() {
  storage::Database* db = LayoutDatabase();
  WindowLayout* layout = db != nullptr ? LoadedLayout(*db) : nullptr;
  if (layout == nullptr) return CommandResult::kFailed;
  if (!HasArgument(1) || Argument(1).empty()) return CommandResult::kDone;  // the item dialog
  definitions::TypeLayout* type = EditedTypeLayout(*db, layout);
  if (type == nullptr) return CommandResult::kDone;
  // ParseLayoutItem is given the layout file's directory: the path up to its last slash, or empty
  // when the path has none.
  std::string directory = layout->File.Path;
  directory.resize(directory.rfind('/') == std::string::npos ? 0 : directory.rfind('/'));
  definitions::LayoutItem item;
  if (!definitions::ParseLayoutItem(Argument(1), directory, &item)) {
    app::ShowMessage(0, definitions::kMsgLayoutProblem, {Argument(1)});
    return CommandResult::kFailed;
  }
  type->Items.push_back(std::move(item));
  // The new item is last and becomes selected, so with 3 items the selection is index 2.
  layout->Selected = static_cast<int>(type->Items.size()) - 1;
  layout->File.Changed = true;
  return CommandResult::kDone;
}

CommandResult LayoutDeleteItem() {
  WindowLayout* layout = nullptr;
  definitions::TypeLayout* type = nullptr;
  definitions::LayoutItem* item = ChosenItem(&layout, &type);
  if (item == nullptr) return CommandResult::kDone;
  // The index is the item's distance from the start of Items, valid because ChosenItem returned a
  // pointer into that same vector.
  type->Items.erase(type->Items.begin() + (item - type->Items.data()));
  layout->Selected = -1;
  layout->File.Changed = true;
  return CommandResult::kDone;
}

CommandResult LayoutMoveItem() {
  WindowLayout* layout = nullptr;
  definitions::TypeLayout* type = nullptr;
  definitions::LayoutItem* item = ChosenItem(&layout, &type);
  // X and Y (arguments 2 and 3) are required; width and height change only when they are given.
  if (item == nullptr || !HasArgument(3)) return CommandResult::kDone;
  item->X = IntegerArgument(Argument(2));
  item->Y = IntegerArgument(Argument(3));
  if (HasArgument(4)) item->Width = IntegerArgument(Argument(4));
  if (HasArgument(5)) item->Height = IntegerArgument(Argument(5));
  layout->File.Changed = true;
  return CommandResult::kDone;
}

CommandResult LayoutProps() {
  WindowLayout* layout = nullptr;
  definitions::TypeLayout* type = nullptr;
  definitions::LayoutItem* item = ChosenItem(&layout, &type);
  if (item == nullptr || !HasArgument(2)) return CommandResult::kDone;  // the properties dialog
  // The dialog shows every property: what the keywords leave out goes back to its default.
  item->Frame = 0;
  item->Align = definitions::kAlignLeft;
  item->Font.clear();
  item->FontFlags = 0;
  item->Points = 0;
  item->Color = definitions::kWindowTextColor;
  definitions::ApplyLayoutKeywords(Argument(2), item);
  layout->File.Changed = true;
  return CommandResult::kDone;
}

CommandResult LayoutSnap() {
  if (HasArgument(1)) {
    const int grid = IntegerArgument(Argument(1));
    // Grid sizes outside 1 to 65535 do not fit the 16-bit setting and end the command; a valid one
    // is stored even when no layout is loaded.
    if (grid < 1 || grid > 0xFFFF) return CommandResult::kDone;
    app::Settings().LayoutSnap = static_cast<std::uint16_t>(grid);
  }
  storage::Database* db = LayoutDatabase();
  WindowLayout* layout = db != nullptr ? LoadedLayout(*db) : nullptr;
  if (layout == nullptr) return CommandResult::kDone;
  definitions::TypeLayout* type = EditedTypeLayout(*db, layout);
  if (type == nullptr) return CommandResult::kDone;
  // Snaps the position and size of each item in the edited type to the stored grid. Changed is set
  // only when some value moved, so snapping an already aligned layout leaves it unmodified.
  const std::int32_t grid = app::Settings().LayoutSnap;
  for (definitions::LayoutItem& item : type->Items) {
    const definitions::LayoutItem before = item;
    item.X = definitions::SnapToGrid(item.X, grid);
    item.Y = definitions::SnapToGrid(item.Y, grid);
    item.Width = definitions::SnapToGrid(item.Width, grid);
    item.Height = definitions::SnapToGrid(item.Height, grid);
    if (item.X != before.X || item.Y != before.Y || item.Width != before.Width ||
        item.Height != before.Height) {
      layout->File.Changed = true;
    }
  }
  return CommandResult::kDone;
}

}  // namespace handlers
}  // namespace commands
