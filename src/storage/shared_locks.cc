#include "storage/shared_locks.h"

#include <algorithm>

#include "app/activity_log.h"
#include "app/messages.h"
#include "app/show_message.h"
#include "platform/lock.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "storage/database.h"
#include "storage/database_seams.h"
#include "storage/file_names.h"

namespace storage {
namespace {

constexpr unsigned kMsgCannotOpen = 300;
constexpr unsigned kMsgLockFileTooShort = 304;
constexpr unsigned kMsgCannotCreate = 328;
constexpr unsigned kMsgCannotWrite = 357;
constexpr unsigned kMsgIndexBusy = 413;
constexpr unsigned kMsgLocked = 571;
constexpr unsigned kMsgReadOnly = 573;
constexpr unsigned kDiagUnlockFailed = 6;
constexpr unsigned kDiagFlushFailed = 65;  // a file of a shared database did not reach the disk

std::string LockFilePath(const Database& db) { return DatabaseFilePath(db.Path, app::kExtNet); }

std::uint64_t RecordByte(std::uint32_t number) { return std::uint64_t{number} + 1; }

// Tries byte 0 again and again, waiting a little longer each time, for up to the quiet wait:
// the holder is usually in the middle of one save.
bool TakeIndexByteQuietly(const platform::File& lock) {
  unsigned waited = 0;
  unsigned pause = 1;
  for (;;) {
    if (platform::LockByte(lock, kIndexLockByte)) return true;
    if (waited >= kIndexLockQuietWaitMs) return false;
    platform::Pause(pause);
    waited += pause;
    pause = std::min(pause * 2, 32u);
  }
}

// Another program may read any of these as soon as the lock is free.
void FlushRecordFiles(const Database& db) {
  if (!platform::Flush(db.Tex)) app::LogDiagnostic(kDiagFlushFailed, 0);
  if (!platform::Flush(db.Rot)) app::LogDiagnostic(kDiagFlushFailed, 1);
}

void CloseIndexUnderLock(Database* db) {
  const std::string term_path = db->Index.Paths.Term;
  if (!CloseIndexFiles(db)) app::ShowMessage(app::kButtonOk, kMsgCannotWrite, {term_path});
}

}  // namespace

bool CreateLockFile(Database* db) {
  const std::string path = LockFilePath(*db);
  bool ok = false;
  {
    platform::File created;
    ok = platform::CreateFile(path, platform::Share::kAll, &created);
  }
  if (ok) {
    ok = platform::OpenFile(path, platform::Access::kReadWrite, platform::Share::kAll, &db->Lock);
  }
  if (ok) ok = platform::SetFileSize(db->Lock, kLockFileInitialSize);
  if (!ok) {
    if (platform::IsOpen(db->Lock)) platform::Close(&db->Lock);
    app::ShowMessage(app::kButtonOk, kMsgCannotCreate, {path});
  }
  return ok;
}

bool OpenLockFile(Database* db) {
  const std::string path = LockFilePath(*db);
  if (!platform::FileExists(path)) return CreateLockFile(db);
  if (!platform::OpenFile(path, AccessFor(db->Mode), platform::Share::kAll, &db->Lock)) {
    app::ShowMessage(app::kButtonOk, kMsgCannotOpen, {path});
    return false;
  }
  return true;
}

void CloseLockFile(Database* db) {
  // A lock still held (an operation cut short) is given up properly: its writes reach the disk.
  if (db->IndexLockDepth > 0) {
    db->IndexLockDepth = 1;
    UnlockIndex(db, !db->IndexLockWriting);
  }
  if (IsClosed(*db) || !platform::IsOpen(db->Lock)) return;
  // Closing the file gives up every lock this program still holds on it.
  (void)platform::Close(&db->Lock);
}

IndexLockAnswer LockIndex(Database* db, bool reading) {
  if (!IsShared(*db) || IsClosed(*db)) return IndexLockAnswer::kYes;
  if (db->IndexLockDepth > 0 && (reading || db->IndexLockWriting)) {
    ++db->IndexLockDepth;
    return IndexLockAnswer::kYes;
  }
  if (!reading) {
    while (!TakeIndexByteQuietly(db->Lock)) {
      const std::uint32_t style = app::kButtonYes | app::kButtonNo | app::kButtonCancel;
      const std::uint32_t answer = app::ShowMessage(style, kMsgIndexBusy);
      if (answer == app::kButtonNo) return IndexLockAnswer::kNo;
      if (answer != app::kButtonYes) return IndexLockAnswer::kCancel;
    }
  }
  // A reader that now wants to write (a search that saves) reopens the index for writing: what
  // it read before the lock may be out of date.
  if (db->IndexLockDepth > 0) CloseIndexUnderLock(db);
  const bool opened = reading ? OpenIndexFilesForReading(db) : OpenIndexFiles(db);
  if (!opened) {
    if (!reading && !platform::UnlockByte(db->Lock, kIndexLockByte)) {
      app::LogDiagnostic(kDiagUnlockFailed);
    }
    if (db->IndexLockDepth > 0) {
      // The reader's index could not be had again: the outer reader goes on without one.
      db->IndexLockWriting = false;
    }
    return IndexLockAnswer::kUnavailable;
  }
  ++db->IndexLockDepth;
  db->IndexLockWriting = !reading;
  return IndexLockAnswer::kYes;
}

void UnlockIndex(Database* db, bool reading) {
  (void)reading;  // the outermost lock decides what is given up
  if (!IsShared(*db) || db->IndexLockDepth == 0) return;
  if (--db->IndexLockDepth > 0) return;
  const bool writing = db->IndexLockWriting;
  db->IndexLockWriting = false;
  // Closing a shared index writes back its cached blocks and flushes its files to the disk.
  if (search::IsIndexOpen(db->Index)) CloseIndexUnderLock(db);
  if (!writing) return;
  FlushRecordFiles(*db);
  if (!platform::UnlockByte(db->Lock, kIndexLockByte)) app::LogDiagnostic(kDiagUnlockFailed);
}

bool HoldsIndexLockForWriting(const Database& db) {
  return IsShared(db) && db.IndexLockDepth > 0 && db.IndexLockWriting;
}

bool LockRecord(Database* db, std::uint32_t number) {
  if (!IsShared(*db) || IsClosed(*db) || number >= kMaxRecords) return true;
  // Every number a hit list can hold has its byte inside the file; a failure has been told.
  (void)CoverRecordNumbers(db, number + 1);
  const bool locked = platform::LockByte(db->Lock, RecordByte(number));
  if (locked) {
    db->Record.State &= ~kRecordLockedByOther;
  } else {
    db->Record.State |= kRecordLockedByOther;
  }
  return locked;
}

bool UnlockRecord(Database* db, std::uint32_t number) {
  if (!IsShared(*db) || IsClosed(*db) || number >= kMaxRecords) return true;
  if (!platform::UnlockByte(db->Lock, RecordByte(number))) return false;
  db->Record.State &= ~kRecordLockedByOther;
  return true;
}

bool RecordLockedByOther(const Database& db) {
  return (db.Record.State & kRecordLockedByOther) != 0;
}

std::string_view RecordAccessText(const Database& db) {
  if (!db.Record.Present) return {};
  if (RecordLockedByOther(db)) return app::MessageText(kMsgLocked);
  if (!ChangesAllowed(db)) return app::MessageText(kMsgReadOnly);
  return {};
}

bool CoverRecordNumbers(Database* db, std::uint32_t capacity) {
  if (!IsShared(*db) || IsClosed(*db) || !platform::IsOpen(db->Lock)) return true;
  std::uint64_t rounded = (std::uint64_t{capacity} + kLockFileStep - 1) / kLockFileStep;
  rounded = std::min<std::uint64_t>(rounded * kLockFileStep, kMaxRecords);
  const std::uint64_t wanted = std::max(rounded + 1, kLockFileInitialSize);
  std::uint64_t size = 0;
  if (platform::FileSize(db->Lock, &size) && size >= wanted) return true;
  if (!platform::SetFileSize(db->Lock, wanted)) {
    app::ShowMessage(app::kButtonOk, kMsgLockFileTooShort);
    return false;
  }
  return true;
}

}  // namespace storage
