/*
 * Takes, releases and tests one-byte exclusive locks through open-file-description locks, so each
 * lock belongs to one File's descriptor rather than to the process.
 */
#include "platform/lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

// Retries only when a signal interrupts the call; any other failure returns false with errno left
// set.
bool Apply(int fd, int command, short type, std::uint64_t offset) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = 1;
  for (;;) {
    if (fcntl(fd, command, &lock) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

bool LockByte(const File& file, std::uint64_t offset) {
  return Apply(file.Fd, F_OFD_SETLK, F_WRLCK, offset);
}

bool UnlockByte(const File& file, std::uint64_t offset) {
  return Apply(file.Fd, F_OFD_SETLK, F_UNLCK, offset);
}

bool IsByteLocked(const File& file, std::uint64_t offset) {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = 1;
  // A failed query counts as locked, so a caller errs toward treating the byte as taken.
  if (fcntl(file.Fd, F_OFD_GETLK, &lock) != 0) return true;
  return lock.l_type != F_UNLCK;
}

}  // namespace platform
