// The record-name and kin commands: naming the shown record, finding its relatives, begetting,
// adopting, imprinting and abandoning relatives, and editing the kin lists. The dialogs and the
// modeless adopt and imprint window belong to the shell, which installs them as hooks; without a
// hook (batch mode) a dialog that asks counts as cancelled.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command_table.h"
#include "storage/database.h"

namespace commands {

// The "Record Name" dialog: *name holds the current name and receives the typed one (at most 31
// characters; empty clears the name). False when cancelled.
using RecordNameDialog = bool (*)(std::string* name);
// The "Modify Kin" dialog: both lists, edited in place. False when cancelled.
using ModifyKinDialog = bool (*)(std::string* parents, std::string* children);
// The hit-list overview offered to choose one relative to abandon: the relatives' record numbers;
// *chosen receives one of them. False when cancelled.
using RelativeChooser = bool (*)(std::span<const std::uint32_t> relatives, std::uint32_t* chosen);

// The modeless "Adopt Child Record(s)" and "Imprint Parent Record(s)" window.
enum class KinWindowKind : char { kAdopt = 'a', kImprint = 'i' };
struct KinWindowRequest {
  KinWindowKind Kind = KinWindowKind::kAdopt;
  storage::Database* Db = nullptr;  // the database window it belongs to
  std::string Initiator;            // the name of the record that opened it
};
// Shows the window (or, when `raise`, beeps and brings the open one to the top). False when
// there is no window to show.
using KinWindowOpener = bool (*)(const KinWindowRequest& request, bool raise);

void SetRecordNameDialog(RecordNameDialog dialog);
void SetModifyKinDialog(ModifyKinDialog dialog);
void SetRelativeChooser(RelativeChooser chooser);
void SetKinWindowOpener(KinWindowOpener opener);

// What OK of the adopt or imprint window does.
enum class KinChoice : std::uint8_t {
  kCurrentRecord,  // "Adopt the &Current Record" / "Imprint the &Current Record"
  kHitListUnique,  // all the hit list, nameless records get generated names
  kHitListCommon,  // all the hit list, nameless records get `common_name`
};
// The open window's request; nullptr when none is open.
[[nodiscard]] const KinWindowRequest* OpenKinWindow();
// OK: links the records as chosen, then closes the window. False when a save failed or a link
// would make a loop (message 451, nothing linked for that record).
[[nodiscard]] bool FinishKinWindow(KinChoice choice, std::string_view common_name = {});
// Cancel (or OK after the work): the window closes.
void CloseKinWindow();

namespace handlers {
CommandResult RecordName();
CommandResult Neologize();
CommandResult KinFindChildren();
CommandResult KinFindAllChildren();
CommandResult KinFindParent();
CommandResult KinFindAllParents();
CommandResult KinBegetChild();
CommandResult KinAdoptChild();
CommandResult KinImprintParent();
CommandResult KinAbandonChild();
CommandResult KinAbandonParent();
CommandResult ModifyKin();
}  // namespace handlers

}  // namespace commands
