/*
 * Builds the status word in tiers. Clipboard and button-bar bits come first and are always
 * checked. Database bits follow only when a database window is active, record bits only when a
 * record is shown, and field bits only when that record has a field. Each early return leaves the
 * deeper bits clear. Some bits need two conditions: layout changed needs a loaded layout, the
 * password lock needs a password, and synonyms need both the loaded list and a SearchFlags bit.
 */
#include "commands/status_word.h"

#include "app/settings.h"
#include "commands/seams.h"
#include "commands/shell_state.h"

namespace commands {

std::uint32_t StatusWord() {
  std::uint32_t word = 0;
  // The lambda only ORs bits in, so the word starts at zero and no bit is ever cleared.
  const auto set = [&word](bool condition, std::uint32_t bit) {
    if (condition) word |= bit;
  };
  set(!ClipboardText().empty(), kStatusClipboardText);
  set((app::Settings().ViewFlags & kViewButtonBar) != 0, kStatusButtonBar);

  const seam::DatabaseStatus db = seam::ActiveDatabase();
  // With no active database window, at most the clipboard and button-bar bits can be set.
  if (!db.WindowActive) return word;
  set(true, kStatusDatabaseWindow);
  set(db.ChangesAllowed, kStatusChangesAllowed);
  set(db.HasHits, kStatusHasHits);
  set(db.HitStackNotEmpty, kStatusHitStack);
  set(db.LayoutLoaded, kStatusLayoutLoaded);
  set(db.LayoutLoaded && db.LayoutChanged, kStatusLayoutChanged);
  set(db.HasPassword, kStatusPassword);
  set(db.HasPassword && db.PasswordForbidsChanges, kStatusPasswordLocked);
  set(db.BatchMode, kStatusBatchMode);
  set(!db.Shared, kStatusNotShared);
  set(db.SynonymListLoaded && (app::Settings().SearchFlags & kSearchSynonyms) != 0,
      kStatusSynonyms);
  set(Shell().DatabaseShow == WindowShow::kMaximized, kStatusDatabaseMaximized);

  const seam::RecordStatus record = seam::ShownRecord();
  if (!record.Shown) return word;
  set(!record.LockedByOther, kStatusRecordNotLocked);
  set(record.Unsaved, kStatusRecordUnsaved);
  set(record.HasParents, kStatusHasParents);
  set(record.HasChildren, kStatusHasChildren);
  // A record with no fields stops here, so every field bit, including kStatusRecordWithField,
  // stays clear.
  if (record.FieldCount < 1) return word;
  // The current field's bits: a record without fields has no current field.
  set(true, kStatusRecordWithField);
  set(record.FieldCount > 1, kStatusSeveralFields);
  set(!SelectionText().empty(), kStatusSelection);
  set(record.FieldGraphic, kStatusGraphicField);
  set(record.FieldCalculated, kStatusCalculatedField);
  set(record.FieldVocabulary, kStatusVocabularyField);
  set(record.FieldPickList, kStatusPickListField);
  set(record.FieldText, kStatusTextField);
  set(record.FieldEditable, kStatusFieldEditable);
  set(record.FieldEmpty, kStatusFieldEmpty);
  return word;
}

}  // namespace commands
