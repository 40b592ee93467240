// The text source: every text file the system reads goes through it line by line. It expands
// SZDD-compressed files, takes the text out of Write and Word 2 documents, decodes plain text
// (UTF-8 when the file is valid UTF-8 with a byte above 127, else code-page bytes) and splits
// lines at CR, LF, CR LF, LF CR, a zero byte and 0x0B, cutting lines longer than MaxLine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"

namespace definitions {

inline constexpr unsigned kMsgCannotOpen = 300;
inline constexpr unsigned kMsgUnknownFormat = 303;
inline constexpr unsigned kMsgCannotRead = 356;
inline constexpr unsigned kMsgFileOpened = 550;
inline constexpr unsigned kMsgFileClosed = 551;
inline constexpr unsigned kDiagEmptySource = 51;

inline constexpr std::size_t kKeepNothing = static_cast<std::size_t>(-1);

enum class TextKind : std::uint8_t { kPlain, kWrite, kWord2 };

struct TextSource {
  std::string Path;  // as opened, for messages
  // The text in code-page bytes: the whole of it, or for a streamed source the part of it from
  // TextStart that is read and not yet passed.
  std::string Text;
  TextKind Kind = TextKind::kPlain;
  std::size_t Pos = 0;          // where the next line begins, counted from the start of the text
  std::size_t TextStart = 0;    // where Text begins in the text (0 unless streamed)
  // A streamed source keeps the text from Keep on, so that Pos may be set back to it.
  std::size_t Keep = kKeepNothing;
  long LineNumber = 0;          // of the line last read, from 1
  std::string Line;             // the line last read, without its end
  bool Cut = false;             // Line is a MaxLine piece and the line goes on in the next
  std::size_t MaxLine = 16384;  // pieces of a longer line hold MaxLine - 1 bytes
  bool Open = false;
  // Offsets in Text of the '?' that stand for characters the code page cannot hold, in order.
  // A streamed source has none: a file with such characters is read whole.
  std::vector<std::size_t> Replaced;
  // A streamed source reads the file in pieces as lines are asked for.
  platform::File Stream;
  std::uint64_t StreamOffset = 0;  // of the next piece in the file
  bool StreamDecoded = false;      // the file is UTF-8, decoded piece by piece
  bool StreamEnded = false;        // the last piece is in Text
  std::string Pending;             // the start of a UTF-8 sequence that a piece cut
  std::size_t PieceSize = std::size_t{1} << 20;
};

// Which kind of text a file's bytes hold; false for bytes with a zero in their first 512 that
// are neither a Write nor a Word 2 document. *begin and *end bound the text (checked against the
// size; a document whose bounds lie outside the file is refused).
[[nodiscard]] bool ClassifyText(std::string_view bytes, TextKind* kind, std::size_t* begin,
                                std::size_t* end);

// Opens `path` (message 300 when it cannot be opened, 356 when it cannot be read, 303 for an
// unknown format) and logs message 550. MaxLine comes from the settings. False leaves *source
// closed.
[[nodiscard]] bool OpenTextSource(std::string_view path, TextSource* source);

// The same for a file read line by line once from its start, as an import reads: plain text is
// then read in pieces of `piece_size` bytes rather than held whole (SZDD files, documents and
// files with characters the code page cannot hold are still read whole).
[[nodiscard]] bool OpenTextStream(std::string_view path, TextSource* source,
                                  std::size_t piece_size = std::size_t{1} << 20);

// The same over bytes already in memory, as if read from a file named `path`.
[[nodiscard]] bool OpenTextBytes(std::string_view path, std::string_view bytes, TextSource* source);

// The next line into source->Line; false at the end.
[[nodiscard]] bool ReadLine(TextSource* source);

// Where the line at text[pos] ends: its length, where the next one begins, and whether it was cut
// at max_line - 1 bytes and goes on in the next.
struct TextLine {
  std::size_t Length = 0;
  std::size_t Next = 0;
  bool Cut = false;
};
[[nodiscard]] TextLine NextTextLine(std::string_view text, std::size_t pos, std::size_t max_line);

// Every line of a text already read, split as ReadLine splits it (MaxLine from the settings).
// The views point into `text`.
[[nodiscard]] std::vector<std::string_view> SplitTextLines(std::string_view text);

// Logs message 551 and releases the text.
void CloseTextSource(TextSource* source);

}  // namespace definitions
