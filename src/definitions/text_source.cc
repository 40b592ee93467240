/*
 * Turns a file's bytes into lines through a TextSource. OpenTextSource and OpenTextBytes hold the
 * whole file in memory and pass it to Finish. Finish expands SZDD data, classifies the bytes with
 * ClassifyText, and then either decodes plain text or cuts out a document's text range.
 * OpenTextStream first runs PlanStream over the whole file; when streaming is allowed, ReadLine
 * later pulls pieces in through ReadPiece, which drops text already passed and carries cut UTF-8
 * sequences over in Pending. NextTextLine holds the line-splitting rule that both ReadLine and
 * SplitTextLines use.
 */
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

// Requires at least kWriteMinSize bytes and one of two eight-byte signatures that differ only in
// their first byte.
bool IsWrite(std::string_view bytes) {
  if (bytes.size() < kWriteMinSize) return false;
  return (bytes.starts_with(std::string_view("\x31\xBE\0\0\0\xAB\0\0", 8)) ||
          bytes.starts_with(std::string_view("\x32\xBE\0\0\0\xAB\0\0", 8)));
}

// Besides the two signature bytes, it requires one flag bit in byte 10 and one in byte 11 to be
// clear; bytes that set either are not taken as kWord2.
bool IsWord2(std::string_view bytes) {
  if (bytes.size() < kWord2MinSize) return false;
  const auto b0 = static_cast<std::uint8_t>(bytes[0]);
  const auto b1 = static_cast<std::uint8_t>(bytes[1]);
  return b0 == 0xDB && b1 == 0xA5 && (static_cast<std::uint8_t>(bytes[10]) & 0x04u) == 0 &&
         (static_cast<std::uint8_t>(bytes[11]) & 0x01u) == 0;
}

bool Finish(std::string_view path, std::string raw, TextSource* source) {
  // A failed expansion leaves the raw bytes in place, so a damaged SZDD file is then classified
  // like any other bytes.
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
  // The size is taken after SZDD expansion but before decoding, and that is the figure the open
  // message logs.
  const std::size_t size = raw.size();
  // Documents are binary files and keep their bytes; only plain text is decoded, over the bytes
  // read, so that an import holds its file once.
  if (kind == TextKind::kPlain) {
    platform::DecodeTextFileInPlace(&raw, platform::SystemCodePage(), &out.Replaced);
    out.Text = std::move(raw);
  } else {
    out.Text = raw.substr(begin, end - begin);
  }
  // MaxLine is held at 2 or more so that NextTextLine's line limit of MaxLine - 1 is at least 1.
  out.MaxLine = std::max<std::size_t>(2, app::Settings().MaxLine);
  out.Open = true;
  if (size == 0) app::LogDiagnostic(kDiagEmptySource);
  app::LogMessage(app::kLogFiles, kMsgFileOpened, {path, static_cast<long>(size)});
  *source = std::move(out);
  return true;
}

// Reads the next piece of a streamed file onto the end of Text, first dropping the text before
// Pos (or Keep). False at the end of the file or when it cannot be read (message 356).
bool ReadPiece(TextSource* source) {
  if (source->StreamEnded) return false;
  // Text is kept from the earlier of Pos and Keep; when Keep is kKeepNothing, that is Pos. For
  // example, TextStart 1000 and Pos 1500 drop 500 bytes and move TextStart to 1500.
  const std::size_t keep_from = std::min(source->Pos, source->Keep);
  if (keep_from > source->TextStart) {
    const std::size_t drop = std::min(keep_from - source->TextStart, source->Text.size());
    source->Text.erase(0, drop);
    source->TextStart += drop;
  }
  // The bytes in Pending go first, because they start a UTF-8 sequence that the new piece
  // completes. The buffer is then grown by PieceSize and the piece is read straight into it.
  const std::size_t old = source->Text.size();
  source->Text += source->Pending;
  const std::size_t carried = source->Pending.size();
  source->Pending.clear();
  source->Text.resize(old + carried + source->PieceSize);
  std::size_t got = 0;
  const bool read = platform::ReadAt(
      source->Stream, source->StreamOffset,
      std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(source->Text.data() + old + carried),
                              source->PieceSize),
      &got);
  // Shrinks Text back to what was actually read, so a short or failed read leaves no unused space
  // at its end.
  source->Text.resize(old + carried + got);
  source->StreamOffset += got;
  if (!read) {
    app::ShowMessage(app::kButtonOk, kMsgCannotRead, {source->Path});
    source->StreamEnded = true;
    return false;
  }
  if (got == 0) source->StreamEnded = true;
  if (source->StreamDecoded) {
    const std::string_view added = std::string_view(source->Text).substr(old);
    // Unless the file has ended, the trailing bytes of an incomplete UTF-8 sequence are moved back
    // into Pending for the next piece. At the end of the file they stay in Text as they are.
    const std::size_t whole =
        source->StreamEnded ? added.size() : platform::WholeUtf8Length(added);
    source->Pending.assign(added.substr(whole));
    source->Text.resize(old + whole);
    if (platform::HasByteAbove127(std::string_view(source->Text).substr(old))) {
      platform::DecodeUtf8InPlace(&source->Text, old, platform::SystemCodePage(), nullptr);
    }
  }
  // A call that read nothing new but flushed Pending still reports that text was added; the next
  // call then returns false because StreamEnded is set.
  return got > 0 || carried > 0;
}

// How a plain text file is to be streamed: whether it is decoded from UTF-8, as the rule for the
// whole file decides. False when it must be read whole: a compressed file, a document or other
// bytes with a zero near the start, or characters the code page cannot hold (their places are
// reported by line before the import begins).
bool PlanStream(const platform::File& file, std::size_t piece_size, bool* decoded) {
  std::string piece;
  std::string carry;
  bool high = false;
  bool valid = true;
  std::uint64_t offset = 0;
  std::vector<std::size_t> replaced;
  // Reads the whole file once, carrying incomplete UTF-8 tails between pieces as ReadPiece does,
  // so that one decoding rule is settled for every piece before streaming starts.
  for (;;) {
    piece.assign(carry);
    carry.clear();
    const std::size_t at = piece.size();
    piece.resize(at + piece_size);
    std::size_t got = 0;
    if (!platform::ReadAt(file, offset,
                          std::span<std::uint8_t>(
                              reinterpret_cast<std::uint8_t*>(piece.data() + at), piece_size),
                          &got)) {
      return false;
    }
    piece.resize(at + got);
    // The SZDD and zero-byte checks run on the first piece only, as ClassifyText's probe does.
    // Such files go to the whole-file path.
    if (offset == 0) {
      const std::string_view probe = std::string_view(piece).substr(0, kProbeSize);
      if (IsSzdd(piece) || probe.find('\0') != std::string_view::npos) return false;
    }
    offset += got;
    if (got == 0) {
      carry = std::move(piece);
      break;
    }
    const std::size_t whole = platform::WholeUtf8Length(piece);
    carry.assign(piece, whole);
    piece.resize(whole);
    // A piece of pure ASCII settles nothing. Once one piece has proved invalid, later pieces are
    // only checked for high bytes.
    if (!platform::HasByteAbove127(piece)) continue;
    high = true;
    if (!valid) continue;
    if (!platform::IsValidUtf8(piece)) {
      valid = false;
      continue;
    }
    // Decoding here only detects characters the code page cannot hold. Any such character sends
    // the file to the whole-file path, where Replaced records their places.
    platform::DecodeUtf8InPlace(&piece, 0, platform::SystemCodePage(), &replaced);
    if (!replaced.empty()) return false;
  }
  // Bytes still carried at the end form an incomplete UTF-8 sequence, so the file counts as not
  // valid UTF-8 and is read as code-page bytes.
  if (!carry.empty()) {
    high = true;
    valid = false;
  }
  *decoded = high && valid;
  return true;
}

}  // namespace

bool ClassifyText(std::string_view bytes, TextKind* kind, std::size_t* begin, std::size_t* end) {
  const std::string_view probe = bytes.substr(0, kProbeSize);
  // With no zero in the first kProbeSize bytes, the bytes are plain text from start to end. Only
  // bytes with a zero there are tested as documents.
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
    // For kWrite the text runs from kWriteTextStart to the 32-bit value at offset 14. For kWord2
    // both bounds come from the values at offsets 24 and 28.
    to = Load32(bytes, 14);
  } else if (IsWord2(bytes)) {
    found = TextKind::kWord2;
    from = Load32(bytes, 24);
    to = Load32(bytes, 28);
  } else {
    return false;
  }
  // Bounds read from the file are checked here, so the substr in Finish never reaches past the
  // bytes.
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

bool OpenTextStream(std::string_view path, TextSource* source, std::size_t piece_size) {
  platform::File file;
  if (!platform::OpenFile(path, platform::Access::kRead, platform::Share::kAll, &file)) {
    app::ShowMessage(app::kButtonOk, kMsgCannotOpen, {path});
    return false;
  }
  std::uint64_t size = 0;
  bool decoded = false;
  piece_size = std::max<std::size_t>(piece_size, 1);
  // If the size cannot be read or the plan refuses streaming, this falls back to a whole-file
  // open, which reopens the path and reports its own errors.
  if (!platform::FileSize(file, &size) || !PlanStream(file, piece_size, &decoded)) {
    return OpenTextSource(path, source);
  }
  TextSource out;
  out.Path = std::string(path);
  out.Stream = std::move(file);
  out.StreamDecoded = decoded;
  out.PieceSize = piece_size;
  out.MaxLine = std::max<std::size_t>(2, app::Settings().MaxLine);
  out.Open = true;
  if (size == 0) app::LogDiagnostic(kDiagEmptySource);
  app::LogMessage(app::kLogFiles, kMsgFileOpened, {path, static_cast<long>(size)});
  *source = std::move(out);
  return true;
}

bool OpenTextBytes(std::string_view path, std::string_view bytes, TextSource* source) {
  return Finish(path, std::string(bytes), source);
}

bool ReadLine(TextSource* source) {
  if (!source->Open) return false;
  // Pieces are read until more than MaxLine + 1 bytes lie past Pos or the file ends, so
  // NextTextLine sees either a whole line or a full cut piece.
  if (platform::IsOpen(source->Stream)) {
    // A line, its end and the second byte of a CR LF pair lie within MaxLine + 1 bytes.
    while (source->TextStart + source->Text.size() - source->Pos <= source->MaxLine + 1 &&
           ReadPiece(source)) {
    }
  }
  const std::string& text = source->Text;
  // Pos counts from the start of the whole text, so it is turned here into an offset within Text.
  const std::size_t pos = source->Pos - source->TextStart;
  if (pos >= text.size()) return false;
  const TextLine line = NextTextLine(text, pos, source->MaxLine);
  source->Line.assign(text, pos, line.Length);
  source->Cut = line.Cut;
  source->Pos = source->TextStart + line.Next;
  ++source->LineNumber;
  return true;
}

TextLine NextTextLine(std::string_view text, std::size_t pos, std::size_t max_line) {
  // A line holds at most max_line - 1 bytes, and never fewer than 1. For example, with max_line 4,
  // "abcdef" gives "abc" with Cut set and Next at 3.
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
      // CR LF and LF CR each end one line. CR CR ends two lines, the second of them empty, because
      // the second CR is not the pair of the first.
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
  // Uses MaxLine from the settings as it is, without the floor of 2 that the open functions apply.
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
  source->Stream = platform::File();
  source->Pending.clear();
  source->Text.clear();
  // Asks for the buffer's memory back, since a whole file's text can be large.
  source->Text.shrink_to_fit();
  source->Line.clear();
  source->Replaced.clear();
}

}  // namespace definitions
