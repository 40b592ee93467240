// The settings of one export: which records, how they are written, where to, and the option
// flags. The flag bits and method numbers are those of the settings file (ExportFlags,
// ExportMethod) and of the export command's arguments: never renumber them.
#pragma once

#include <cstdint>
#include <string>

namespace definitions {

// What is exported (ExportWhat less 1000, the first argument of the export command).
enum class ExportWhat : std::uint8_t {
  kCurrentRecord = 1,
  kHitList = 2,
  kAllRecords = 3,
  kRange = 4,  // hit list positions From to To, counted from 1
};

// ExportMethod, in the order of message 461.
enum class ExportMethod : std::uint8_t {
  kFormatted = 0,
  kCommaSeparated = 1,
  kTabSeparated = 2,
  kNatural = 3,
};

// Bits of ExportFlags.
inline constexpr std::uint32_t kExportToDos = 2;          // output in the DOS character set
inline constexpr std::uint32_t kExportNoCollate = 4;      // each record written copies times
inline constexpr std::uint32_t kExportNoBlankLines = 8;   // formatted: blank lines dropped
inline constexpr std::uint32_t kExportToMacintosh = 128;  // output in the Macintosh set
inline constexpr std::uint32_t kExportScramble = 256;     // natural scrambling of each record
// Comma and tab separated values in the form other programs read: quotation marks doubled, line
// breaks kept inside the quotes, backslashes as they stand.
inline constexpr std::uint32_t kExportStandardSeparated = 512;

struct ExportSettings {
  ExportWhat What = ExportWhat::kHitList;
  std::uint32_t From = 1;  // kRange only
  std::uint32_t To = 1;
  ExportMethod Method = ExportMethod::kFormatted;
  std::string OutputPath;  // empty: the clipboard
  std::string FormatPath;  // the export format file of kFormatted
  std::uint32_t Copies = 1;
  std::uint32_t Flags = 0;
};

}  // namespace definitions
