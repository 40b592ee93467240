// The record view's editing commands that work on the shown record as a whole or on a part of the
// current field's text: undo, change case, delete line, find next hit, insert a button or a
// vocabulary or pick-list word, copy record. They edit through the headless field editor, so the
// batch shell and a windowed editor see the same changes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "commands/command_table.h"
#include "storage/database.h"

namespace commands {

// Keeps the text, caret and selection of field `field` of the shown record for EditUndo. The
// commands below call it before they change a field; a windowed editor calls it before each
// change the user makes.
void RememberForUndo(const storage::Database& db, std::size_t field);
// Forgets what RememberForUndo kept (a database closes, tests start afresh).
void ForgetUndo();

// The editor's reform: each line break that divides two lines with text becomes a blank (none
// when a blank already stands at either side); blank lines and the breaks around them stay.
[[nodiscard]] std::string ReformText(std::string_view text);

// The selection of the shown record's current field ("" when none): what the Find dialog offers.
[[nodiscard]] std::string SelectedTextOfCurrentField();

namespace handlers {

CommandResult EditUndo();
CommandResult EditChangeCase();
CommandResult EditReform();
CommandResult EditDeleteLine();
CommandResult EditFindNextHit();
CommandResult EditInsertButton();
CommandResult EditInsertVocab();
CommandResult EditInsertPickList();
CommandResult EditCopyRecord();

// Find and Replace within the shown record (find_in_record.cc).
CommandResult EditFind();
CommandResult EditRepeatFind();
CommandResult EditReplace();

// Comfort: writes the settings file and every definition set that is not read-only
// (comfort_command.cc).
CommandResult Comfort();

// Window commands: the shell arranges its database windows and shows the About box.
CommandResult WindowCascade();
CommandResult WindowTileHorz();
CommandResult WindowTileVert();
CommandResult WindowCloseAll();
CommandResult HelpAbout();

}  // namespace handlers
}  // namespace commands
