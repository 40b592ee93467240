// The print engine: lays the chosen records of a database out through a print format and draws
// the pages through a small drawing interface (PrintCanvas), so that the PDF writer and a print
// preview share one engine. Records are read as export reads them: the shown record's unsaved
// edits print as shown, and the hit list is never changed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/print_format_file.h"
#include "definitions/print_layout.h"

namespace storage {
struct Database;
}

namespace definitions {

struct ExportRecord;

// Message numbers of the print run.
inline constexpr unsigned kMsgPrintNoPrinter = 316;
inline constexpr unsigned kMsgPrintPrinterProblem = 348;
inline constexpr unsigned kMsgPrintNoSection = 336;
inline constexpr unsigned kMsgPrinting = 414;
inline constexpr unsigned kMsgPrintCannotCreate = 328;
inline constexpr unsigned kMsgPrintCannotWrite = 357;
// Texts of this platform's own print failures (they have no number of their own).
inline constexpr std::string_view kTextFormatTooLarge =
    "The print format '%s' does not fit on the page: %s.";
inline constexpr std::string_view kTextFontMissing =
    "The font '%s' named in the print format '%s' is not installed.";

// What is printed: the first argument of the print command and the PrintWhat setting (less
// 2800). Never renumber.
enum class PrintWhat : std::uint8_t {
  kCurrentRecord = 1,
  kHitList = 2,
  kAllRecords = 3,
  kRange = 4,  // hit-list positions From to To, counted from 1
};

struct PrintSettings {
  PrintWhat What = PrintWhat::kHitList;
  std::uint32_t From = 1;  // kRange only
  std::uint32_t To = 1;
  std::string FormatPath;  // empty: the plain layout
  std::uint32_t Copies = 1;
  PaperSize Paper;
};

// A font as the canvas is asked to draw it; Points is never 0 here.
struct PrintTextStyle {
  std::string Face;
  std::int32_t Points = 10;
  std::uint32_t Color = 0;  // 0x00BBGGRR
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
};

// Where the lines of a text sit vertically in their box.
enum class PrintVertical : std::uint8_t { kTop, kMiddle };

// The drawing interface. Texts are code-page lines; the canvas clips them to the box and aligns
// each line. BeginPage and EndPage return false when the device failed; the run then ends.
struct PrintCanvas {
  std::function<bool()> BeginPage;
  std::function<bool()> EndPage;
  std::function<void(const PrintRect& box, const std::vector<std::string>& lines,
                     const PrintTextStyle& style, PrintAlign align, PrintVertical vertical)>
      DrawText;
  std::function<void(const PrintRect& box)> DrawFrame;
  // A graphic field's picture file, scaled into the box; false when it cannot be drawn.
  std::function<bool(const PrintRect& box, std::string_view path)> DrawPicture;
};

// One @-variable reference met while printing, with what the engine knows at that moment.
struct PrintVariableCall {
  storage::Database* Db = nullptr;
  std::string_view Reference;               // as written, with its braces
  long Count = 0;                           // the running count of printed records, from 1
  unsigned Page = 0;                        // the page being printed, from 1
  std::uint32_t RecordNumber = 0xFFFFFFFF;  // the record being printed; all ones in a header
  const ExportRecord* Record = nullptr;     // the same; nullptr in a header
};
// Every @-variable of a print run is expanded here and nowhere else.
[[nodiscard]] std::string ExpandPrintVariable(const PrintVariableCall& call);

struct PrintHooks {
  // Shows the progress text (message 414 with the hit-list position); false asks to stop after
  // the current record. Empty: never stopped.
  std::function<bool(std::string_view text)> Progress;
  // Whether a font face can be had; empty: every face can.
  std::function<bool(std::string_view face)> FaceExists;
};

// The face used when a format names none, and the size used for 0 points.
inline constexpr std::string_view kDefaultPrintFace = "Courier";
inline constexpr std::int32_t kDefaultPrintPoints = 10;

// Checks a format before anything is drawn: every section's grid fits the paper and every face
// it names exists. False after the message (kTextFormatTooLarge, kTextFontMissing).
[[nodiscard]] bool CheckPrintFormat(const PrintFormat& format, std::string_view path,
                                    PaperSize paper, const PrintHooks& hooks);

// The record numbers chosen by the settings, in hit-list order, each with its hit-list position
// (from 1; 0 for a record that is not in the hit list).
struct ChosenRecord {
  std::uint32_t Number = 0;
  std::uint32_t Position = 0;
};
[[nodiscard]] std::vector<ChosenRecord> ChoosePrintRecords(const storage::Database& db,
                                                           const PrintSettings& settings);

// What a run did.
struct PrintOutcome {
  std::uint32_t Printed = 0;  // records drawn (copies included)
  std::uint32_t Pages = 0;
  bool Stopped = false;  // a stop request ended it early
};

// Draws the records onto `canvas` through `format` (the plain layout when `format` is
// nullptr). True when the run ended normally or on a stop request; false when the canvas
// failed (message 348). Records of a type without a section show message 336 and are skipped.
[[nodiscard]] bool DrawPrintRun(storage::Database* db, const PrintSettings& settings,
                                const PrintFormat* format, const std::vector<ChosenRecord>& records,
                                const PrintCanvas& canvas, const PrintHooks& hooks,
                                PrintOutcome* outcome);

}  // namespace definitions
