// Print format files ("prn"): the page part (one keyword per line: grid, margins, headers,
// footers, page font) and one section per record type (cell size, gaps, and the elements placed
// in the cell). Reading and writing agree: a file in the written form reads back to a format
// that writes the same bytes. Positions and sizes are whole millimetres, as in the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace definitions {

// Message numbers of print format files.
inline constexpr unsigned kMsgPrintFormatCannotOpen = 300;
inline constexpr unsigned kMsgPrintFormatCannotCreate = 328;
inline constexpr unsigned kMsgPrintFormatCannotWrite = 357;
// Diagnostic codes of keywords that are skipped.
inline constexpr unsigned kDiagUnknownPageKeyword = 21;
inline constexpr unsigned kDiagUnknownElementKeyword = 22;

inline constexpr std::size_t kMaxPrintHeaderText = 39;
inline constexpr std::size_t kMaxPrintElementText = 159;
inline constexpr std::size_t kMaxPrintFontFace = 31;

struct PrintFont {
  std::string Face;         // empty: the page font (or, on the page, the default face)
  std::int32_t Points = 0;  // 0: the default size
  std::uint32_t Color = 0;  // 0x00BBGGRR
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
};

enum class PrintAlign : std::uint8_t { kLeft, kCentre, kRight };

struct PrintElement {
  std::string Text;  // literal text, "{field}" or "{@variable}"; at most 159 characters
  std::int32_t X = 0, Y = 0, Width = 0, Height = 0;  // relative to the cell's top left
  PrintAlign Align = PrintAlign::kLeft;
  bool Border = false;
  PrintFont Font;
};

struct PrintSection {
  std::string RecordType;
  std::int32_t CellWidth = 0, CellHeight = 0, GapX = 0, GapY = 0;
  bool Border = false;   // a frame around every cell
  bool NewPage = false;  // every record of the type starts a page
  std::vector<PrintElement> Elements;
};

// Header and footer texts, left, centre and right; at most 39 characters each.
enum PrintSide : std::uint8_t { kPrintLeft = 0, kPrintCentre = 1, kPrintRight = 2 };

struct PrintPage {
  std::int32_t Rows = 1, Columns = 1;
  std::int32_t LeftMargin = 10, TopMargin = 10, BottomMargin = 10;
  std::string Header[3];
  std::string Footer[3];
  PrintFont Font;  // a file without a Font line leaves the face empty
};

struct PrintFormat {
  PrintPage Page;
  std::vector<PrintSection> Sections;  // in file order
};

// A new format as the editor starts it: the page defaults with the face "Courier".
[[nodiscard]] PrintFormat NewPrintFormat();

// Parses the code-page text of a print format file. Unknown keywords are skipped (diagnostics
// 21 and 22); a line that is not an element is skipped. Every text is accepted.
[[nodiscard]] PrintFormat ParsePrintFormat(std::string_view text);

// Reads the file through the text source: messages 300, 303 and 356 when it cannot be read.
// False leaves *format unchanged.
[[nodiscard]] bool ReadPrintFormatFile(std::string_view path, PrintFormat* format);

// The first section of `record_type` (compared without case); nullptr when there is none.
[[nodiscard]] const PrintSection* FindPrintSection(const PrintFormat& format,
                                                   std::string_view record_type);

// The bytes the format editor writes (code-page text, lines ended by CR LF): 18 page lines in
// keyword table order, then each section that has elements with its element lines.
[[nodiscard]] std::string EncodePrintFormat(const PrintFormat& format);
// Writes EncodePrintFormat to `path` as UTF-8: message 328 when it cannot be created, 357 when a
// write falls short.
[[nodiscard]] bool WritePrintFormatFile(std::string_view path, const PrintFormat& format);

}  // namespace definitions
