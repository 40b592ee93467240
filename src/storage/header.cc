/*
 * Converts the 64-byte tex header between raw bytes and TexHeader at fixed offsets. The byte order
 * is chosen by whether the first four bytes are "QRTX". From kVersionHeaderChecksum on, AltStopCrc
 * holds a checksum of the leading kHeaderChecksumSpan bytes. WriteHeader and HeaderStandsInFile
 * recompute that checksum before encoding, and ReadHeader checks it against the bytes as read.
 * FirstRecordOffset and ReadWindowPlacement read positions and window values out of a decoded
 * header.
 */
#include "storage/header.h"

#include <algorithm>
#include <cstring>

#include "app/activity_log.h"
#include "app/messages.h"
#include "storage/byte_order.h"
#include "storage/checksum.h"
#include "storage/file_names.h"
#include "storage/version.h"

namespace storage {
namespace {

// Byte offsets of the fields: part of the file format.
constexpr std::size_t kOffCodePage = 6, kOffTexVersion = 8, kOffFieldBarWidth = 14, kOffFlags = 15,
                      kOffNormalClose = 16, kOffExtraChars = 18, kOffRandom = 26,
                      kOffRecnoBase = 30, kOffPassword = 34, kOffStopCrc = 46, kOffChildX = 50,
                      kOffChildY = 52, kOffChildWidth = 54, kOffChildHeight = 56,
                      kOffChildState = 58, kOffAltStopCrc = 60;

// Every read failure logs 83 and every write failure 62, so the log does not tell the three read
// failures apart.
constexpr unsigned kDiagHeaderRead = 83;
constexpr unsigned kDiagHeaderWrite = 62;

bool IsMacintoshMagic(const std::uint8_t* bytes) { return std::memcmp(bytes, "QRTX", 4) == 0; }

template <std::size_t N>
void CopyOut(const std::uint8_t* from, std::array<std::uint8_t, N>* to) {
  std::copy(from, from + N, to->begin());
}

}  // namespace

bool IsMacintoshHeader(const TexHeader& header) { return IsMacintoshMagic(header.AppName.data()); }

// The Macintosh magic is accepted as it stands. Otherwise the four letters match "qwin" in any
// case and byte 4 must be NUL. Example: "QWIN" then NUL passes.
bool HasHeaderMagic(const TexHeader& header) {
  if (IsMacintoshHeader(header)) return true;
  constexpr char kMagic[] = "qwin";
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t c = header.AppName[static_cast<std::size_t>(i)];
    const auto lower = static_cast<std::uint8_t>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (lower != static_cast<std::uint8_t>(kMagic[i])) return false;
  }
  return header.AppName[4] == 0;
}

// Stops at the first NUL; a stamp with no NUL uses the whole array.
std::string VersionStamp(const TexHeader& header) {
  const auto* begin = reinterpret_cast<const char*>(header.TexVersion.data());
  std::string_view stamp(begin, header.TexVersion.size());
  return std::string(stamp.substr(0, stamp.find('\0')));
}

std::uint32_t HeaderVersion(const TexHeader& header) { return VersionNumber(VersionStamp(header)); }

// Checks no magic or checksum, which is ReadHeader's work. The signed fields are reinterpreted
// from their unsigned stored bits.
TexHeader DecodeHeader(std::span<const std::uint8_t, kHeaderSize> bytes) {
  const std::uint8_t* p = bytes.data();
  const bool be = IsMacintoshMagic(p);
  TexHeader h;
  CopyOut(p, &h.AppName);
  h.CodePage = Load16(p + kOffCodePage, be);
  CopyOut(p + kOffTexVersion, &h.TexVersion);
  h.FieldBarWidth = p[kOffFieldBarWidth];
  h.Flags = p[kOffFlags];
  h.NormalClose = Load16(p + kOffNormalClose, be);
  CopyOut(p + kOffExtraChars, &h.ExtraChars);
  h.Random = Load32(p + kOffRandom, be);
  h.RecnoBase = static_cast<std::int32_t>(Load32(p + kOffRecnoBase, be));
  CopyOut(p + kOffPassword, &h.Password);
  h.StopCrc = Load32(p + kOffStopCrc, be);
  h.ChildX = static_cast<std::int16_t>(Load16(p + kOffChildX, be));
  h.ChildY = static_cast<std::int16_t>(Load16(p + kOffChildY, be));
  h.ChildWidth = static_cast<std::int16_t>(Load16(p + kOffChildWidth, be));
  h.ChildHeight = static_cast<std::int16_t>(Load16(p + kOffChildHeight, be));
  h.ChildState = Load16(p + kOffChildState, be);
  h.AltStopCrc = Load32(p + kOffAltStopCrc, be);
  return h;
}

HeaderBytes EncodeHeader(const TexHeader& h) {
  // Zero-initialised, so bytes that no field covers are written as zero.
  HeaderBytes bytes{};
  std::uint8_t* p = bytes.data();
  const bool be = IsMacintoshHeader(h);
  std::copy(h.AppName.begin(), h.AppName.end(), p);
  Store16(p + kOffCodePage, h.CodePage, be);
  std::copy(h.TexVersion.begin(), h.TexVersion.end(), p + kOffTexVersion);
  p[kOffFieldBarWidth] = h.FieldBarWidth;
  p[kOffFlags] = h.Flags;
  Store16(p + kOffNormalClose, h.NormalClose, be);
  std::copy(h.ExtraChars.begin(), h.ExtraChars.end(), p + kOffExtraChars);
  Store32(p + kOffRandom, h.Random, be);
  Store32(p + kOffRecnoBase, static_cast<std::uint32_t>(h.RecnoBase), be);
  std::copy(h.Password.begin(), h.Password.end(), p + kOffPassword);
  Store32(p + kOffStopCrc, h.StopCrc, be);
  Store16(p + kOffChildX, static_cast<std::uint16_t>(h.ChildX), be);
  Store16(p + kOffChildY, static_cast<std::uint16_t>(h.ChildY), be);
  Store16(p + kOffChildWidth, static_cast<std::uint16_t>(h.ChildWidth), be);
  Store16(p + kOffChildHeight, static_cast<std::uint16_t>(h.ChildHeight), be);
  Store16(p + kOffChildState, h.ChildState, be);
  Store32(p + kOffAltStopCrc, h.AltStopCrc, be);
  return bytes;
}

std::uint32_t HeaderChecksum(const TexHeader& header) {
  const HeaderBytes bytes = EncodeHeader(header);
  return BlockChecksum(0, std::span<const std::uint8_t>(bytes.data(), kHeaderChecksumSpan));
}

TexHeader NewHeader(std::uint16_t code_page, std::uint32_t random) {
  TexHeader h;
  std::memcpy(h.AppName.data(), "qWin", 4);
  const std::string_view stamp = app::MessageText(510);
  // One byte is always left for the terminator, so a longer stamp is cut.
  std::copy_n(stamp.begin(), std::min(stamp.size(), h.TexVersion.size() - 1), h.TexVersion.begin());
  h.FieldBarWidth = kDefaultFieldBarWidth;
  h.CodePage = code_page;
  h.Random = random;
  return h;
}

bool ReadHeader(const platform::File& file, TexHeader* header) {
  HeaderBytes bytes{};
  if (!platform::ReadExactAt(file, 0, bytes)) {
    app::LogDiagnostic(kDiagHeaderRead);
    return false;
  }
  const TexHeader h = DecodeHeader(bytes);
  if (!HasHeaderMagic(h)) {
    app::LogDiagnostic(kDiagHeaderRead);
    return false;
  }
  // The checksum is taken over the bytes as they were read, not re-encoded.
  if (HeaderVersion(h) >= kVersionHeaderChecksum &&
      BlockChecksum(0, std::span<const std::uint8_t>(bytes.data(), kHeaderChecksumSpan)) !=
          h.AltStopCrc) {
    app::LogDiagnostic(kDiagHeaderRead);
    return false;
  }
  *header = h;
  return true;
}

bool WriteHeader(const platform::File& file, TexHeader* header) {
  // Updates the caller's header, so its AltStopCrc matches what is written.
  if (HeaderVersion(*header) >= kVersionHeaderChecksum)
    header->AltStopCrc = HeaderChecksum(*header);
  const HeaderBytes bytes = EncodeHeader(*header);
  if (!platform::WriteAt(file, 0, bytes)) {
    app::LogDiagnostic(kDiagHeaderWrite);
    return false;
  }
  return true;
}

bool HeaderStandsInFile(const platform::File& file, const TexHeader& header) {
  TexHeader written = header;
  if (HeaderVersion(written) >= kVersionHeaderChecksum) {
    written.AltStopCrc = HeaderChecksum(written);
  }
  HeaderBytes stored{};
  // The whole 64 bytes must be equal; a failed read answers false.
  return platform::ReadExactAt(file, 0, stored) && stored == EncodeHeader(written);
}

std::uint64_t FirstRecordOffset(const TexHeader& header) {
  if (!HasHeaderMagic(header)) return kNoOffset;
  // From kVersionStopwordsInFile the StopCrc field is used as the byte count between the header
  // and the first record. Example: StopCrc 200 gives offset 264.
  if (HeaderVersion(header) >= kVersionStopwordsInFile) return kHeaderSize + header.StopCrc;
  return kHeaderSize;
}

// Any failure answers false with no message and leaves `placement` unchanged.
bool ReadWindowPlacement(std::string_view path, WindowPlacementData* placement) {
  platform::File file;
  if (!platform::OpenFile(DatabaseFilePath(path, app::kExtTex), platform::Access::kRead,
                          platform::Share::kAll, &file)) {
    return false;
  }
  TexHeader header;
  if (!ReadHeader(file, &header)) return false;
  *placement = {header.ChildX, header.ChildY, header.ChildWidth, header.ChildHeight,
                header.ChildState};
  return true;
}

}  // namespace storage
