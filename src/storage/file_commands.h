// The behaviour of the file commands on a database, given their path argument (the shell asks
// for it in a file dialog when the command has none). A path whose database window is already
// open brings that window to the front instead of acting.
#pragma once

#include <cstdint>
#include <string_view>

#include "storage/database.h"

namespace storage {

// FileNew: message 401 (Yes, No; No the default) when the tex file exists, Yes deleting the old
// set; then the database is created on the path. False, with nothing opened, when the old set
// could not all be deleted.
[[nodiscard]] bool FileNew(Database* db, std::string_view path, OpenMode mode = OpenMode::kNormal);
// FileSaveCopyAs: message 401 when the target exists; closes the database, copies its set to the
// target, and opens it again from its own path in its former mode. True when both succeeded;
// when the close failed nothing is copied, and a failed copy shows message 357 with the target.
[[nodiscard]] bool FileSaveCopyAs(Database* db, std::string_view target);
// FileDelete: message 435 (Yes, No; No the default) when the tex file exists; deletes the set
// (without asking when there is no tex file) and drops the path from the recent files.
[[nodiscard]] bool FileDelete(std::string_view path);

// FilePassword with its three arguments: when `old_password` matches the stored one (without
// regard to case), stores the first 10 characters of `new_password` and sets the header's Flags
// to `options`. Otherwise nothing changes and the result is false.
[[nodiscard]] bool FilePassword(Database* db, std::string_view old_password,
                                std::string_view new_password, std::uint32_t options);

// What the "Change Password" dialog holds when OK is pressed.
struct PasswordChange {
  std::string_view OldPassword;
  std::string_view NewPassword;
  std::string_view VerifyPassword;
  bool VerifyWhenOpening = false;  // Flags 0x01
  bool AllowChanges = false;       // Flags 0x02
};
// OK of the dialog is enabled only while this holds.
[[nodiscard]] bool PasswordChangeAcceptable(const Database& db, const PasswordChange& change);
// Applies the dialog: a new password beginning with '_' also verifies when opening; an empty
// one removes the password. False (nothing changed) when the dialog would not accept it.
[[nodiscard]] bool ChangePassword(Database* db, const PasswordChange& change);

}  // namespace storage
