#include "platform/file_view.h"

#include <sys/mman.h>
#include <sys/stat.h>

namespace platform {

FileView::~FileView() {
  if (data_ != nullptr) ::munmap(const_cast<std::uint8_t*>(data_), size_);
}

bool FileView::Map(const File& file) {
  if (data_ != nullptr) {
    ::munmap(const_cast<std::uint8_t*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
  }
  struct stat st = {};
  if (!IsOpen(file) || ::fstat(file.Fd, &st) != 0 || st.st_size <= 0) return false;
  const auto size = static_cast<std::size_t>(st.st_size);
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, file.Fd, 0);
  if (mapped == MAP_FAILED) return false;
  data_ = static_cast<const std::uint8_t*>(mapped);
  size_ = size;
  return true;
}

}  // namespace platform
