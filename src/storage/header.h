// The TEX header: the first 64 bytes of a database's tex file. Offsets and sizes are those of
// files on disk and must never change. Numbers are little-endian, except in a file of the
// Macintosh generation (magic "QRTX"), whose numbers are big-endian.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "storage/password.h"

namespace storage {

inline constexpr std::size_t kHeaderSize = 64;
inline constexpr std::size_t kHeaderChecksumSpan = 58;         // bytes 0 to 57 enter the checksum
inline constexpr std::uint64_t kNoOffset = ~std::uint64_t{0};  // FirstRecordOffset: bad magic

// Bits of `Flags`, stored in the header.
inline constexpr std::uint8_t kVerifyPassword = 0x01;
inline constexpr std::uint8_t kAllowChanges = 0x02;

inline constexpr std::uint8_t kDefaultFieldBarWidth = 85;

struct TexHeader {
  std::array<std::uint8_t, 6> AppName{};     // "qWin\0\0", or "QRTX" and two more bytes
  std::uint16_t CodePage = 0;                // CodePage setting at creation; shown only
  std::array<std::uint8_t, 6> TexVersion{};  // "Jan95": month, two-digit year, zero
  std::uint8_t FieldBarWidth = 0;            // pixels of the field-name column
  std::uint8_t Flags = 0;                    // kVerifyPassword, kAllowChanges
  std::uint16_t NormalClose = 0;             // written back unchanged
  std::array<std::uint8_t, 8> ExtraChars{};  // word characters of formats before 9501
  std::uint32_t Random = 0;                  // seed of the record-name generator
  std::int32_t RecnoBase = 0;                // added to record numbers shown in "RecNo" fields
  StoredPassword Password{};                 // scrambled, zero-terminated
  std::uint32_t StopCrc = 0;                 // 9304+: bytes of stopword text after the header
  std::int16_t ChildX = 0;                   // placement of the database window
  std::int16_t ChildY = 0;
  std::int16_t ChildWidth = 0;
  std::int16_t ChildHeight = 0;
  std::uint16_t ChildState = 0;  // 1 normal, 2 minimised, 3 maximised
  std::uint32_t AltStopCrc = 0;  // 9406+: header checksum; before 9304: stopwords'
};

using HeaderBytes = std::array<std::uint8_t, kHeaderSize>;

[[nodiscard]] bool IsMacintoshHeader(const TexHeader& header);
// "qWin" in any letter case followed by a zero byte, or "QRTX".
[[nodiscard]] bool HasHeaderMagic(const TexHeader& header);
// The stamp up to its zero byte, and its version number.
[[nodiscard]] std::string VersionStamp(const TexHeader& header);
[[nodiscard]] std::uint32_t HeaderVersion(const TexHeader& header);

// Byte images. Decoding takes the byte order from the magic; encoding writes the fields as they
// stand (no checksum is computed), so that decode followed by encode gives the bytes back.
[[nodiscard]] TexHeader DecodeHeader(std::span<const std::uint8_t, kHeaderSize> bytes);
[[nodiscard]] HeaderBytes EncodeHeader(const TexHeader& header);
// BlockChecksum of bytes 0 to 57 of the header's image.
[[nodiscard]] std::uint32_t HeaderChecksum(const TexHeader& header);

// The header of a new database: magic, format stamp of message 510, field bar width 85, the
// code page, and the name seed.
[[nodiscard]] TexHeader NewHeader(std::uint16_t code_page, std::uint32_t random);

// Reads the 64 bytes at offset 0 and checks the magic and, from version 9406, the checksum.
// Failure (diagnostic code 83) leaves *header unchanged.
[[nodiscard]] bool ReadHeader(const platform::File& file, TexHeader* header);
// Writes the 64 bytes at offset 0, storing the checksum into *header first from version 9406.
// A short write is diagnostic code 62.
[[nodiscard]] bool WriteHeader(const platform::File& file, TexHeader* header);

// Whether the 64 bytes at offset 0 are already what WriteHeader would write for `header`.
[[nodiscard]] bool HeaderStandsInFile(const platform::File& file, const TexHeader& header);

// Where records begin: 64 plus the stopword text from version 9304, else 64; kNoOffset when the
// magic is wrong.
[[nodiscard]] std::uint64_t FirstRecordOffset(const TexHeader& header);

struct WindowPlacementData {
  std::int16_t X = 0;
  std::int16_t Y = 0;
  std::int16_t Width = 0;
  std::int16_t Height = 0;
  std::uint16_t State = 1;
};

// The window placement in the header of a closed database, read without keeping the file open.
[[nodiscard]] bool ReadWindowPlacement(std::string_view path, WindowPlacementData* placement);

}  // namespace storage
