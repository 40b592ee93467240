#include "storage/file_set.h"

#include <iterator>
#include <string>
#include <vector>

#include "app/activity_log.h"
#include "app/messages.h"
#include "app/show_message.h"
#include "platform/paths.h"
#include "search/vocabulary.h"
#include "storage/file_names.h"

namespace storage {
namespace {

constexpr unsigned kDiagRenameFailed = 121;
constexpr unsigned kIndexAndTable[] = {app::kExtDir, app::kExtOcc, app::kExtRot, app::kExtTrm};

bool CopyOne(std::string_view from, std::string_view to, unsigned ext) {
  return platform::CopyFile(DatabaseFilePath(from, ext), DatabaseFilePath(to, ext));
}

bool MoveOne(std::string_view from, std::string_view to, unsigned ext) {
  return platform::MoveFile(DatabaseFilePath(from, ext), DatabaseFilePath(to, ext));
}

// The vocabulary kept beside the index is made again when missing: a database that goes or
// takes another name leaves none behind.
void DropVocabulary(std::string_view path) {
  (void)platform::DeleteFile(search::VocabularyPathFor(DatabaseFilePath(path, app::kExtTrm)));
}

}  // namespace

bool CopyDatabaseFiles(std::string_view from, std::string_view to) {
  for (unsigned ext : kIndexAndTable) {
    if (!CopyOne(from, to, ext)) return false;
  }
  for (unsigned ext : {app::kExtHit, app::kExtBar, app::kExtDef}) (void)CopyOne(from, to, ext);
  return CopyOne(from, to, app::kExtTex);
}

bool RenameDatabaseFiles(std::string_view from, std::string_view to) {
  for (std::size_t i = 0; i < std::size(kIndexAndTable); ++i) {
    if (!MoveOne(from, to, kIndexAndTable[i])) {
      app::LogDiagnostic(kDiagRenameFailed);
      // Files already moved go back, so that neither name is left with half a database.
      while (i > 0) (void)MoveOne(to, from, kIndexAndTable[--i]);
      return false;
    }
  }
  for (unsigned ext : {app::kExtHit, app::kExtNet}) (void)MoveOne(from, to, ext);
  if (!MoveOne(from, to, app::kExtTex)) {
    app::LogDiagnostic(kDiagRenameFailed);
    return false;
  }
  DropVocabulary(from);
  return true;
}

bool DeleteDatabaseFiles(std::string_view path) {
  // Every question is asked before any file goes, the record file's first: a No keeps the whole
  // set, never a record file without its index and offset table.
  std::vector<std::string> files;
  std::vector<std::string> read_only;
  for (unsigned ext : {app::kExtTex, app::kExtDir, app::kExtOcc, app::kExtRot, app::kExtTrm,
                       app::kExtHit, app::kExtNet}) {
    std::string file = DatabaseFilePath(path, ext);
    // A folder under a name of the set counts too: it stands where the file must be made.
    if (!platform::FileExists(file) && !platform::DirectoryExists(file)) continue;
    if (platform::IsReadOnlyFile(file)) {
      const std::uint32_t style = app::kButtonYes | app::kButtonNo;
      if (app::ShowMessage(style, 469, {file}) != app::kButtonYes) return false;
      read_only.push_back(file);
    }
    files.push_back(std::move(file));
  }
  for (const std::string& file : read_only) {
    if (!platform::SetReadOnlyFile(file, false)) {
      app::ShowMessage(app::kButtonOk, kMsgCannotDelete, {file});
      return false;
    }
  }
  // The record file (first in the list) goes last, and only when the rest went: the records are
  // what cannot be rebuilt, where a reindex makes a new index for them.
  bool ok = true;
  for (auto it = files.rbegin(); it != files.rend(); ++it) {
    if (it + 1 == files.rend() && !ok && *it == DatabaseFilePath(path, app::kExtTex)) break;
    if (!platform::DeleteFile(*it)) {
      app::ShowMessage(app::kButtonOk, kMsgCannotDelete, {*it});
      ok = false;
    }
  }
  if (ok) DropVocabulary(path);
  return ok;
}

}  // namespace storage
