// ModifyButton (ViewModifyButton): changes one slot of the active window's bar, else of the
// global bar. The slot comes from argument 1 or a click on the bar; the dialog's answers come
// from the shell's dialog or, in a command line, from arguments 2 to 4: the picture number (or
// the word "Delete" for the dialog's Delete Button), the command lines and the description.
#include "app/settings.h"
#include "commands/argument_reader.h"
#include "commands/button_bar.h"
#include "commands/dispatcher.h"
#include "commands/form_handlers.h"
#include "commands/shell_state.h"
#include "commands/workspace.h"
#include "storage/database.h"
#include "values/case_table.h"

namespace commands::handlers {
namespace {

constexpr std::uint32_t kViewButtonBar = 0x1;  // ViewFlags: the button bar is shown

ButtonBar* ChosenBar() {
  storage::Database* db = ActiveDatabase();
  if (db != nullptr && !storage::IsClosed(*db) && Shell().DatabaseShow != WindowShow::kMinimized) {
    if (ButtonBar* bar = DatabaseButtonBar(*db)) return bar;
  }
  return GlobalButtonBar();
}

}  // namespace

CommandResult ModifyButton() {
  if ((app::Settings().ViewFlags & kViewButtonBar) == 0) return CommandResult::kDone;
  ButtonBar* bar = ChosenBar();
  if (bar == nullptr) return CommandResult::kDone;
  int slot = -1;
  if (HasArgument(1)) {
    slot = IntegerArgument(Argument(1));
  } else if (PickButtonSlot pick = InstalledPickButtonSlot()) {
    std::size_t picked = kBarSlots;
    if (!pick(&picked)) return CommandResult::kDone;
    slot = static_cast<int>(picked);
  }
  if (slot < 0 || slot >= static_cast<int>(kBarSlots)) return CommandResult::kDone;
  const auto index = static_cast<std::size_t>(slot);
  BarButton edited = bar->Slots[index];
  bool remove = false;
  if (HasArgument(2)) {
    remove = values::EqualNoCase(Argument(2), "Delete");
    const int picture = IntegerArgument(Argument(2));
    edited.Picture = picture > 0 ? static_cast<std::uint32_t>(picture) : kDefaultPicture;
    edited.Commands = std::string(Argument(3));
    edited.Description = std::string(Argument(4));
  } else if (ModifyButtonDialog dialog = InstalledModifyButtonDialog()) {
    if (!dialog(index, &edited, &remove)) return CommandResult::kDone;
  } else {
    return CommandResult::kDone;  // the dialog, cancelled in batch mode
  }
  ApplyButtonEdit(bar, index, edited, remove);
  return CommandResult::kDone;
}

}  // namespace commands::handlers
