// What the record, field and caret commands work on: the database of the active window, with its
// shown record, and the few shell services they need beyond shell_state.h (the undelete chooser
// and the clipboard that Copy and Cut fill).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "storage/database.h"
#include "storage/record_ops.h"

namespace commands {

// The database of the active database window (the workspace's active database, unless a test
// put another in its place); nullptr when none is open.
[[nodiscard]] storage::Database* ActiveRecordDatabase();
void SetActiveDatabaseForTesting(storage::Database* db);

// Types text into the current field of the active database's shown record, as keyed: what the
// shell's TypeText hook (Insert, EditInsertCommand) does in the batch shell.
void TypeIntoCurrentField(std::string_view text);

// Messages of commands that cannot act on the active database or field.
inline constexpr unsigned kMsgDatabaseReadOnly = 906;
inline constexpr unsigned kMsgNoDatabase = 907;
inline constexpr unsigned kMsgFieldReadOnly = 908;

// The active database when its records may be created, changed and deleted; otherwise nullptr,
// after message 907 (none is open) or 906 (it allows no changes). Commands that would do nothing
// then say so, so that neither the user nor a script takes that for done.
[[nodiscard]] storage::Database* WritableDatabase();

// Whether typed text can reach the current field: a shown record of a database that allows
// changes, not locked by another user, whose current field has an editor that is not read-only.
// Otherwise false, after message 907 (no database), 906 (the database allows no changes) or 908
// (no field, or a field that cannot be changed).
[[nodiscard]] bool CurrentFieldTakesText();

// The RecordUndelete dialog: offers the choices, returns the chosen free-space entry; false
// when cancelled. Without a hook (batch mode) the dialog counts as cancelled.
using UndeleteChooser = bool (*)(std::span<const storage::UndeleteChoice> choices,
                                 std::uint32_t* free_index);
void SetUndeleteChooser(UndeleteChooser chooser);
[[nodiscard]] bool ChooseUndelete(std::span<const storage::UndeleteChoice> choices,
                                  std::uint32_t* free_index);

// The text Copy and Cut put on the clipboard. Paste takes the shell's clipboard when it has one
// (ClipboardText in shell_state.h), else this text.
void SetCopiedText(std::string_view text);
[[nodiscard]] std::string PasteText();

// What Save does beyond the shown record (global lists, settings, definitions of every open
// database): installed by start-up; false when one of them failed.
using SaveEverythingElse = bool (*)();
void SetSaveEverythingElse(SaveEverythingElse hook);
[[nodiscard]] bool RunSaveEverythingElse();

}  // namespace commands
