// The record buffer: the one block of memory that every read and write of a stored record goes
// through, shared by all databases. It only grows.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace storage {

// Requests of this many bytes or more are refused (diagnostic code 64).
inline constexpr std::uint64_t kMaxRecordBuffer = std::uint64_t{1} << 24;
// Room kept per entry when a record is read, for the fields built from it.
inline constexpr std::uint32_t kReadSlackPerEntry = 39;

struct RecordBuffer {
  std::unique_ptr<std::uint8_t[]> Data;
  std::size_t Capacity = 0;
  std::size_t Length = 0;  // bytes of the record it holds
};

[[nodiscard]] RecordBuffer& SharedRecordBuffer();

// Makes the buffer hold at least `size` bytes, keeping its contents. Fails (buffer unchanged)
// for 2^24 bytes or more (diagnostic code 64) or when memory runs out (message 304).
[[nodiscard]] bool ReserveRecordBuffer(RecordBuffer* buffer, std::uint64_t size);

[[nodiscard]] inline std::span<std::uint8_t> RecordBytes(RecordBuffer& buffer) {
  return {buffer.Data.get(), buffer.Length};
}

}  // namespace storage
