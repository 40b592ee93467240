// The record and kinship dialogs the core asks through its hooks: the record type chooser, the
// undelete chooser, the record name, the kin lists, the relative to abandon, and the activity
// log's options.
#pragma once

namespace desktop {

// Each dialog's object name, for tests: "chooseRecordType", "undeleteChooser", "recordName",
// "modifyKin" (line edits "parents" and "children"), "relativeChooser", "logOptions" (a check box
// per category, "logFlag" and its bit in hexadecimal).
void InstallRecordDialogs();
void RemoveRecordDialogs();

}  // namespace desktop
