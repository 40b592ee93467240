#include "definitions/import_engine.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "app/activity_log.h"
#include "app/show_message.h"
#include "definitions/import_format_record.h"
#include "definitions/text_source.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "search/hit_list.h"
#include "search/index_cache.h"
#include "search/index_files.h"
#include "search/occurrence_pages.h"
#include "storage/database.h"
#include "storage/record_ops.h"
#include "storage/record_seams.h"

namespace definitions {
namespace {

// Term-file blocks kept in memory while an import runs (16 MB at the usual block size), and
// occurrence-file pages (4 MB). Each batch merges in two sweeps over the term file, in key order:
// a cache as large as the term file of a large import saves reading every block again at each
// sweep. The occurrence file is met in offset order, once per batch: its pages gain little from
// being many.
constexpr int kImportCacheSlots = 2048;
constexpr std::size_t kImportOccurrencePages = 1024;
// Two batches live at once, one gathered while the other merges: 5 MB each keeps an import of a
// million records within 64 MB.
constexpr std::size_t kImportBatchBytes = std::size_t{5} << 20;

bool NeedsRecordType(ImportMethod method) {
  return method >= ImportMethod::kDbf && method <= ImportMethod::kSimple;
}

bool IsPattern(std::string_view source) {
  return source.find_first_of("*?") != std::string_view::npos;
}

void RunMethod(ImportSession* session, const ImportRequest& request, std::string_view path) {
  const auto method = static_cast<ImportMethod>(request.Method);
  session->Source = std::string(path);
  switch (method) {
    case ImportMethod::kNatural:
      ImportNatural(session, path);
      break;
    case ImportMethod::kDatabase:
      ImportDatabase(session, path);
      break;
    case ImportMethod::kTagged:
    case ImportMethod::kUntagged:
      ImportByFormat(session, request.FormatFile, path, method == ImportMethod::kTagged);
      break;
    case ImportMethod::kDbf:
      ImportDbf(session, path, request.RecordType);
      break;
    case ImportMethod::kFilesAsRecords:
      ImportFilesAsRecords(session, path, request.RecordType);
      break;
    case ImportMethod::kCommaSeparated:
      ImportSeparated(session, path, request.RecordType, ',');
      break;
    case ImportMethod::kTabSeparated:
      ImportSeparated(session, path, request.RecordType, '\t');
      break;
    case ImportMethod::kSimple:
      ImportSimple(session, path, request.RecordType);
      break;
  }
}

}  // namespace

bool RunImport(storage::Database* db, const ImportRequest& request, long* imported) {
  if (db == nullptr || storage::IsClosed(*db) || !storage::ChangesAllowed(*db)) return false;
  if (request.Method >= kImportMethodCount) return false;
  const auto method = static_cast<ImportMethod>(request.Method);
  if (NeedsRecordType(method) && request.RecordType.empty()) return false;
  // The shown record is saved first: its save takes and releases the index lock on its own.
  if (!storage::SaveRecord(db, true)) return false;
  const bool shared = storage::IsShared(*db);
  if (shared && storage::TakeIndexLock(db) != storage::IndexLockAnswer::kYes) {
    (void)storage::LoadRecord(db);
    return false;
  }
  const std::uint32_t started = platform::TickCount();
  const bool was_batch = (db->Flags & storage::kDbBatch) != 0;
  db->Flags |= storage::kDbBatch;
  // One list for the whole import, so that a pattern of several files leaves all their records.
  if (search::HitList* hits = storage::RecordHitList(db); hits != nullptr) {
    search::ResetHitList(hits);
  }

  std::uint32_t flags = request.Flags;
  if (method == ImportMethod::kNatural || method == ImportMethod::kDatabase) {
    flags |= kImportNoAutoCreate;
  }
  ImportSession session = StartSession(db, flags, request.Ignore, request.Source);
  session.Batch.MaxBytes = kImportBatchBytes;
  platform::ReturnLargeBlocksToSystem();
  // A bulk import touches most term blocks again and again: a large cache for its duration
  // saves most of their reads and writes, as reindexing does.
  const bool cached =
      search::IsIndexOpen(db->Index) && search::SetCacheSlots(&db->Index, kImportCacheSlots) &&
      search::SetPageCount(&db->Index.Occurrences.Pages, db->Index.Occurrences.File,
                           kImportOccurrencePages);

  std::string temporary;
  if (request.Source.empty() && method != ImportMethod::kDbf) {
    if (!platform::TemporaryFileName("", "imp", &temporary)) {
      app::ShowMessage(app::kButtonOk, kMsgCannotCreate, {platform::TemporaryDirectory()});
      session.Failed = true;
    } else if (!platform::WriteWholeFile(temporary, request.ClipboardText)) {
      app::ShowMessage(app::kButtonOk, kMsgCannotWrite, {temporary});
      session.Failed = true;
    } else {
      RunMethod(&session, request, temporary);
    }
    if (!temporary.empty() && !platform::DeleteFile(temporary)) {
      app::LogDiagnostic(kDiagTempNotDeleted);
    }
  } else if (IsPattern(request.Source) && method != ImportMethod::kFilesAsRecords) {
    const std::vector<std::string> paths = platform::ListMatchingFiles(request.Source);
    if (paths.empty()) {
      app::ShowMessage(app::kButtonOk, kMsgCannotOpen, {request.Source});
      session.Failed = true;
    }
    for (const std::string& path : paths) {
      if (session.Ended) break;
      RunMethod(&session, request, path);
    }
  } else {
    RunMethod(&session, request, request.Source);
  }

  (void)MergeImportBatch(&session);
  // Going back to the usual cache writes back every block the import changed.
  if (cached && !search::SetCacheSlots(&db->Index, search::kDefaultCacheSlots)) {
    app::ShowMessage(app::kButtonOk, kMsgCannotWrite, {db->Index.Paths.Term});
    session.Failed = true;
  }
  const std::uint32_t elapsed = platform::TickCount() - started;
  app::LogMessage(app::kLogTimes, kMsgSeconds, {static_cast<unsigned long>(elapsed / 1000)});
  if (!was_batch) db->Flags &= static_cast<std::uint16_t>(~storage::kDbBatch);
  if (shared) storage::ReleaseIndexLock(db);
  if (search::HitList* hits = storage::RecordHitList(db); hits != nullptr) hits->Position = 0;
  (void)storage::LoadRecord(db);
  ShowImportReport(session.Report);
  *imported = session.Count;
  return !session.Failed && !HasLosses(session.Report);
}

}  // namespace definitions
