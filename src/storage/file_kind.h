// What kind of database a file is, from its first 64 bytes. The file dialog refuses every kind
// but this system's own.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace storage {

// These values are returned to command files: never renumber them.
enum class FileKind : int {
  kNotDatabase = 0,
  kDosGeneration = 1,
  kThisSystem = 2,
  kMacintoshGeneration = 3,
};

// Classifies the first bytes of a file; fewer than 64 bytes are not a database. Unlike
// ReadHeader, the magic "qWin" must match in letter case.
[[nodiscard]] FileKind ClassifyBytes(std::span<const std::uint8_t> bytes);
// Classifies a file; message 300 when it cannot be opened (then kNotDatabase).
[[nodiscard]] FileKind ClassifyFile(std::string_view path);

}  // namespace storage
