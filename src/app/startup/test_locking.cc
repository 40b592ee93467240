/*
 * Runs the start-up check that one-byte locks work where temporary files go; any failed step among
 * naming, creating, writing, locking, unlocking, closing and deleting shows message 446 and
 * returns false.
 */
#include "app/startup/test_locking.h"

#include <string>

#include "app/show_message.h"
#include "platform/file.h"
#include "platform/lock.h"
#include "platform/paths.h"

namespace startup {
namespace {

constexpr unsigned kMsgNoNetwork = 446;

bool LockRoundTrip(const std::string& path) {
  platform::File file;
  if (!platform::CreateFile(path, platform::Share::kAll, &file)) return false;
  bool ok = platform::WriteAt(file, 0, std::string_view("Orvalion"));
  if (ok) ok = platform::LockByte(file, 1);
  if (ok) ok = platform::UnlockByte(file, 1);
  // Close runs even after a failed step, so the handle is released before the caller deletes the
  // file.
  return platform::Close(&file) && ok;
}

}  // namespace

bool TestLocking(std::string_view directory) {
  std::string path;
  bool ok = platform::TemporaryFileName(directory, "qWin", &path);
  if (ok) {
    ok = LockRoundTrip(path);
    ok = platform::DeleteFile(path) && ok;
  }
  if (!ok) app::ShowMessage(app::kButtonOk, kMsgNoNetwork, {});
  return ok;
}

}  // namespace startup
