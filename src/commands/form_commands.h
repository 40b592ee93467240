// Query-by-form and the search options, as commands. The shell installs the form dialog; the
// rules of its buttons (which need a hit list, what is saved as the last form, the empty-form
// message) live here so that the dialog only draws and forwards.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "commands/command_table.h"
#include "search/query_form.h"

namespace commands {

// Shows the form (its rows filled from form->Rows[i].Text) until Cancel, or until Find, Widen,
// Narrow or Exclude is pressed and PressFormSearchButton lets the form close: true with the
// button and the search text it gave, false when cancelled. Installed by the shell; without it
// (batch mode) the form opens only to run a saved form.
using FindalikeDialog = bool (*)(search::QueryForm* form, search::FormButton* pressed,
                                 std::string* text);
void SetFindalikeDialog(FindalikeDialog dialog);

// Flike without a form file: the open dialog "Open Findalike Dialog" for text files; false when
// cancelled. Installed by the shell.
using FormFileChooser = bool (*)(std::string* path);
void SetFormFileChooser(FormFileChooser chooser);

// What a search button of the form does before the form may close: Widen, Narrow and Exclude
// need a non-empty hit list (message 465); the rows are saved as "Last$"; the search text is
// built (message 535 when empty). True, with the text, when the form closes.
[[nodiscard]] bool PressFormSearchButton(const search::QueryForm& form, search::FormButton button,
                                         std::string* text);

// The form's Save...: the rows are saved under `name`. When a form of that name exists, 536 asks
// first (No the default), and No keeps the old one. An empty encoding removes the name. False
// when nothing was saved.
[[nodiscard]] bool SaveNamedForm(const search::QueryForm& form, std::string_view name);
// Recall... and Recall Last ("Last$"): fills the rows from the saved form; false when none is
// saved under the name (the rows are then unchanged).
[[nodiscard]] bool RecallNamedForm(std::string_view name, search::QueryForm* form);
// The Save/Recall dialog's Delete: removes each name from the saved forms.
void DeleteNamedForms(std::span<const std::string> names);

// Replaces the active database's hit list with the search's (on every open database with
// `all_databases`), the old list going as a search command's does. The one place form searches
// reach the hit list.
// *retry (when given) says whether a search that found nothing was answered with Retry.
[[nodiscard]] CommandResult RunFormSearch(search::FormButton button, bool all_databases,
                                          const std::string& text, bool* retry = nullptr);

// The Search dialog ("Search"): builds a clause from a field, an operator phrase and a value
// (search_phrases.h) for a search command of `mode` (seams.h: kModeFind ...). Returns the text,
// "*" for Find All Records; false when cancelled. Installed by the shell.
using SearchDialog = bool (*)(char mode, std::string* text);
void SetSearchDialog(SearchDialog dialog);
// Asks through the installed dialog; false when there is none (batch mode) or it was cancelled.
[[nodiscard]] bool AskSearchText(char mode, std::string* text);
// The dialog's caption by mode: 430 "Find Records", 431 "Widen the Hit List", 432 "Narrow the
// Hit List", 433 "Exclude Records".
[[nodiscard]] unsigned SearchDialogTitle(char mode);

// The search options dialog over SearchFlags; false when cancelled. Installed by the shell.
using SearchOptionsDialog = bool (*)(std::uint32_t* flags);
void SetSearchOptionsDialog(SearchOptionsDialog dialog);

}  // namespace commands
