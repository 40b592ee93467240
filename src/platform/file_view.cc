/*
 * Keeps one whole-file read-only mapping for the process, guarded by one mutex. FileView maps a
 * file and records its device, inode and size, and Shows compares those with the open file to
 * judge whether the mapping still covers all of it. SharedView hands back the kept view when it
 * still matches, and otherwise maps afresh and keeps the new one. Callers hold shared pointers, so
 * a mapping lasts until its last holder lets go.
 */
#include "platform/file_view.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <mutex>

namespace platform {
namespace {

std::mutex& SharedViewLock() {
  static std::mutex lock;
  return lock;
}

// A function-local static is built on first use, so it exists before any caller reaches it.
std::shared_ptr<const FileView>& KeptView() {
  static std::shared_ptr<const FileView> view;
  return view;
}

}  // namespace

FileView::~FileView() {
  if (data_ != nullptr) ::munmap(const_cast<std::uint8_t*>(data_), size_);
}

bool FileView::Map(const File& file) {
  // Mapping again drops the old pages first, so a second Map replaces the view rather than adding
  // to it.
  if (data_ != nullptr) {
    ::munmap(const_cast<std::uint8_t*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
  }
  struct stat st = {};
  // A size of zero is refused here, because mmap takes no zero length; an empty file therefore
  // yields an empty view and false.
  if (!IsOpen(file) || ::fstat(file.Fd, &st) != 0 || st.st_size <= 0) return false;
  const auto size = static_cast<std::size_t>(st.st_size);
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, file.Fd, 0);
  if (mapped == MAP_FAILED) return false;
  data_ = static_cast<const std::uint8_t*>(mapped);
  size_ = size;
  device_ = st.st_dev;
  inode_ = st.st_ino;
  return true;
}

bool FileView::Shows(const File& file) const {
  struct stat st = {};
  if (data_ == nullptr || !IsOpen(file) || ::fstat(file.Fd, &st) != 0) return false;
  // Size is compared too: a file grown or cut since mapping fails the test, so SharedView maps it
  // anew.
  return st.st_dev == device_ && st.st_ino == inode_ && st.st_size >= 0 &&
         static_cast<std::size_t>(st.st_size) == size_;
}

std::shared_ptr<const FileView> SharedView(const File& file) {
  const std::lock_guard<std::mutex> hold(SharedViewLock());
  std::shared_ptr<const FileView>& kept = KeptView();
  if (kept != nullptr && kept->Shows(file)) return kept;
  // The kept pointer is cleared before mapping, so a failed Map leaves nothing kept; readers still
  // holding the old view keep its pages.
  kept.reset();
  auto view = std::make_shared<FileView>();
  if (!view->Map(file)) return nullptr;
  kept = view;
  return kept;
}

bool HoldsSharedView(const File& file) {
  const std::lock_guard<std::mutex> hold(SharedViewLock());
  const std::shared_ptr<const FileView>& kept = KeptView();
  return kept != nullptr && kept->Shows(file);
}

void ReleaseSharedViews() {
  const std::lock_guard<std::mutex> hold(SharedViewLock());
  KeptView().reset();
}

}  // namespace platform
