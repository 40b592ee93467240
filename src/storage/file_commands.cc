#include "storage/file_commands.h"

#include <string>

#include "app/messages.h"
#include "app/settings.h"
#include "app/show_message.h"
#include "platform/paths.h"
#include "storage/database_open.h"
#include "storage/database_seams.h"
#include "storage/file_names.h"
#include "storage/file_set.h"

namespace storage {
namespace {

constexpr std::size_t kCommandPasswordLength = 10;

bool AskYesNo(unsigned message, std::string_view path) {
  const std::uint32_t style = app::kButtonYes | app::kButtonNo | app::kDefaultSecond;
  return app::ShowMessage(style, message, {path}) == app::kButtonYes;
}

// File names on Linux differ by case, so the recent list compares them byte for byte; the
// entries below a removed one move up.
void ForgetRecentFile(std::string_view path) {
  auto& recent = app::Settings().RecentFiles;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < recent.size(); ++i) {
    if (recent[i] == path) continue;
    if (kept != i) recent[kept] = std::move(recent[i]);
    ++kept;
  }
  for (; kept < recent.size(); ++kept) recent[kept].clear();
}

// Stores the new password and flags around a save and reload of the current record, which
// carries the header's state into what the user sees.
void StorePassword(Database* db, std::string_view password, std::uint8_t flags) {
  (void)SaveCurrentRecord(db);
  db->Header.Password = ScramblePassword(password);
  db->Header.Flags = flags;
  (void)LoadCurrentRecord(db);
}

}  // namespace

bool FileNew(Database* db, std::string_view path, OpenMode mode) {
  const std::string tex = DatabaseFilePath(path, app::kExtTex);
  if (ActivateOpenDatabase(tex)) return true;
  if (platform::FileExists(tex)) {
    if (!AskYesNo(401, tex)) return false;
    // What is left of the old set must not be opened in place of the new database.
    if (!DeleteDatabaseFiles(tex)) return false;
  }
  if (platform::FileExists(tex)) return OpenDatabase(db, tex, mode);
  return CreateDatabase(db, tex, mode);
}

bool FileSaveCopyAs(Database* db, std::string_view target) {
  if (IsClosed(*db)) return false;
  const std::string tex = DatabaseFilePath(target, app::kExtTex);
  if (ActivateOpenDatabase(tex)) return true;
  if (platform::FileExists(tex) && !AskYesNo(401, tex)) return false;
  const std::string path = db->Path;
  const OpenMode mode = db->Mode;
  // A set whose close failed is not whole on disk: copying it would make a damaged copy.
  const bool closed = CloseDatabase(db);
  const bool copied = closed && CopyDatabaseFiles(path, tex);
  if (closed && !copied) app::ShowMessage(app::kButtonOk, 357, {tex});
  const bool reopened = OpenDatabase(db, path, mode);
  return copied && reopened;
}

bool FileDelete(std::string_view path) {
  const std::string tex = DatabaseFilePath(path, app::kExtTex);
  if (ActivateOpenDatabase(tex)) return false;
  if (platform::FileExists(tex) && !AskYesNo(435, tex)) return false;
  const bool deleted = DeleteDatabaseFiles(tex);
  ForgetRecentFile(tex);
  return deleted;
}

bool FilePassword(Database* db, std::string_view old_password, std::string_view new_password,
                  std::uint32_t options) {
  if (IsClosed(*db) || !PasswordMatches(db->Header.Password, old_password)) return false;
  StorePassword(db, new_password.substr(0, kCommandPasswordLength),
                static_cast<std::uint8_t>(options));
  return true;
}

bool PasswordChangeAcceptable(const Database& db, const PasswordChange& change) {
  return !IsClosed(db) && PasswordMatches(db.Header.Password, change.OldPassword) &&
         change.NewPassword == change.VerifyPassword;
}

bool ChangePassword(Database* db, const PasswordChange& change) {
  if (!PasswordChangeAcceptable(*db, change)) return false;
  std::uint8_t flags = 0;
  if (change.VerifyWhenOpening) flags |= kVerifyPassword;
  if (change.AllowChanges) flags |= kAllowChanges;
  if (!change.NewPassword.empty() && change.NewPassword.front() == '_') flags |= kVerifyPassword;
  StorePassword(db, change.NewPassword.substr(0, kMaxPasswordLength), flags);
  return true;
}

}  // namespace storage
