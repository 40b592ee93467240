/*
 * Wraps POSIX file-system calls by path. Every name goes to the system through ToOsText, and every
 * name read back comes through FromOsText, so callers always work in code-page text. Copying reads
 * the whole source and writes it through a temporary file. The config and state directories come
 * from XDG variables, falling back to directories under HOME.
 */
#include "platform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/system.h"

namespace platform {
namespace {

std::string Str(std::string_view s) { return std::string(s); }
// Every name handed to the system goes through this.
std::string Os(std::string_view s) { return ToOsText(s); }

// Examples: "a/b" gives "a", "b" gives ".", and "/b" gives "/".
std::string Parent(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string HomeDirectory() {
  if (auto home = GetEnvironment("HOME"); home && !home->empty()) return *home;
  return "/tmp";
}

// The variable is used only when it is absolute. With it unset and HOME=/home/u, the config
// directory is /home/u/.config followed by the program's own subdirectory.
std::string XdgDirectory(const char* variable, std::string_view fallback) {
  auto value = GetEnvironment(variable);
  std::string base = value && !value->empty() && (*value)[0] == '/'
                         ? *value
                         : JoinPath(HomeDirectory(), fallback);
  return JoinPath(base, "orvalion");
}

}  // namespace

// stat follows symbolic links, so a link to a regular file counts as a file.
bool FileExists(std::string_view path) {
  struct stat st = {};
  return ::stat(Os(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(std::string_view path) {
  struct stat st = {};
  return ::stat(Os(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathSize(std::string_view path, std::uint64_t* size) {
  struct stat st = {};
  if (::stat(Os(path).c_str(), &st) != 0) return false;
  *size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

// The modification time is folded into nanoseconds: 2 s and 5 ns give 2000000005.
bool FileIdentity(std::string_view path, std::array<std::uint64_t, 4>* identity) {
  struct stat st = {};
  if (::stat(Os(path).c_str(), &st) != 0) return false;
  *identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
               static_cast<std::uint64_t>(st.st_size),
               static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u +
                   static_cast<std::uint64_t>(st.st_mtim.tv_nsec)};
  return true;
}

bool CopyFile(std::string_view from, std::string_view to) {
  std::string bytes;
  if (!ReadWholeFile(from, &bytes)) return false;
  return WriteWholeFile(to, bytes);
}

// rename replaces the target in one step, but it cannot cross file systems.
bool ReplaceFile(std::string_view from, std::string_view to) {
  return ::rename(Os(from).c_str(), Os(to).c_str()) == 0;
}

bool MoveFile(std::string_view from, std::string_view to) {
  const std::string target = Os(to);
  // Windows refuses to move onto an existing file; link-then-unlink keeps that atomic here.
  if (::link(Os(from).c_str(), target.c_str()) != 0) return false;
  // If the source cannot be unlinked, the new link is removed, so the file stays under its old
  // name alone.
  if (::unlink(Os(from).c_str()) != 0) {
    ::unlink(target.c_str());
    return false;
  }
  return true;
}

bool DeleteFile(std::string_view path) { return ::unlink(Os(path).c_str()) == 0; }

// A file that cannot be stat'ed reports false, meaning not read-only.
bool IsReadOnlyFile(std::string_view path) {
  struct stat st = {};
  if (::stat(Os(path).c_str(), &st) != 0) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool SetReadOnlyFile(std::string_view path, bool read_only) {
  struct stat st = {};
  const std::string name = Os(path);
  if (::stat(name.c_str(), &st) != 0) return false;
  // Keeps every permission bit. Setting read-only clears write for all; clearing it adds back only
  // the owner's write bit.
  mode_t mode = st.st_mode & 07777;
  if (read_only) {
    mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
  } else {
    mode |= S_IWUSR;
  }
  return ::chmod(name.c_str(), mode) == 0;
}

// Recursion climbs to the first existing ancestor: "a/b/c" makes "a", then "a/b", then "a/b/c".
// The parent != path test stops the climb at "/".
bool MakeDirectories(std::string_view path) {
  if (path.empty()) return false;
  if (DirectoryExists(path)) return true;
  const std::string parent = Parent(path);
  if (parent != path && !DirectoryExists(parent) && !MakeDirectories(parent)) return false;
  // EEXIST is accepted when the directory turned up between the check and mkdir.
  return ::mkdir(Os(path).c_str(), 0777) == 0 || (errno == EEXIST && DirectoryExists(path));
}

bool TemporaryFileName(std::string_view directory, std::string_view prefix, std::string* path) {
  const std::string dir = directory.empty() ? TemporaryDirectory() : Str(directory);
  std::string pattern = Os(JoinPath(dir, Str(prefix) + "XXXXXX"));
  // mkstemp fills in the six X's in place. The file is closed but kept, so the name stays taken
  // until the caller removes it.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return false;
  ::close(fd);
  *path = FromOsText(pattern);
  return true;
}

std::vector<std::string> ListMatchingFiles(std::string_view pattern) {
  std::vector<std::string> out;
  const std::size_t slash = pattern.rfind('/');
  const std::string dir = slash == std::string_view::npos ? "." : Parent(pattern);
  // Only the last component is a mask. With no slash the directory is ".", and the results are
  // bare names.
  const std::string mask = Str(slash == std::string_view::npos ? pattern : pattern.substr(slash + 1));
  const std::string os_mask = Os(mask);
  DIR* d = ::opendir(Os(dir).c_str());
  if (d == nullptr) return out;
  while (const dirent* entry = ::readdir(d)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // FNM_PERIOD makes a leading dot match only an explicit dot, so "*" skips hidden names. The
    // match is made on the system's bytes.
    if (::fnmatch(os_mask.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) != 0) continue;
    const std::string own = FromOsText(name);
    const std::string full = slash == std::string_view::npos ? own : JoinPath(dir, own);
    // Directories and other non-regular entries are dropped here.
    if (FileExists(full)) out.push_back(full);
  }
  ::closedir(d);
  // Sorting is by bytes of the converted names.
  std::sort(out.begin(), out.end());
  return out;
}

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  // If getcwd fails, for example on a path longer than PATH_MAX, "." is returned.
  if (::getcwd(buffer, sizeof buffer) == nullptr) return ".";
  return FromOsText(buffer);
}

bool ChangeDirectory(std::string_view path) { return ::chdir(Os(path).c_str()) == 0; }

std::string AbsolutePath(std::string_view path) {
  // A relative path is joined to the current directory as it stands; "." and ".." are not
  // resolved.
  if (!path.empty() && path[0] == '/') return Str(path);
  return JoinPath(CurrentDirectory(), path);
}

std::string ProgramDirectory() {
  char buffer[PATH_MAX];
  // readlink writes no terminating zero, so its length n bounds the name. On failure the current
  // directory is used.
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return CurrentDirectory();
  return Parent(FromOsText(std::string_view(buffer, static_cast<std::size_t>(n))));
}

std::string ConfigDirectory() { return XdgDirectory("XDG_CONFIG_HOME", ".config"); }

std::string StateDirectory() { return XdgDirectory("XDG_STATE_HOME", ".local/state"); }

std::string TemporaryDirectory() {
  if (auto tmp = GetEnvironment("TMPDIR"); tmp && !tmp->empty()) return *tmp;
  return "/tmp";
}

std::string JoinPath(std::string_view directory, std::string_view name) {
  // Examples: "/a" with "b" and "/a/" with "b" both give "/a/b"; an empty directory gives the name
  // alone.
  if (directory.empty()) return Str(name);
  std::string out = Str(directory);
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

}  // namespace platform
