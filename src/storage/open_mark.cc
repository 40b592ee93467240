#include "storage/open_mark.h"

#include "app/activity_log.h"
#include "app/show_message.h"
#include "storage/database.h"

namespace storage {
namespace {

constexpr unsigned kMsgNotClosedProperly = 337;
constexpr unsigned kMsgIndexDamaged = 339;
constexpr unsigned kDiagMarkNotWritten = 62;  // the header could not be written

ReindexRequestHook reindex_request = nullptr;

bool WriteMark(Database* db, std::uint16_t mark) {
  db->Header.NormalClose = mark;
  if (!WriteHeader(db->Tex, &db->Header) || !platform::Flush(db->Tex)) {
    app::LogDiagnostic(kDiagMarkNotWritten);
    return false;
  }
  return true;
}

}  // namespace

void CheckOpenMark(Database* db) {
  const std::uint16_t mark = db->Header.NormalClose;
  if (mark != kMarkOpenForWriting && mark != kMarkIndexDamaged) return;
  // A program that has it open for writing now set the mark: nothing was left behind.
  if (mark == kMarkOpenForWriting && platform::IsOpenForWritingElsewhere(db->Tex)) return;
  db->Flags |= kDbReadOnly;
  if (mark == kMarkOpenForWriting) {
    const std::uint32_t style = app::kButtonYes | app::kButtonNo | app::kDefaultSecond;
    if (app::ShowMessage(style, kMsgNotClosedProperly, {db->Path}) == app::kButtonYes &&
        reindex_request != nullptr) {
      reindex_request(db);
    }
  } else {
    app::ShowMessage(app::kButtonOk, kMsgIndexDamaged, {db->Path});
  }
  // Told already: a search that meets the damage again fails without saying it twice.
  if (mark == kMarkIndexDamaged) db->IndexDamageShown = true;
}

void SetReindexRequestHook(ReindexRequestHook hook) { reindex_request = hook; }

void SetOpenMark(Database* db) {
  if (IsClosed(*db) || IsReadOnly(*db) || IsShared(*db)) return;
  const std::uint16_t former = db->Header.NormalClose;
  if (WriteMark(db, kMarkOpenForWriting)) {
    db->NormalCloseAtOpen = former;
    db->OpenMarkSet = true;
  } else {
    db->Header.NormalClose = former;
  }
}

void ArmOpenMark(Database* db) {
  if (IsClosed(*db) || IsReadOnly(*db) || IsShared(*db)) return;
  db->MarkGate.BeforeFirstWrite = [](void* context) {
    SetOpenMark(static_cast<Database*>(context));
  };
  db->MarkGate.Context = db;
  db->MarkGate.Passed = false;
  for (platform::File* file : {&db->Tex, &db->Rot, &db->Index.Terms.File, &db->Index.DirectoryFile,
                               &db->Index.Occurrences.File}) {
    file->Gate = &db->MarkGate;
  }
}

void ClearOpenMark(Database* db) {
  db->MarkGate.Passed = true;
  if (!db->OpenMarkSet) return;
  db->Header.NormalClose = db->NormalCloseAtOpen;
  db->OpenMarkSet = false;
}

void SetIndexDamagedMark(Database* db) {
  // Armed but nothing written yet: the damage is marked all the same.
  const bool armed = !db->MarkGate.Passed;
  db->MarkGate.Passed = true;
  if (IsClosed(*db) || (!db->OpenMarkSet && !armed)) return;
  (void)WriteMark(db, kMarkIndexDamaged);
  // The close must leave this mark: the database is read-only from now on and never writes its
  // header again.
  db->OpenMarkSet = false;
}

}  // namespace storage
