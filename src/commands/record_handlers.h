// The handlers of the record, field and caret commands. Each works on the shown record of the
// active database (active_record.h) and does nothing when there is none.
#pragma once

#include "commands/command_table.h"

namespace commands::handlers {

// Fields of the shown record.
CommandResult FieldInsert();
CommandResult FieldAppend();
CommandResult FieldSplit();
CommandResult FieldJoin();
CommandResult FieldDelete();
CommandResult FieldChangeType();
CommandResult FieldChangeTypeAll();
CommandResult FieldGoto();

// Records.
CommandResult RecordCreate();
CommandResult RecordCreateTemplate();
CommandResult RecordSaveAsTemplate();
CommandResult RecordDelete();
CommandResult RecordUndelete();
CommandResult Save();
CommandResult SetRecordType();

// Caret commands: keys pressed in the current field's editor.
CommandResult CharLeft();
CommandResult CharRight();
CommandResult WordLeft();
CommandResult WordRight();
CommandResult LineUp();
CommandResult LineDown();
CommandResult FieldUp();
CommandResult FieldDown();
CommandResult StartOfLine();
CommandResult EndOfLine();
CommandResult StartOfField();
CommandResult EndOfField();
CommandResult StartOfRecord();
CommandResult EndOfRecord();
CommandResult EditClear();
CommandResult HardSpace();

// Editing the current field.
CommandResult EditInsertDate();
CommandResult EditInsertTime();
CommandResult EditInsertRecNo();
CommandResult EditSelectAll();
CommandResult EditCopy();
CommandResult EditCut();
CommandResult EditPaste();
CommandResult WordCount();

}  // namespace commands::handlers
