#include "storage/reindex.h"

#include <algorithm>
#include <vector>

#include "app/activity_log.h"
#include "app/messages.h"
#include "app/show_message.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "search/index_batch.h"
#include "search/index_cache.h"
#include "search/index_files.h"
#include "search/index_maintenance.h"
#include "storage/byte_order.h"
#include "storage/database.h"
#include "storage/database_open.h"
#include "storage/database_seams.h"
#include "storage/file_names.h"
#include "storage/file_set.h"
#include "storage/header.h"
#include "storage/limits.h"
#include "storage/offset_table.h"
#include "storage/password.h"
#include "storage/record_buffer.h"
#include "storage/record_codec.h"
#include "storage/record_format.h"
#include "storage/record_io.h"
#include "storage/record_ops.h"
#include "storage/record_recovery.h"

namespace storage {
namespace {

constexpr unsigned kMsgCannotOpen = 300;
constexpr unsigned kMsgCannotRead = 306;
constexpr unsigned kMsgCorruptDatabase = 317;
constexpr unsigned kDiagMoreDamage = 52;        // a further damaged block (with its offset)
constexpr unsigned kDiagRecovered = 50;         // a block no offset named got this number
constexpr unsigned kDiagIndexTermsFailed = 53;  // terms of this record not all indexed
constexpr int kMaxBulkSlots = 100;
constexpr std::uint64_t kUnknownMemory = 1048576;

ReindexProgressHook progress_hook = nullptr;

// The backup, opened straight from its files: opening it as a database would meet the open mark
// or the stopword check again, and would write to it.
struct Source {
  Database Db;
  bool Reported = false;  // message 317 was shown once
};

bool OpenSource(std::string_view backup, Source* source) {
  Database& db = source->Db;
  db.Path = std::string(backup);
  if (!platform::OpenFile(backup, platform::Access::kRead, platform::Share::kAll, &db.Tex)) {
    app::ShowMessage(app::kButtonOk, kMsgCannotOpen, {std::string(backup)});
    return false;
  }
  if (!ReadHeader(db.Tex, &db.Header) || FirstRecordOffset(db.Header) == kNoOffset) {
    app::ShowMessage(app::kButtonOk, kMsgCannotOpen, {std::string(backup)});
    return false;
  }
  // A missing or unreadable offset table is read as an empty one: the walk over the blocks then
  // numbers every record.
  (void)platform::OpenFile(DatabaseFilePath(backup, app::kExtRot), platform::Access::kRead,
                           platform::Share::kAll, &db.Rot);
  db.Offsets.Direct = true;
  db.Mode = OpenMode::kReadOnly;
  db.Flags = kDbReadOnly;
  return true;
}

void ReportDamage(Source* source, std::uint64_t offset) {
  if (source->Reported) {
    app::LogDiagnostic(kDiagMoreDamage, static_cast<unsigned long>(offset));
    return;
  }
  source->Reported = true;
  app::ShowMessage(app::kButtonOk, kMsgCorruptDatabase);
}

// The bulk load adds keys all over the term file: a larger cache spares most of its reads.
void ExpandCache(Database* db) {
  std::uint64_t available = platform::AvailableMemory();
  if (available == 0) available = kUnknownMemory;
  const std::uint16_t block = db->Index.Cache.BlockSize;
  const std::uint64_t computed = block == 0 ? 0 : available / 3 / block;
  const int used = static_cast<int>(std::clamp<std::uint64_t>(computed, 1, kMaxBulkSlots));
  app::LogMessage(app::kLogMessages, kMsgCacheExpanded,
                  {static_cast<long>(available / 1024), static_cast<unsigned>(computed),
                   static_cast<unsigned>(block), static_cast<unsigned>(used)});
  (void)search::SetCacheSlots(&db->Index, used);
}

enum class Copy { kCopied, kSkipped, kStop };

// Adds the gathered terms to the index. Which record a failed term came from is not kept: the
// diagnostic names the last record gathered.
void MergeTerms(Database* db, search::IndexBatch* batch) {
  if (search::BatchEmpty(*batch)) return;
  const std::uint32_t last = batch->RecordNumbers.empty() ? 0 : batch->RecordNumbers.back();
  const search::IndexUpdateResult result = search::MergeBatch(&db->Index, batch);
  if (result.Failed != 0) app::LogDiagnostic(kDiagIndexTermsFailed, last);
}

// Copies the block at `offset` of the backup into the new database, at the end of its record
// file, and indexes it. `number` is the record's number, or kNone to give it the first free one.
Copy CopyRecord(Source* source, Database* db, search::IndexBatch* batch, std::uint32_t number,
                std::uint32_t offset) {
  RecordHeader header;
  if (!ReadRecordHeaderAt(source->Db.Tex, offset, &header) ||
      !IsValidRecordHeader(header, offset)) {
    ReportDamage(source, offset);
    return Copy::kSkipped;
  }
  if (IsFreeBlock(header)) return Copy::kSkipped;  // deleted: its number stays free
  RecordBuffer& buffer = SharedRecordBuffer();
  if (!ReadRecordAt(source->Db.Tex, offset, &buffer)) {
    app::ShowMessage(app::kButtonOk, kMsgCannotRead);
    return Copy::kStop;
  }
  StoredRecord stored;
  if (!DecodeRecord(RecordBytes(buffer), DecodeOptions{}, &stored)) {
    ReportDamage(source, offset);
    return Copy::kSkipped;
  }
  // The block's own bytes are copied, not a new encoding of them: a typed value the decoder
  // shows as text must come back with the bytes it had.
  std::uint64_t end = 0;
  if (!platform::FileSize(db->Tex, &end) || end >= kNone) return Copy::kStop;
  const auto at = static_cast<std::uint32_t>(end);
  if (!WriteRecordAt(db->Tex, RecordBytes(buffer), at)) {
    app::ShowMessage(app::kButtonOk, kMsgCannotWriteRecord);
    return Copy::kStop;
  }
  if (number == kNone) {
    number = AllocateRecordNumber(db, at);
    if (number == kNone) return Copy::kStop;
    app::LogDiagnostic(kDiagRecovered, number);
  } else if (!SetRecordOffset(db, number, at)) {
    return Copy::kStop;
  }
  search::GatherRecordTerms(batch, StoredRecordTerms(*db, stored), number);
  if (search::BatchFull(*batch)) MergeTerms(db, batch);
  return Copy::kCopied;
}

// Shows progress for the next record; false when the user cancelled.
bool Progress(long count) {
  app::LogMessage(app::kLogProgress, kMsgRebuilding, {count + 1});
  return progress_hook == nullptr || progress_hook(count);
}

// Copies every record of the backup; false when the reindex stopped.
bool CopyAll(Source* source, Database* db, search::IndexBatch* batch) {
  long count = 0;
  std::uint64_t rot_size = 0;
  if (platform::IsOpen(source->Db.Rot) && platform::FileSize(source->Db.Rot, &rot_size) &&
      rot_size >= 4) {
    rot_size &= ~std::uint64_t{3};
    if (!ResetOffsetTable(db, rot_size)) return false;
    std::vector<std::uint8_t> entries(static_cast<std::size_t>(rot_size));
    if (!platform::ReadExactAt(source->Db.Rot, 0, entries)) return false;
    for (std::uint32_t number = 0; number < rot_size / 4; ++number) {
      const std::uint32_t offset = Load32(&entries[std::size_t{number} * 4]);
      if (offset == 0 || offset == kNone) continue;
      if (!Progress(count)) return false;
      const Copy copy = CopyRecord(source, db, batch, number, offset);
      if (copy == Copy::kStop) return false;
      if (copy == Copy::kCopied) ++count;
    }
  }
  // Blocks no entry names: a crash before their entries reached the disk, or a lost rot file.
  for (const std::uint32_t offset : FindLostRecords(source->Db)) {
    if (!Progress(count)) return false;
    const Copy copy = CopyRecord(source, db, batch, kNone, offset);
    if (copy == Copy::kStop) return false;
    if (copy == Copy::kCopied) ++count;
  }
  return true;
}

// The records' terms go to the index in batches, the last one merged however the copy ended.
bool CopyRecords(Source* source, Database* db) {
  search::IndexBatch batch;
  const bool copied = CopyAll(source, db, &batch);
  MergeTerms(db, &batch);
  return copied;
}

}  // namespace

std::string ReindexBackupPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder =
      slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
  for (unsigned n = 1;; ++n) {
    const std::string candidate = DatabaseFilePath(folder + std::to_string(n), app::kExtTex);
    if (!platform::FileExists(candidate)) return candidate;
  }
}

void SetReindexProgressHook(ReindexProgressHook hook) { progress_hook = hook; }

bool ReindexDatabase(Database* db) {
  if (IsClosed(*db)) return false;
  if (HasPassword(db->Header.Password) && (db->Header.Flags & kAllowChanges) == 0) return false;
  const std::string path = db->Path;
  const StoredPassword password = db->Header.Password;
  const std::uint8_t password_flags = db->Header.Flags & (kVerifyPassword | kAllowChanges);
  const bool batch = (db->Flags & kDbBatch) != 0;
  // A failed write-back at close does not stop the reindex: everything is rebuilt from the
  // record file, and the backup keeps what was there.
  (void)CloseDatabase(db);

  const std::string backup = ReindexBackupPath(path);
  if (!RenameDatabaseFiles(path, backup)) {
    app::ShowMessage(app::kButtonOk, kMsgCannotOpen, {path});
    return false;
  }
  if (!CreateDatabase(db, path)) {
    app::ShowMessage(app::kButtonOk, kMsgReindexAborted, {backup});
    return false;
  }
  db->Flags |= kDbBatch;
  Source source;
  bool done = OpenSource(backup, &source);
  if (done) {
    ExpandCache(db);
    done = CopyRecords(&source, db);
    (void)search::SetCacheSlots(&db->Index, search::kDefaultCacheSlots);
  }
  (void)platform::Close(&source.Db.Tex);
  (void)platform::Close(&source.Db.Rot);

  db->Header.Password = password;
  db->Header.Flags = static_cast<std::uint8_t>(
      (db->Header.Flags & ~(kVerifyPassword | kAllowChanges)) | password_flags);
  if (!batch) db->Flags = static_cast<std::uint16_t>(db->Flags & ~kDbBatch);
  const bool flushed = WriteHeader(db->Tex, &db->Header) && FlushDatabase(db);
  db->Hits.Entries = ListRecordNumbers(*db);
  db->Hits.Position = 0;
  (void)LoadCurrentRecord(db);

  if (!done || !flushed) {
    app::ShowMessage(app::kButtonOk, kMsgReindexAborted, {backup});
    return false;
  }
  return DeleteDatabaseFiles(backup);
}

}  // namespace storage
