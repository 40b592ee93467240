#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/codepage.h"
#include "platform/paths.h"

namespace platform {
namespace {

// Sharing is kept as read locks on four bytes at the top of the offset range, far above any real
// data and above the one-byte locks of shared mode. An open holds a read lock on the byte of each
// access it has and of each access it denies others; a new open is refused when another open
// holds a byte that conflicts with it. A guard byte makes the test and the taking one step.
constexpr off_t kShareBase = 0x7FFFFFFF00000000LL;
constexpr off_t kGuard = kShareBase;
constexpr off_t kHasRead = kShareBase + 1;
constexpr off_t kHasWrite = kShareBase + 2;
constexpr off_t kDeniesRead = kShareBase + 3;
constexpr off_t kDeniesWrite = kShareBase + 4;

bool SetLock(int fd, short type, off_t offset, bool wait) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = offset;
  lock.l_len = 1;
  for (;;) {
    if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// True when another open holds a lock on the byte that conflicts with a write lock.
bool HeldByOthers(int fd, off_t offset) {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = offset;
  lock.l_len = 1;
  if (fcntl(fd, F_OFD_GETLK, &lock) != 0) return true;
  return lock.l_type != F_UNLCK;
}

bool TakeSharing(int fd, Access access, Share share) {
  const bool writes = access == Access::kReadWrite;
  // A write lock needs a descriptor open for writing, so a read-only open tests without the
  // guard; the race left is between two opens in the same instant, one of them only reading.
  if (writes && !SetLock(fd, F_WRLCK, kGuard, true)) return false;
  const bool denies_read = share == Share::kExclusive;
  const bool denies_write = share != Share::kAll;
  bool ok = !HeldByOthers(fd, kDeniesRead) && !(writes && HeldByOthers(fd, kDeniesWrite)) &&
            !(denies_read && HeldByOthers(fd, kHasRead)) &&
            !(denies_write && HeldByOthers(fd, kHasWrite));
  if (ok) {
    ok = SetLock(fd, F_RDLCK, kHasRead, false) &&
         (!writes || SetLock(fd, F_RDLCK, kHasWrite, false)) &&
         (!denies_read || SetLock(fd, F_RDLCK, kDeniesRead, false)) &&
         (!denies_write || SetLock(fd, F_RDLCK, kDeniesWrite, false));
  }
  if (writes) SetLock(fd, F_UNLCK, kGuard, false);
  return ok;
}

bool OpenWith(std::string_view path, int flags, Access access, Share share, File* file) {
  const std::string name(path);
  const int fd = ::open(ToOsText(name).c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st = {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !TakeSharing(fd, access, share)) {
    ::close(fd);
    return false;
  }
  File opened;
  opened.Fd = fd;
  opened.Path = name;
  *file = std::move(opened);
  return true;
}

}  // namespace

File::~File() {
  if (Fd >= 0) ::close(Fd);
}

bool OpenFile(std::string_view path, Access access, Share share, File* file) {
  const int flags = access == Access::kRead ? O_RDONLY : O_RDWR;
  return OpenWith(path, flags, access, share, file);
}

bool CreateFile(std::string_view path, Share share, File* file) {
  // Take the sharing locks before cutting the file, so that a file another open holds is never
  // emptied under it.
  File opened;
  if (!OpenWith(path, O_RDWR | O_CREAT, Access::kReadWrite, share, &opened)) return false;
  if (ftruncate(opened.Fd, 0) != 0) return false;
  *file = std::move(opened);
  return true;
}

bool ReadAt(const File& file, std::uint64_t offset, std::span<std::uint8_t> out, std::size_t* got) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::pread(file.Fd, out.data() + done, out.size() - done,
                              static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  *got = done;
  return true;
}

bool ReadExactAt(const File& file, std::uint64_t offset, std::span<std::uint8_t> out) {
  std::size_t got = 0;
  return ReadAt(file, offset, out, &got) && got == out.size();
}

namespace {

void PassGate(const File& file) {
  WriteGate* gate = file.Gate;
  if (gate == nullptr || gate->Passed) return;
  gate->Passed = true;  // first, so that what the gate itself writes passes straight through
  if (gate->BeforeFirstWrite != nullptr) gate->BeforeFirstWrite(gate->Context);
}

}  // namespace

bool WriteAt(const File& file, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  PassGate(file);
  file.Unflushed = true;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(file.Fd, bytes.data() + done, bytes.size() - done,
                               static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteAt(const File& file, std::uint64_t offset, std::string_view bytes) {
  return WriteAt(file, offset,
                 std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                               bytes.size()));
}

bool FileSize(const File& file, std::uint64_t* size) {
  struct stat st = {};
  if (fstat(file.Fd, &st) != 0) return false;
  *size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool SetFileSize(const File& file, std::uint64_t size) {
  PassGate(file);
  file.Unflushed = true;
  return ftruncate(file.Fd, static_cast<off_t>(size)) == 0;
}

bool Flush(const File& file) {
  if (fdatasync(file.Fd) != 0) return false;
  file.Unflushed = false;
  return true;
}

bool FlushIfWritten(const File& file) { return !file.Unflushed || Flush(file); }

bool IsOpenForWritingElsewhere(const File& file) { return HeldByOthers(file.Fd, kHasWrite); }

bool Close(File* file) {
  if (file->Fd < 0) return true;
  const int fd = std::exchange(file->Fd, -1);
  return ::close(fd) == 0;
}

bool ReadWholeFile(std::string_view path, std::string* bytes) {
  File file;
  if (!OpenFile(path, Access::kRead, Share::kAll, &file)) return false;
  std::uint64_t size = 0;
  if (!FileSize(file, &size)) return false;
  std::string data(static_cast<std::size_t>(size), '\0');
  std::size_t got = 0;
  if (!ReadAt(file, 0,
              std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(data.data()), data.size()),
              &got))
    return false;
  data.resize(got);
  *bytes = std::move(data);
  return true;
}

bool WriteWholeFile(std::string_view path, std::string_view bytes) {
  const std::string target = ToOsText(path);
  const std::string temporary = std::string(path) + ".tmp" + std::to_string(::getpid());
  File file;
  if (!CreateFile(temporary, Share::kExclusive, &file)) return false;
  const bool written = WriteAt(file, 0, bytes) && Flush(file);
  const std::string os_temporary = ToOsText(temporary);
  if (!Close(&file) || !written || ::rename(os_temporary.c_str(), target.c_str()) != 0) {
    ::unlink(os_temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace platform
