// The printer setting: where Print sends its pages (a PDF file, or a CUPS printer through lp),
// the paper and its orientation. It lives in section "printer" of the settings file, written at
// once by PrinterSetup and read by every print run, so that it survives the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace app {

inline constexpr std::string_view kPrinterSection = "printer";

struct PrinterSettings {
  std::string Output;   // the PDF file written; empty when a printer is named
  std::string Printer;  // the CUPS printer; empty when a file is named
  std::string Paper = "A4";
  bool Landscape = false;
};

// A paper by name (compared without case), in tenths of a millimetre, portrait.
struct PaperRow {
  std::string_view Name;
  std::int32_t Width, Height;
};
inline constexpr PaperRow kPapers[] = {
    {"A3", 2970, 4200},     {"A4", 2100, 2970},    {"A5", 1480, 2100},
    {"Letter", 2159, 2794}, {"Legal", 2159, 3556},
};
// nullptr when the name is no paper of the table.
[[nodiscard]] const PaperRow* FindPaper(std::string_view name);

// The setting in the settings file of `directory`; the defaults (no output) when the file or
// the section is missing.
[[nodiscard]] PrinterSettings ReadPrinterSettings(std::string_view directory);
// Writes the section into the settings file of `directory`, keeping the rest of the file. False
// when the file cannot be written (diagnostic 108 logged).
[[nodiscard]] bool WritePrinterSettings(std::string_view directory,
                                        const PrinterSettings& settings);

}  // namespace app
