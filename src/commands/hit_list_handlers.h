// The handlers of the hit-list commands: the stack, moving between hits, marks and dropping,
// merging, sorting, deduplicating, hit-list files and the information dialogs over the list and
// the index. Each works on the active database and does nothing without one.
#pragma once

#include "commands/command_table.h"

namespace commands::handlers {

// The stack and whole lists.
CommandResult HitListPush();
CommandResult HitListPop();
CommandResult HitListMerge();
CommandResult FindAllRecords();
CommandResult HitListSave();
CommandResult HitListLoad();
CommandResult HitListOptions();
// Deletes every record of the hit list from the database (HitListDelete).
CommandResult DeleteHitListRecords();

// Moving between hits.
CommandResult Next();
CommandResult Prev();
CommandResult ViewGoto();
CommandResult ViewGotoRecno();

// Marks and dropping.
CommandResult RecordMark();
CommandResult RecordUnmarkAll();
CommandResult RecordDrop();
CommandResult RecordDropMarked();
CommandResult RecordDropUnmarked();

// Ordering and duplicates.
CommandResult Sort();
CommandResult Dedupe();

// Information over the list and the index, and the cross reference.
CommandResult Overview();
CommandResult ReportHits();
CommandResult ListIndex();
CommandResult TermInfo();
CommandResult CrossRef();

// Record types and synonyms, offered with the hit-list menus.
CommandResult RecordChangeType();
CommandResult ModifySynonyms();

}  // namespace commands::handlers
