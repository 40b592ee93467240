#include "storage/record_blocks.h"

#include <cstring>
#include <vector>

#include "app/activity_log.h"
#include "app/show_message.h"
#include "storage/byte_order.h"
#include "storage/database.h"
#include "storage/shared_locks.h"
#include "storage/database_seams.h"
#include "storage/offset_table.h"
#include "storage/record_buffer.h"
#include "storage/record_io.h"

namespace storage {
namespace {

constexpr unsigned kDiagAlreadyFree = 1;
constexpr unsigned kDiagRewriteNoOffset = 3;
constexpr unsigned kDiagRewriteTable = 4;
constexpr unsigned kDiagDeleteNoOffset = 5;
constexpr unsigned kDiagDiskFull = 46;
constexpr unsigned kMessageCorrupt = 317;
constexpr unsigned kMessageDiskFull = 329;

// Inside the index lock the flush waits for its release, which flushes every file of the
// database before another program may write: the write itself reaches the file at once.
bool FlushIfShared(const Database& db) {
  return !IsShared(db) || HoldsIndexLockForWriting(db) || platform::Flush(db.Tex);
}

void ShowCorrupt() { app::ShowMessage(app::kButtonOk, kMessageCorrupt); }

// Encodes into the shared record buffer; its Length is the encoded size.
bool EncodeToBuffer(const StoredRecord& record, RecordBuffer* buffer) {
  std::vector<std::uint8_t> bytes;
  if (!EncodeRecord(record, &bytes)) {
    app::LogDiagnostic(64);  // more fields or longer data than the format holds
    return false;
  }
  if (!ReserveRecordBuffer(buffer, bytes.size())) return false;
  std::memcpy(buffer->Data.get(), bytes.data(), bytes.size());
  buffer->Length = bytes.size();
  return true;
}

void SetBufferBlockLength(RecordBuffer* buffer, std::uint32_t length) {
  Store32(buffer->Data.get() + 2, length);
}

// Writes the encoded record in the buffer to a listed free block that holds it, else at the end
// of the file; returns the offset or kNone.
std::uint32_t PlaceRecord(Database* db, RecordBuffer* buffer) {
  const auto size = static_cast<std::uint32_t>(buffer->Length);
  const std::uint32_t index = FindFreeBlock(db->FreeSpace, size);
  FreeSpaceEntry entry;
  if (index != kNone && TakeFreeBlock(&db->FreeSpace, index, &entry)) {
    SetBufferBlockLength(buffer, entry.Length);  // the record keeps the whole block
    if (!WriteRecordAt(db->Tex, RecordBytes(*buffer), entry.Offset)) {
      (void)AddFreeBlock(&db->FreeSpace, entry.Offset, entry.Length);
      return kNone;
    }
    return FlushIfShared(*db) ? entry.Offset : kNone;
  }
  for (;;) {
    std::uint64_t end = 0;
    if (!platform::FileSize(db->Tex, &end)) return kNone;
    // Offsets are stored in 32 bits; a record beyond them could never be found again.
    if (end + size >= kNone) return kNone;
    if (WriteRecordAt(db->Tex, RecordBytes(*buffer), end)) {
      return FlushIfShared(*db) ? static_cast<std::uint32_t>(end) : kNone;
    }
    app::LogDiagnostic(kDiagDiskFull);
    (void)platform::SetFileSize(db->Tex, end);
    // Cancel is the default so that a run without a user never loops on a full disk.
    const std::uint32_t style = app::kButtonRetry | app::kButtonCancel | app::kDefaultSecond;
    if (app::ShowMessage(style, kMessageDiskFull) != app::kButtonRetry) return kNone;
  }
}

// Reads and checks the stored header of a block that the offset table or free list names.
bool ReadStoredHeader(const Database& db, std::uint32_t offset, RecordHeader* header) {
  RecordHeader h;
  if (!ReadRecordHeaderAt(db.Tex, offset, &h) || !IsValidRecordHeader(h, offset)) {
    ShowCorrupt();
    return false;
  }
  *header = h;
  return true;
}

}  // namespace

std::uint32_t WriteNewRecord(Database* db, const StoredRecord& record) {
  if (IsClosed(*db)) return kNone;
  RecordBuffer& buffer = SharedRecordBuffer();
  if (!EncodeToBuffer(record, &buffer)) return kNone;
  return PlaceRecord(db, &buffer);
}

bool RewriteRecord(Database* db, std::uint32_t number, const StoredRecord& record) {
  if (IsClosed(*db)) return false;
  const std::uint32_t offset = LookupRecordOffset(*db, number);
  if (offset == kNone) {
    app::LogDiagnostic(kDiagRewriteNoOffset);
    return false;
  }
  RecordHeader stored;
  if (!ReadStoredHeader(*db, offset, &stored)) return false;
  RecordBuffer& buffer = SharedRecordBuffer();
  if (!EncodeToBuffer(record, &buffer)) return false;

  if (!IsFreeBlock(stored) && BlockLength(stored) >= buffer.Length) {
    SetBufferBlockLength(&buffer, BlockLength(stored));
    return WriteRecordAt(db->Tex, RecordBytes(buffer), offset) && FlushIfShared(*db);
  }
  // The new copy is written and the table points at it before the old block is given up, so
  // that a failure on the way (a full disk) leaves the record as it was.
  const std::uint32_t moved = PlaceRecord(db, &buffer);
  if (moved == kNone) return false;
  if (!SetRecordOffset(db, number, moved)) {
    app::LogDiagnostic(kDiagRewriteTable);
    return false;
  }
  if (IsFreeBlock(stored)) return true;
  RecordHeader freed = stored;
  freed.Length |= kFreeBlockBit;
  if (!WriteRecordHeaderAt(db->Tex, offset, freed) || !FlushIfShared(*db)) {
    ShowCorrupt();
    return false;
  }
  (void)AddFreeBlock(&db->FreeSpace, offset, BlockLength(stored));  // full: lost until a scan
  return true;
}

bool DeleteRecord(Database* db, std::uint32_t number) {
  if (IsClosed(*db)) return false;
  const std::uint32_t offset = LookupRecordOffset(*db, number);
  if (offset == kNone) {
    app::LogDiagnostic(kDiagDeleteNoOffset);
    return false;
  }
  if (!ClearRecordNumber(db, number)) return false;
  RecordHeader stored;
  if (!ReadStoredHeader(*db, offset, &stored)) return false;
  if (IsFreeBlock(stored)) {
    app::LogDiagnostic(kDiagAlreadyFree);
    return true;
  }
  RecordHeader freed = stored;
  freed.Length |= kFreeBlockBit;
  if (!WriteRecordHeaderAt(db->Tex, offset, freed) || !FlushIfShared(*db)) {
    ShowCorrupt();
    return false;
  }
  (void)AddFreeBlockKeepingLargest(&db->FreeSpace, offset, BlockLength(stored));
  return true;
}

std::uint32_t UndeleteRecord(Database* db, std::uint32_t index) {
  if (IsClosed(*db)) return kNone;
  FreeSpaceEntry entry;
  if (!TakeFreeBlock(&db->FreeSpace, index, &entry)) return kNone;
  RecordHeader stored;
  if (!ReadStoredHeader(*db, entry.Offset, &stored)) return kNone;
  RecordHeader live = stored;
  live.Length &= ~kFreeBlockBit;
  if (!WriteRecordHeaderAt(db->Tex, entry.Offset, live) || !FlushIfShared(*db)) {
    ShowCorrupt();
    return kNone;
  }
  const std::uint32_t number = AllocateRecordNumber(db, entry.Offset);
  if (number == kNone) {
    // No number to give: the block goes back to being free and listed, as it was.
    if (WriteRecordHeaderAt(db->Tex, entry.Offset, stored)) {
      (void)AddFreeBlock(&db->FreeSpace, entry.Offset, entry.Length);
    }
    return kNone;
  }
  return number;
}

bool ScanFreeSpace(Database* db) {
  if (IsClosed(*db) || IsReadOnly(*db) || IsShared(*db)) return false;
  AllocateFreeSpace(&db->FreeSpace);
  std::uint64_t size = 0;
  if (!platform::FileSize(db->Tex, &size)) return false;
  std::uint64_t offset = FirstRecordOffset(db->Header);
  if (offset == kNoOffset) return false;
  unsigned shown = 101;
  while (offset < size) {
    const auto percent = static_cast<unsigned>(offset * 100 / size / 2);
    if (percent != shown) {
      shown = percent;
      if (!ReportScanProgress(percent)) break;
    }
    RecordHeader header;
    if (!ReadRecordHeaderAt(db->Tex, offset, &header)) break;  // a partial header ends the file
    if (!IsValidRecordHeader(header, offset)) {
      ShowCorrupt();
      return false;
    }
    if (IsFreeBlock(header) && offset < kNone &&
        !AddFreeBlock(&db->FreeSpace, static_cast<std::uint32_t>(offset), BlockLength(header))) {
      break;
    }
    offset += BlockLength(header);
  }
  return true;
}

}  // namespace storage
