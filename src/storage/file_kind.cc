/*
 * Names a file's database kind from magic bytes at fixed places in its first header-sized bytes.
 */
#include "storage/file_kind.h"

#include <array>
#include <cstring>

#include "app/show_message.h"
#include "platform/file.h"
#include "storage/header.h"

namespace storage {

FileKind ClassifyBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderSize) return FileKind::kNotDatabase;
  const std::uint8_t* p = bytes.data();
  // The DOS test comes first and looks only at bytes 0, 12 and 13. The "qWin" test compares 5
  // bytes, so its NUL must follow. Example: "qWinX" is not this system's file.
  if (p[0] == 'i' && p[12] == 'f' && p[13] == 16) return FileKind::kDosGeneration;
  if (std::memcmp(p, "qWin", 5) == 0) return FileKind::kThisSystem;  // with its zero byte
  if (std::memcmp(p, "QRTX", 4) == 0) return FileKind::kMacintoshGeneration;
  return FileKind::kNotDatabase;
}

FileKind ClassifyFile(std::string_view path) {
  platform::File file;
  if (!platform::OpenFile(path, platform::Access::kRead, platform::Share::kAll, &file)) {
    app::ShowMessage(app::kButtonOk, 300, {path});
    return FileKind::kNotDatabase;
  }
  std::array<std::uint8_t, kHeaderSize> bytes{};
  std::size_t got = 0;
  // A failed read returns without a message. A short read passes `got` below 64, which
  // ClassifyBytes turns into kNotDatabase.
  if (!platform::ReadAt(file, 0, bytes, &got)) return FileKind::kNotDatabase;
  return ClassifyBytes(std::span<const std::uint8_t>(bytes.data(), got));
}

}  // namespace storage
