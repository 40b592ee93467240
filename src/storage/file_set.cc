#include "storage/file_set.h"

#include <iterator>

#include "app/activity_log.h"
#include "app/messages.h"
#include "app/show_message.h"
#include "platform/paths.h"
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
  return true;
}

bool DeleteDatabaseFiles(std::string_view path) {
  bool ok = true;
  for (unsigned ext : {app::kExtDir, app::kExtOcc, app::kExtRot, app::kExtTrm, app::kExtHit,
                       app::kExtNet, app::kExtTex}) {
    const std::string file = DatabaseFilePath(path, ext);
    if (!platform::FileExists(file)) continue;
    if (platform::IsReadOnlyFile(file)) {
      const std::uint32_t style = app::kButtonYes | app::kButtonNo;
      if (app::ShowMessage(style, 469, {file}) != app::kButtonYes) {
        ok = false;
        continue;
      }
      if (!platform::SetReadOnlyFile(file, false)) {
        ok = false;
        continue;
      }
    }
    if (!platform::DeleteFile(file)) ok = false;
  }
  return ok;
}

}  // namespace storage
