#include "definitions/text_source.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

#include "app/activity_log.h"
#include "app/settings.h"
#include "app/show_message.h"
#include "definitions/szdd.h"
#include "platform/codepage.h"
#include "platform/file.h"

namespace definitions {
namespace {

constexpr std::size_t kProbeSize = 512;
constexpr std::size_t kWriteMinSize = 512;
constexpr std::size_t kWriteTextStart = 128;
constexpr std::size_t kWord2MinSize = 327;

std::uint32_t Load32(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 4; i-- > 0;) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return v;
}

bool IsWrite(std::string_view bytes) {
  if (bytes.size() < kWriteMinSize) return false;
  return (bytes.starts_with(std::string_view("\x31\xBE\0\0\0\xAB\0\0", 8)) ||
          bytes.starts_with(std::string_view("\x32\xBE\0\0\0\xAB\0\0", 8)));
}

bool IsWord2(std::string_view bytes) {
  if (bytes.size() < kWord2MinSize) return false;
  const auto b0 = static_cast<std::uint8_t>(bytes[0]);
  const auto b1 = static_cast<std::uint8_t>(bytes[1]);
  return b0 == 0xDB && b1 == 0xA5 && (static_cast<std::uint8_t>(bytes[10]) & 0x04u) == 0 &&
         (static_cast<std::uint8_t>(bytes[11]) & 0x01u) == 0;
}

bool Finish(std::string_view path, std::string raw, TextSource* source) {
  if (std::string expanded; IsSzdd(raw) && ExpandSzdd(raw, &expanded)) raw = std::move(expanded);
  TextKind kind = TextKind::kPlain;
  std::size_t begin = 0;
  std::size_t end = 0;
  if (!ClassifyText(raw, &kind, &begin, &end)) {
    app::ShowMessage(app::kButtonOk, kMsgUnknownFormat, {path});
    return false;
  }
  TextSource out;
  out.Path = std::string(path);
  out.Kind = kind;
  const std::size_t size = raw.size();
  // Documents are binary files and keep their bytes; only plain text is decoded, over the bytes
  // read, so that an import holds its file once.
  if (kind == TextKind::kPlain) {
    platform::DecodeTextFileInPlace(&raw, platform::SystemCodePage(), &out.Replaced);
    out.Text = std::move(raw);
  } else {
    out.Text = raw.substr(begin, end - begin);
  }
  out.MaxLine = std::max<std::size_t>(2, app::Settings().MaxLine);
  out.Open = true;
  if (size == 0) app::LogDiagnostic(kDiagEmptySource);
  app::LogMessage(app::kLogFiles, kMsgFileOpened, {path, static_cast<long>(size)});
  *source = std::move(out);
  return true;
}

}  // namespace

bool ClassifyText(std::string_view bytes, TextKind* kind, std::size_t* begin, std::size_t* end) {
  const std::string_view probe = bytes.substr(0, kProbeSize);
  if (probe.find('\0') == std::string_view::npos) {
    *kind = TextKind::kPlain;
    *begin = 0;
    *end = bytes.size();
    return true;
  }
  std::size_t from = 0;
  std::size_t to = 0;
  TextKind found = TextKind::kPlain;
  if (IsWrite(bytes)) {
    found = TextKind::kWrite;
    from = kWriteTextStart;
    to = Load32(bytes, 14);
  } else if (IsWord2(bytes)) {
    found = TextKind::kWord2;
    from = Load32(bytes, 24);
    to = Load32(bytes, 28);
  } else {
    return false;
  }
  if (from > to || to > bytes.size()) return false;
  *kind = found;
  *begin = from;
  *end = to;
  return true;
}

bool OpenTextSource(std::string_view path, TextSource* source) {
  platform::File file;
  if (!platform::OpenFile(path, platform::Access::kRead, platform::Share::kAll, &file)) {
    app::ShowMessage(app::kButtonOk, kMsgCannotOpen, {path});
    return false;
  }
  std::uint64_t size = 0;
  std::string raw;
  bool ok = platform::FileSize(file, &size);
  if (ok) {
    raw.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    ok = platform::ReadAt(
        file, 0, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(raw.data()), raw.size()),
        &got);
    raw.resize(got);
  }
  if (!ok) {
    app::ShowMessage(app::kButtonOk, kMsgCannotRead, {path});
    return false;
  }
  return Finish(path, std::move(raw), source);
}

bool OpenTextBytes(std::string_view path, std::string_view bytes, TextSource* source) {
  return Finish(path, std::string(bytes), source);
}

bool ReadLine(TextSource* source) {
  if (!source->Open) return false;
  const std::string& text = source->Text;
  if (source->Pos >= text.size()) return false;
  const TextLine line = NextTextLine(text, source->Pos, source->MaxLine);
  source->Line.assign(text, source->Pos, line.Length);
  source->Cut = line.Cut;
  source->Pos = line.Next;
  ++source->LineNumber;
  return true;
}

TextLine NextTextLine(std::string_view text, std::size_t pos, std::size_t max_line) {
  const std::size_t limit = max_line > 1 ? max_line - 1 : 1;
  std::size_t end = pos;
  while (end < text.size() && end - pos < limit) {
    const char c = text[end];
    if (c == '\r' || c == '\n' || c == '\0' || c == '\x0B') break;
    ++end;
  }
  TextLine line{end - pos, end, false};
  if (end < text.size()) {
    const char c = text[end];
    if (c == '\r' || c == '\n') {
      ++end;
      const char pair = c == '\r' ? '\n' : '\r';
      if (end < text.size() && text[end] == pair) ++end;
    } else if (c == '\0' || c == '\x0B') {
      ++end;
    } else {
      line.Cut = true;
    }
  }
  line.Next = end;
  return line;
}

std::vector<std::string_view> SplitTextLines(std::string_view text) {
  const std::size_t max_line = app::Settings().MaxLine;
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const TextLine line = NextTextLine(text, pos, max_line);
    lines.push_back(text.substr(pos, line.Length));
    pos = line.Next;
  }
  return lines;
}

void CloseTextSource(TextSource* source) {
  if (!source->Open) return;
  app::LogMessage(app::kLogFiles, kMsgFileClosed, {source->Path});
  source->Open = false;
  source->Text.clear();
  source->Text.shrink_to_fit();
  source->Line.clear();
  source->Replaced.clear();
}

}  // namespace definitions
