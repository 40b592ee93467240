// Limits and the "none" value shared by the record file and its offset table. The block sizes
// and bounds are those of files on disk and of the original's memory: never change them.
#pragma once

#include <cstdint>

namespace storage {

// A record number or offset that does not exist. Record number 0 and offset 0 are valid
// values, so "none" is all ones.
inline constexpr std::uint32_t kNone = 0xFFFFFFFF;

inline constexpr std::uint32_t kOffsetBlockEntries = 1024;
inline constexpr std::uint32_t kMaxOffsetBlocks = 1000;
inline constexpr std::uint32_t kMaxRecords = kOffsetBlockEntries * kMaxOffsetBlocks;  // 1,024,000
// A direct offset table longer than this accepts no appended entry.
inline constexpr std::uint64_t kMaxDirectTableBytes = 4096000;

inline constexpr std::uint32_t kFreeSpaceEntries = 512;

}  // namespace storage
