#include "storage/checkpoint.h"

#include "app/activity_log.h"
#include "app/show_message.h"
#include "platform/system.h"
#include "search/index_damage.h"
#include "storage/database.h"
#include "storage/open_mark.h"

namespace storage {
namespace {

constexpr unsigned kMsgIndexDamaged = 339;
constexpr unsigned kDiagCheckpointFailed = 49;  // a checkpoint's write or flush failed

}  // namespace

bool Checkpoint(Database* db) {
  if (IsClosed(*db) || IsReadOnly(*db)) return true;
  // A command that only read leaves the files as the last checkpoint left them: no disk write.
  bool ok = platform::FlushIfWritten(db->Tex) && platform::FlushIfWritten(db->Rot);
  search::Index& index = db->Index;
  // In shared mode the index is open only under the index lock, which flushes it on release.
  if (!IsShared(*db) && search::IsIndexOpen(index) && index.Mode != search::IndexMode::kReadOnly) {
    if (!search::FlushIndex(&index) || !platform::FlushIfWritten(index.Terms.File) ||
        !platform::FlushIfWritten(index.DirectoryFile) ||
        !platform::FlushIfWritten(index.Occurrences.File)) {
      ok = false;
    }
  }
  if (!ok) app::LogDiagnostic(kDiagCheckpointFailed);
  return ok;
}

bool CountForCheckpoint(CheckpointTicker* ticker) {
  const std::uint32_t now = platform::TickCount();
  if (!ticker->Started) {
    ticker->Started = true;
    ticker->Since = now;
  }
  ++ticker->Records;
  return ticker->Records >= kCheckpointRecords || now - ticker->Since >= kCheckpointMillis;
}

void RunCheckpoint(Database* db, CheckpointTicker* ticker) {
  (void)Checkpoint(db);
  ticker->Records = 0;
  ticker->Since = platform::TickCount();
}

void CheckpointWhenDue(Database* db, CheckpointTicker* ticker) {
  if (CountForCheckpoint(ticker)) RunCheckpoint(db, ticker);
}

bool ReportIndexDamage(Database* db) {
  if (IsClosed(*db) || !search::TakeIndexDamage(db->Index)) return false;
  if (db->IndexDamageShown) return true;
  db->IndexDamageShown = true;
  app::ShowMessage(app::kButtonOk, kMsgIndexDamaged, {db->Path});
  // Nothing more goes into an index that gives wrong answers, and no record changes that it
  // could not follow: the database stays read-only until it is reindexed.
  SetIndexDamagedMark(db);
  db->Index.Mode = search::IndexMode::kReadOnly;
  db->Index.Terms.ReadOnly = true;
  db->Index.Occurrences.ReadOnly = true;
  db->Flags |= kDbReadOnly;
  return true;
}

}  // namespace storage
