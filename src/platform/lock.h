// One-byte locks on an open file: exclusive, non-blocking, held by the open file and released
// when it closes. Two opens of the same file in one process hold their locks independently, as
// two programs would.
#pragma once

#include <cstdint>

#include "platform/file.h"

namespace platform {

// Takes the lock on byte `offset`; false at once when another open holds it.
[[nodiscard]] bool LockByte(const File& file, std::uint64_t offset);
// Releases a lock taken by LockByte on this open; false on an error of the system.
bool UnlockByte(const File& file, std::uint64_t offset);
// True when another open holds the lock on byte `offset` (this open's own locks do not count).
[[nodiscard]] bool IsByteLocked(const File& file, std::uint64_t offset);

}  // namespace platform
