// File-system operations by path, and the directories the system uses on Linux.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

[[nodiscard]] bool FileExists(std::string_view path);       // a regular file
[[nodiscard]] bool DirectoryExists(std::string_view path);
[[nodiscard]] bool PathSize(std::string_view path, std::uint64_t* size);
// Device, inode, size and modification time (nanoseconds): a file replaced or rewritten since
// shows another identity.
[[nodiscard]] bool FileIdentity(std::string_view path, std::array<std::uint64_t, 4>* identity);

// Copies a file, overwriting an existing target; the target is written through a temporary name.
[[nodiscard]] bool CopyFile(std::string_view from, std::string_view to);
// Renames a file; fails when the target exists.
[[nodiscard]] bool MoveFile(std::string_view from, std::string_view to);
// Renames `from` to `to` in one step, replacing a file `to` that exists (same file system).
[[nodiscard]] bool ReplaceFile(std::string_view from, std::string_view to);
[[nodiscard]] bool DeleteFile(std::string_view path);

// The read-only attribute: a file is read-only when nobody may write it.
[[nodiscard]] bool IsReadOnlyFile(std::string_view path);
[[nodiscard]] bool SetReadOnlyFile(std::string_view path, bool read_only);

// Creates the directory and its parents; true when it exists afterwards.
[[nodiscard]] bool MakeDirectories(std::string_view path);

// A fresh name in `directory` (the temporary directory when empty) beginning with `prefix`;
// the file is created empty so that the name stays taken.
[[nodiscard]] bool TemporaryFileName(std::string_view directory, std::string_view prefix,
                                     std::string* path);

// Paths of the regular files matching `pattern`, whose last component may hold '*' and '?'
// (compared without regard to case, as the system compares names). Sorted by name.
[[nodiscard]] std::vector<std::string> ListMatchingFiles(std::string_view pattern);

[[nodiscard]] std::string CurrentDirectory();
[[nodiscard]] bool ChangeDirectory(std::string_view path);
[[nodiscard]] std::string AbsolutePath(std::string_view path);

// Directory of the running program, without a trailing '/'.
[[nodiscard]] std::string ProgramDirectory();
// Where the settings file lives: $XDG_CONFIG_HOME/orvalion, else ~/.config/orvalion.
[[nodiscard]] std::string ConfigDirectory();
// Where the activity log lives: $XDG_STATE_HOME/orvalion, else ~/.local/state/orvalion.
[[nodiscard]] std::string StateDirectory();
// $TMPDIR, else /tmp.
[[nodiscard]] std::string TemporaryDirectory();

// Joins a directory and a name with one '/'.
[[nodiscard]] std::string JoinPath(std::string_view directory, std::string_view name);

}  // namespace platform
