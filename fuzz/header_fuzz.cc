// Fuzzes the TEX header: classification, decoding and the properties that must hold for any 64
// bytes (decode then encode gives the bytes back; version numbers and offsets never fault).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "storage/file_kind.h"
#include "storage/header.h"
#include "storage/password.h"
#include "storage/version.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  (void)storage::ClassifyBytes(bytes);
  (void)storage::VersionNumber(
      std::string_view(reinterpret_cast<const char*>(data), size < 16 ? size : 16));
  if (size < storage::kHeaderSize) return 0;
  storage::HeaderBytes image{};
  std::memcpy(image.data(), data, image.size());
  const storage::TexHeader header = storage::DecodeHeader(image);
  if (storage::EncodeHeader(header) != image) __builtin_trap();
  (void)storage::HeaderVersion(header);
  (void)storage::FirstRecordOffset(header);
  (void)storage::HeaderChecksum(header);
  const std::string plain = storage::UnscramblePassword(header.Password);
  if (plain.size() > storage::kMaxPasswordLength) __builtin_trap();
  return 0;
}
