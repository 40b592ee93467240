// Flike (query-by-form) and SearchOptions. Flike's arguments: the form file, the button mask
// (default all ten), the join mode (bit 0: rows joined with Or), and, where no dialog can be
// filled, the name of a saved form to recall and the button to press ("Find", "Widen",
// "Narrow" or "Exclude"; default Find).
#include "commands/form_commands.h"

#include "app/settings.h"
#include "app/show_message.h"
#include "commands/argument_reader.h"
#include "commands/dispatcher.h"
#include "commands/form_handlers.h"
#include "commands/seams.h"
#include "commands/shell_state.h"
#include "commands/workspace.h"
#include "platform/paths.h"
#include "storage/record_seams.h"
#include "values/case_table.h"

namespace commands {
namespace {

constexpr unsigned kMsgHitListEmpty = 465;

struct FormHooks {
  SearchDialog Search = nullptr;
  FindalikeDialog Form = nullptr;
  SearchOptionsDialog Options = nullptr;
  FormFileChooser FormFile = nullptr;
};
FormHooks& FormHookSlots() {
  static FormHooks hooks;
  return hooks;
}

bool IsSearchButton(search::FormButton button) {
  return button == search::FormButton::kFind || button == search::FormButton::kWiden ||
         button == search::FormButton::kNarrow || button == search::FormButton::kExclude;
}

char ModeOf(search::FormButton button) {
  switch (button) {
    case search::FormButton::kWiden:
      return seam::kModeWiden;
    case search::FormButton::kNarrow:
      return seam::kModeNarrow;
    case search::FormButton::kExclude:
      return seam::kModeExclude;
    default:
      return seam::kModeFind;
  }
}

// The button argument; false for a word that names no search button.
bool ButtonArgument(std::string_view word, search::FormButton* button) {
  if (word.empty()) {
    *button = search::FormButton::kFind;
    return true;
  }
  for (const search::FormButtonCaption& caption : search::FormButtons(search::kAllFormButtons)) {
    if (!IsSearchButton(caption.Button)) continue;
    std::string plain;
    for (char c : caption.Caption) {
      if (c != '&') plain.push_back(c);
    }
    if (values::EqualNoCase(plain, word)) {
      *button = caption.Button;
      return true;
    }
  }
  return false;
}

}  // namespace

void SetSearchDialog(SearchDialog dialog) { FormHookSlots().Search = dialog; }

bool AskSearchText(char mode, std::string* text) {
  if (FormHookSlots().Search == nullptr) return false;
  // The dialog reads the index while it is open: in shared mode nobody may write it meanwhile,
  // and when that cannot be had the dialog does not open.
  storage::Database* db = ActiveDatabase();
  const bool shared = db != nullptr && storage::IsShared(*db);
  if (shared && storage::TakeIndexLock(db) != storage::IndexLockAnswer::kYes) return false;
  const bool answered = FormHookSlots().Search(mode, text);
  if (shared) storage::ReleaseIndexLock(db);
  return answered;
}

unsigned SearchDialogTitle(char mode) {
  switch (mode) {
    case seam::kModeWiden:
      return 431;
    case seam::kModeNarrow:
      return 432;
    case seam::kModeExclude:
      return 433;
    default:
      return 430;
  }
}

void SetFindalikeDialog(FindalikeDialog dialog) { FormHookSlots().Form = dialog; }
void SetSearchOptionsDialog(SearchOptionsDialog dialog) { FormHookSlots().Options = dialog; }
void SetFormFileChooser(FormFileChooser chooser) { FormHookSlots().FormFile = chooser; }

bool PressFormSearchButton(const search::QueryForm& form, search::FormButton button,
                           std::string* text) {
  if (button != search::FormButton::kFind) {
    const storage::Database* db = ActiveDatabase();
    if (db == nullptr || db->Hits.Entries.empty()) {
      app::ShowMessage(0, kMsgHitListEmpty);
      return false;
    }
  }
  (void)search::SaveFormValues(search::kLastFormKey, search::EncodeFormValues(form));
  std::string built = search::BuildFormSearch(form);
  if (built.empty()) {
    app::ShowMessage(0, search::kMsgFormEmpty);
    return false;
  }
  *text = std::move(built);
  return true;
}

bool SaveNamedForm(const search::QueryForm& form, std::string_view name) {
  if (name.empty()) return false;
  std::string existing;
  if (search::LoadFormValues(name, &existing) &&
      app::ShowMessage(app::kButtonYes | app::kButtonNo | app::kDefaultSecond,
                       search::kMsgFormExists, {name}) != app::kButtonYes) {
    return false;
  }
  return search::SaveFormValues(name, search::EncodeFormValues(form));
}

bool RecallNamedForm(std::string_view name, search::QueryForm* form) {
  std::string value;
  if (!search::LoadFormValues(name, &value)) return false;
  search::DecodeFormValues(value, form);
  return true;
}

void DeleteNamedForms(std::span<const std::string> names) {
  for (const std::string& name : names) (void)search::SaveFormValues(name, "");
}

CommandResult RunFormSearch(search::FormButton button, bool all_databases, const std::string& text,
                            bool* retry) {
  seam::SearchRequest request;
  request.Mode = ModeOf(button);
  request.AllDatabases = all_databases;
  request.HasQuery = true;
  request.Query = text;
  request.Retry = retry;
  return seam::RunSearch(request);
}

namespace handlers {

CommandResult Flike() {
  // Without a form file the open dialog ("Open Findalike Dialog") asks for one.
  std::string form_file(Argument(1));
  if (form_file.empty() && (FormHookSlots().FormFile == nullptr ||
                            !FormHookSlots().FormFile(&form_file) || form_file.empty())) {
    return CommandResult::kFailed;
  }
  // An empty argument stands for one left out, so that later ones can be given.
  const std::uint32_t mask = !Argument(2).empty()
                                 ? static_cast<std::uint32_t>(IntegerArgument(Argument(2))) & 1023u
                                 : search::kAllFormButtons;
  const bool join_or = (IntegerArgument(Argument(3)) & 1) != 0;
  search::QueryForm form;
  if (!search::ReadQueryForm(platform::AbsolutePath(form_file), mask, join_or, &form)) {
    return CommandResult::kFailed;
  }
  search::FormButton button = search::FormButton::kFind;
  std::string text;
  if (!Argument(4).empty()) {
    if (!ButtonArgument(Argument(5), &button) || (mask & (1u << static_cast<int>(button))) == 0 ||
        !RecallNamedForm(Argument(4), &form)) {
      return CommandResult::kFailed;
    }
    if (!PressFormSearchButton(form, button, &text)) return CommandResult::kFailed;
    return RunFormSearch(button, ShiftHeld(), text);
  }
  if (FormHookSlots().Form == nullptr) return CommandResult::kFailed;  // cancelled in batch mode
  // A search that finds nothing and is answered with Retry opens the form again, as it was.
  for (;;) {
    if (!FormHookSlots().Form(&form, &button, &text) || !IsSearchButton(button) || text.empty()) {
      return CommandResult::kFailed;
    }
    bool retry = false;
    const CommandResult result = RunFormSearch(button, ShiftHeld(), text, &retry);
    if (!retry) return result;
  }
}

CommandResult SearchOptions() {
  std::uint32_t flags = app::Settings().SearchFlags;
  if (HasArgument(1)) {
    flags = static_cast<std::uint32_t>(IntegerArgument(Argument(1)));
    app::Settings().SearchFlags = flags;
    return CommandResult::kDone;
  }
  if (FormHookSlots().Options == nullptr || !FormHookSlots().Options(&flags)) {
    return CommandResult::kDone;  // the dialog, cancelled
  }
  app::Settings().SearchFlags = flags;
  (void)app::WriteSettings();  // options changed from the dialog are kept at once
  return CommandResult::kDone;
}

}  // namespace handlers
}  // namespace commands
