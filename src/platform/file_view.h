// A read-only view of the whole of an open file mapped into memory, for reading many places of a
// large file without a copy of each. Only for files that no other program may shorten while the
// view is held: a page past a shortened end cannot be read.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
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
  // Whether the view still shows all of `file`: the same file (not another opened in its place)
  // of the same length.
  [[nodiscard]] bool Shows(const File& file) const;

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

// A view of `file` shared by the readers that ask one after another: a search and the overview of
// its hits read the same records, and the second then finds their pages mapped. The last view made
// is kept until a view of another file (or of this one changed in length) is asked for, or
// ReleaseSharedViews is called. Null when the file cannot be mapped.
[[nodiscard]] std::shared_ptr<const FileView> SharedView(const File& file);
// Whether the view kept now shows `file` as it is, so that SharedView would return it without
// mapping anything.
[[nodiscard]] bool HoldsSharedView(const File& file);
// Lets go of the kept view (a database about to be closed or removed).
void ReleaseSharedViews();

}  // namespace platform
