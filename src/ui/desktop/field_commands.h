// Editing commands of the record view that the shell carries out on the current field's editor
// while the command language has no handler for them (their rows say not built): undo, change
// case, delete line, find next hit, insert button, insert a vocabulary or pick-list word, copy
// record. Each works on the active database's shown record through the headless field editor, so
// the core sees every change; each returns false when there was nothing to do.
#pragma once

#include <cstddef>

#include "storage/database.h"

class QWidget;

namespace desktop {

// Keeps the current text, caret and selection of field `field` for EditUndo; the record view calls
// it before each change the user makes.
void RememberForUndo(const storage::Database& db, std::size_t field);
// Puts back what RememberForUndo kept, keeping what it replaces (a second undo redoes).
bool UndoField(storage::Database* db);
// Alternates the case of the selection (or the word at the caret): lower, upper, initial capitals.
bool ChangeCase(storage::Database* db);
// Deletes the line that holds the caret, with its line break.
bool DeleteLine(storage::Database* db);
// Selects the next hit word after the caret, from field to field, round to the first.
bool FindNextHit(storage::Database* db);
// Inserts the empty button (bytes 17 and 16) at the caret.
bool InsertButton(storage::Database* db);
// Offers the current field type's vocabulary or pick list and types the chosen word.
bool InsertListWord(storage::Database* db, QWidget* parent);
// Puts the shown record on the clipboard: each field's name, a colon and a blank, its text.
bool CopyRecord(storage::Database* db);

}  // namespace desktop
