// A read-only view of the whole of an open file mapped into memory, for reading many places of a
// large file without a copy of each. Only for files that no other program may shorten while the
// view is held: a page past a shortened end cannot be read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/file.h"

namespace platform {

class FileView {
 public:
  FileView() = default;
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;
  ~FileView();

  // Maps the file as it is now; false (and an empty view) for an empty file or when the system
  // refuses.
  [[nodiscard]] bool Map(const File& file);
  [[nodiscard]] std::span<const std::uint8_t> Bytes() const { return {data_, size_}; }

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace platform
