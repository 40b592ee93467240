// The record-name and kin commands. Each works on the shown record of the active database and
// does nothing without one; those that change records also need a database that allows changes
// and a record no other user holds.
#include "commands/kin_commands.h"

#include <optional>
#include <utility>

#include "app/messages.h"
#include "app/show_message.h"
#include "commands/active_record.h"
#include "commands/argument_reader.h"
#include "commands/dispatcher.h"
#include "commands/hit_list_ops.h"
#include "commands/shell_state.h"
#include "definitions/definition_set.h"
#include "definitions/record_type.h"
#include "search/hit_list.h"
#include "storage/kinship.h"
#include "storage/name_generator.h"
#include "storage/offset_table.h"
#include "storage/record_names.h"
#include "storage/record_ops.h"
#include "storage/record_seams.h"

namespace commands {
namespace {

using storage::CurrentRecord;
using storage::Database;

// Holds the callbacks the shell installs, plus the one pending adopt or imprint window. Window is
// set while such a window is open and is cleared by CloseKinWindow, FinishKinWindow, or a refused
// open.
struct KinState {
  RecordNameDialog NameDialog = nullptr;
  ModifyKinDialog KinDialog = nullptr;
  RelativeChooser Chooser = nullptr;
  KinWindowOpener Opener = nullptr;
  std::optional<KinWindowRequest> Window;
};

KinState& State() {
  // This single function-local instance is shared by every setter and handler in this file.
  static KinState state;
  return state;
}

// The hit list of the relatives found takes the place of the window's hit list, stacking the old
// one as the hit-list options say. This is the one place where a kin command replaces the list.
void ShowRelativesHitList(Database* db, std::vector<std::uint32_t> numbers) {
  (void)ReplaceHitList(db, std::move(numbers));
}

// The active database when it shows a record.
Database* ShownRecordDatabase() {
  Database* db = ActiveRecordDatabase();
  return db != nullptr && db->Record.Present ? db : nullptr;
}

// The active database when its shown record may be changed.
Database* ChangeableRecord() {
  Database* db = ShownRecordDatabase();
  // Returns null when nothing is shown, when the database refuses changes, and when another user
  // holds the record, so callers treat each case as nothing to do.
  if (db == nullptr || !storage::ChangesAllowed(*db) ||
      (db->Record.State & storage::kRecordLockedByOther) != 0) {
    return nullptr;
  }
  return db;
}

// Saves the shown record with validation; a record that a failed write emptied is shown again.
bool SaveShown(Database* db) {
  if (storage::SaveRecord(db, true)) return true;
  // A failed save can leave no record present; reloading shows the stored one again.
  if (!db->Record.Present) (void)storage::LoadRecord(db);
  return false;
}

void ShowPlain(std::string_view format, std::initializer_list<app::MessageArg> args) {
  const std::vector<app::MessageArg> list(args);
  app::ShowMessage(0, storage::kMsgPlainText, {app::FormatText(format, list)});
}

void ShowLoop(std::string_view parent, std::string_view child) {
  ShowPlain(storage::kTextKinLoop, {parent, child});
}

// Gives the shown record a generated name when it has none.
void EnsureNamed(Database* db) {
  // A named record keeps its name. Only an empty name gets a generated one, and the record is
  // marked modified so the next save writes it.
  if (!db->Record.Name.empty()) return;
  db->Record.Name = storage::GenerateRecordName(db);
  db->Record.State |= storage::kRecordModified;
}

// The parents list of the record named `name`, as stored; empty when no record has the name.
std::string ParentsOf(Database* db, std::string_view name) {
  const std::vector<std::uint32_t> found = storage::ResolveNames(db, name);
  storage::KinOf kin;
  // Only the first record with that name is read; a failed read also gives an empty list.
  if (found.empty() || !storage::ReadKin(db, found.front(), &kin)) return std::string();
  return kin.Parents;
}

CommandResult Rename(Database* db, std::string name) {
  // The name is capitalised before the uniqueness lookup, so the check uses the stored form. An
  // empty name skips the check.
  name = storage::CapitaliseName(name);
  if (!name.empty()) {
    const std::vector<std::uint32_t> holder = storage::ResolveNames(db, name);
    // A name that only the shown record holds is accepted, so renaming to the current name
    // succeeds.
    if (!holder.empty() && holder.front() != db->Record.Number) {
      ShowPlain(storage::kTextNameTaken, {name});
      return CommandResult::kFailed;
    }
  }
  return storage::RenameShownRecord(db, name) ? CommandResult::kDone : CommandResult::kFailed;
}

CommandResult FindRelatives(bool children, bool whole_hit_list) {
  Database* db = ShownRecordDatabase();
  if (db == nullptr) return CommandResult::kDone;
  std::string list;
  // For one record the list comes from the shown record in memory, and an empty list ends the
  // command before anything is saved.
  if (!whole_hit_list) {
    list = children ? db->Record.Children : db->Record.Parents;
    if (storage::ListNames(list).empty()) return CommandResult::kDone;
  }
  // Saving first means the stored kin read below includes the shown record's pending changes.
  if (!SaveShown(db)) return CommandResult::kFailed;
  if (whole_hit_list) {
    const std::vector<std::uint32_t> entries = storage::RecordHitList(db)->Entries;
    for (const std::uint32_t entry : entries) {
      storage::KinOf kin;
      // Hit-list entries carry a mark bit, which is masked off to get the record number.
      if (!storage::ReadKin(db, entry & ~search::kHitMarkBit, &kin)) continue;
      if (children) {
        if (kin.Children.empty()) continue;
        // Children lists are joined with a space; parents are added one name at a time through
        // AddName.
        if (!list.empty()) list.push_back(' ');
        list += kin.Children;
      } else {
        for (std::string_view name : storage::ListNames(kin.Parents)) storage::AddName(&list, name);
      }
    }
    if (storage::ListNames(list).empty()) {
      (void)storage::LoadRecord(db);
      return CommandResult::kDone;
    }
  }
  ShowRelativesHitList(db, storage::ResolveNamesAsHitList(db, list));
  return storage::LoadRecord(db) ? CommandResult::kDone : CommandResult::kFailed;
}

CommandResult OpenKinWindowFor(KinWindowKind kind) {
  Database* db = ChangeableRecord();
  if (db == nullptr) return CommandResult::kDone;
  KinState& state = State();
  // A window that is already open is shown again, with the flag set to true, instead of opening a
  // second one.
  if (state.Window) {
    if (state.Opener != nullptr) (void)state.Opener(*state.Window, true);
    return CommandResult::kDone;
  }
  if (state.Opener == nullptr) return CommandResult::kDone;  // no window: as cancelled
  EnsureNamed(db);
  const std::string initiator = db->Record.Name;
  // The initiator is found by its name when OK is pressed: the name must be in the index.
  if (!SaveShown(db)) return CommandResult::kFailed;
  (void)storage::LoadRecord(db);
  // The request is stored before calling the opener so the shell can read it through
  // OpenKinWindow; a refused open clears it.
  state.Window = KinWindowRequest{kind, db, initiator};
  if (!state.Opener(*state.Window, false)) state.Window.reset();
  return CommandResult::kDone;
}

// Breaks the links between the shown record and one or all of its children (or parents).
CommandResult Abandon(bool children) {
  // Argument 1, when present, decides: nonzero means all relatives. Without it, holding Shift
  // means all.
  const bool all = HasArgument(1) ? IntegerArgument(Argument(1)) != 0 : ShiftHeld();
  Database* db = ChangeableRecord();
  if (db == nullptr) return CommandResult::kDone;
  const std::string list = children ? db->Record.Children : db->Record.Parents;
  if (storage::ListNames(list).empty()) return CommandResult::kDone;
  const std::string own = db->Record.Name;
  if (!SaveShown(db)) return CommandResult::kFailed;
  std::vector<std::uint32_t> relatives = storage::ResolveNamesAsHitList(db, list);
  // None of the listed names resolve to a record, so the record is reloaded and the user is told.
  if (relatives.empty()) {
    (void)storage::LoadRecord(db);
    app::ShowMessage(0, children ? storage::kMsgNoChildrenFound : storage::kMsgNoParentsFound);
    return CommandResult::kFailed;
  }
  if (!all) {
    std::uint32_t chosen = storage::kNone;
    // With one relative to remove, the chooser picks it. No chooser or a cancel reloads the record
    // and does nothing.
    if (State().Chooser == nullptr || !State().Chooser(relatives, &chosen)) {
      (void)storage::LoadRecord(db);
      return CommandResult::kDone;
    }
    relatives = {chosen};
  }
  std::vector<std::string> gathered;
  // Each relative loses the shown record's name from its opposite list, and its own name is
  // gathered for the trimming below.
  const bool ok = storage::EditRecords(db, relatives, [&](CurrentRecord* r) {
    gathered.push_back(r->Name);
    return storage::RemoveName(children ? &r->Parents : &r->Children, own);
  });
  // The shown record is reloaded, then its own list is trimmed in memory and marked modified, so a
  // later save writes it.
  if (!storage::LoadRecord(db) || !db->Record.Present) return CommandResult::kFailed;
  std::string* own_list = children ? &db->Record.Children : &db->Record.Parents;
  for (const std::string& name : gathered) {
    if (storage::RemoveName(own_list, name)) db->Record.State |= storage::kRecordModified;
  }
  return ok ? CommandResult::kDone : CommandResult::kFailed;
}

}  // namespace

void SetRecordNameDialog(RecordNameDialog dialog) { State().NameDialog = dialog; }
void SetModifyKinDialog(ModifyKinDialog dialog) { State().KinDialog = dialog; }
void SetRelativeChooser(RelativeChooser chooser) { State().Chooser = chooser; }
void SetKinWindowOpener(KinWindowOpener opener) { State().Opener = opener; }

// The pointer aims into the stored optional and is valid only until the window is closed.
const KinWindowRequest* OpenKinWindow() { return State().Window ? &*State().Window : nullptr; }

void CloseKinWindow() { State().Window.reset(); }

bool FinishKinWindow(KinChoice choice, std::string_view common_name) {
  if (!State().Window) return false;
  // The request is copied before closing, because CloseKinWindow resets the optional it came from.
  const KinWindowRequest request = *State().Window;
  CloseKinWindow();
  Database* db = request.Db;
  if (db == nullptr || storage::IsClosed(*db) || !storage::ChangesAllowed(*db)) return false;
  const bool adopt = request.Kind == KinWindowKind::kAdopt;
  const std::string& initiator = request.Initiator;
  // Adopting makes the chosen records children of the initiator; imprinting makes them parents.
  const auto loops = [&](const CurrentRecord& r) {
    return adopt ? storage::LinkWouldLoop(db, initiator, ParentsOf(db, initiator), r.Name)
                 : storage::LinkWouldLoop(db, r.Name, r.Parents, initiator);
  };
  const auto link_to_initiator = [&](CurrentRecord* r) {
    return storage::AddName(adopt ? &r->Parents : &r->Children, initiator);
  };
  std::string gathered;
  bool ok = true;
  if (choice == KinChoice::kCurrentRecord) {
    if (!db->Record.Present || (db->Record.State & storage::kRecordLockedByOther) != 0) {
      return false;
    }
    EnsureNamed(db);
    if (loops(db->Record)) {
      adopt ? ShowLoop(db->Record.Name, initiator) : ShowLoop(initiator, db->Record.Name);
      return false;
    }
    // AddName's result tells whether the link is new, and only then is the record marked modified.
    const bool linked = link_to_initiator(&db->Record);
    if (linked) db->Record.State |= storage::kRecordModified;
    gathered = db->Record.Name;
    if (!SaveShown(db)) {
      // Refused by validation: no link on one side only.
      if (linked && db->Record.Present) {
        (void)storage::RemoveName(adopt ? &db->Record.Parents : &db->Record.Children, initiator);
      }
      return false;
    }
  } else {
    std::string common;
    if (choice == KinChoice::kHitListCommon) {
      // The common name is cut to kMaxRecordName, checked for legality, then capitalised.
      common = std::string(common_name.substr(0, storage::kMaxRecordName));
      if (!storage::IsLegalRecordName(common)) {
        app::ShowMessage(0, storage::kMsgIllegalName, {common});
        return false;
      }
      common = storage::CapitaliseName(common);
    }
    if (!SaveShown(db)) return false;
    std::vector<std::uint32_t> entries;
    // The mark bit is masked off so each entry is a plain record number.
    for (std::uint32_t entry : storage::RecordHitList(db)->Entries) {
      entries.push_back(entry & ~search::kHitMarkBit);
    }
    std::string refused;
    ok = storage::EditRecords(db, entries, [&](CurrentRecord* r) {
      bool changed = false;
      if (r->Name.empty()) {
        // An unnamed record gets its own generated name for kHitListUnique, or the shared common
        // name otherwise. The naming counts as a change even when the link is refused.
        r->Name = choice == KinChoice::kHitListUnique ? storage::GenerateRecordName(db) : common;
        changed = true;
      }
      if (loops(*r)) {
        // Only the first refused record is reported. The others are still linked, but the result
        // becomes false.
        if (refused.empty()) refused = r->Name;
        return changed;
      }
      storage::AddName(&gathered, r->Name);
      return link_to_initiator(r) || changed;
    });
    if (!refused.empty()) adopt ? ShowLoop(refused, initiator) : ShowLoop(initiator, refused);
    ok = ok && refused.empty();
  }
  // This second pass adds every gathered name to the initiator's matching list, so both sides of
  // each link exist. For example, adopting A and B adds A and B to the initiator's children.
  const std::vector<std::uint32_t> initiators = storage::ResolveNamesAsHitList(db, initiator);
  if (!gathered.empty() && !initiators.empty()) {
    ok = storage::EditRecords(
             db, initiators,
             [&](CurrentRecord* r) {
               bool changed = false;
               for (std::string_view name : storage::ListNames(gathered)) {
                 changed = storage::AddName(adopt ? &r->Children : &r->Parents, name) || changed;
               }
               return changed;
             }) &&
         ok;
  }
  // Reloading shows the record with all the edits applied; either a failed reload or an earlier
  // failure gives false.
  return storage::LoadRecord(db) && ok;
}

namespace handlers {

CommandResult RecordName() {
  Database* db = ChangeableRecord();
  if (db == nullptr) return CommandResult::kDone;
  std::string name;
  if (HasArgument(1)) {
    name = std::string(Argument(1));
    if (!storage::IsLegalRecordName(name)) {
      app::ShowMessage(0, storage::kMsgIllegalName, {name});
      return CommandResult::kFailed;
    }
  } else {
    name = db->Record.Name;
    if (State().NameDialog == nullptr || !State().NameDialog(&name)) return CommandResult::kDone;
    // Unlike an argument, dialog text is cut to kMaxRecordName, and an empty result skips the
    // legality check.
    if (name.size() > storage::kMaxRecordName) name.resize(storage::kMaxRecordName);
    if (!name.empty() && !storage::IsLegalRecordName(name)) {
      app::ShowMessage(0, storage::kMsgIllegalName, {name});
      return CommandResult::kFailed;
    }
  }
  return Rename(db, std::move(name));
}

CommandResult Neologize() {
  Database* db = ChangeableRecord();
  if (db == nullptr) return CommandResult::kDone;
  return Rename(db, storage::GenerateRecordName(db));
}

CommandResult KinFindChildren() { return FindRelatives(true, false); }
CommandResult KinFindAllChildren() { return FindRelatives(true, true); }
CommandResult KinFindParent() { return FindRelatives(false, false); }
CommandResult KinFindAllParents() { return FindRelatives(false, true); }

CommandResult KinBegetChild() {
  Database* db = ChangeableRecord();
  if (db == nullptr || !HasArgument(1)) return CommandResult::kDone;  // the type dialog: shell's
  const std::string type(Argument(1));
  // Refused types are refused before the parent learns of a child that would not exist.
  definitions::NewRecordPlan plan;
  // The type is planned before the parent is changed, so a refused type leaves the parent as it
  // was.
  if (definitions::PlanNewRecord(definitions::CurrentDefinitions(*db), type,
                                 storage::CountRecords(*db), storage::kMaxRecords,
                                 &plan) == definitions::NewRecordSource::kRefused) {
    return CommandResult::kFailed;
  }
  EnsureNamed(db);
  const std::string parent = db->Record.Name;
  // The child's name is generated and added to the parent before the child exists, so the saved
  // parent already lists it.
  const std::string child = storage::GenerateRecordName(db);
  if (storage::AddName(&db->Record.Children, child)) db->Record.State |= storage::kRecordModified;
  if (!SaveShown(db)) {
    // Refused by validation: the record lists no child that was never made.
    if (db->Record.Present) (void)storage::RemoveName(&db->Record.Children, child);
    return CommandResult::kFailed;
  }
  if (!storage::CreateRecord(db, type)) return CommandResult::kFailed;
  // After creation the shown record takes the child name and the parent link, marked modified so
  // both are written on the next save.
  db->Record.Name = child;
  (void)storage::AddName(&db->Record.Parents, parent);
  db->Record.State |= storage::kRecordModified;
  return CommandResult::kDone;
}

CommandResult KinAdoptChild() { return OpenKinWindowFor(KinWindowKind::kAdopt); }
CommandResult KinImprintParent() { return OpenKinWindowFor(KinWindowKind::kImprint); }
CommandResult KinAbandonChild() { return Abandon(true); }
CommandResult KinAbandonParent() { return Abandon(false); }

CommandResult ModifyKin() {
  Database* db = ChangeableRecord();
  if (db == nullptr) return CommandResult::kDone;
  std::string parents;
  std::string children;
  // Two or more arguments replace both lists; fewer open the dialog with the current lists filled
  // in.
  if (ArgumentCount() >= 2) {
    parents = std::string(Argument(1));
    children = std::string(Argument(2));
  } else {
    parents = db->Record.Parents;
    children = db->Record.Children;
    if (State().KinDialog == nullptr || !State().KinDialog(&parents, &children)) {
      return CommandResult::kDone;
    }
  }
  // Every name in both lists is checked before any loop test, so one illegal name fails the
  // command without changes.
  for (const std::string* list : {&parents, &children}) {
    for (std::string_view name : storage::ListNames(*list)) {
      if (!storage::IsLegalRecordName(name)) {
        app::ShowMessage(0, storage::kMsgIllegalName, {name});
        return CommandResult::kFailed;
      }
    }
  }
  const std::string self = db->Record.Name;
  // Each new parent is tested against its own stored parents. Each child is tested against the new
  // parents list, because that is what this record will hold.
  for (std::string_view parent : storage::ListNames(parents)) {
    if (storage::LinkWouldLoop(db, parent, ParentsOf(db, parent), self)) {
      ShowLoop(parent, self);
      return CommandResult::kFailed;
    }
  }
  for (std::string_view child : storage::ListNames(children)) {
    if (storage::LinkWouldLoop(db, self, parents, child)) {
      ShowLoop(self, child);
      return CommandResult::kFailed;
    }
  }
  // The record is marked modified only when a list actually differs.
  if (db->Record.Parents != parents || db->Record.Children != children) {
    db->Record.Parents = std::move(parents);
    db->Record.Children = std::move(children);
    db->Record.State |= storage::kRecordModified;
  }
  return CommandResult::kDone;
}

}  // namespace handlers
}  // namespace commands
