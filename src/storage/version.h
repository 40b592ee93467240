// Format version stamps ("Jan95") and their numbers (9501). The thresholds 9304, 9406 and 9501
// change how a database is read; they are facts of files on disk.
#pragma once

#include <cstdint>
#include <string_view>

namespace storage {

inline constexpr std::uint32_t kVersionStopwordsInFile = 9304;  // stopword text follows the header
inline constexpr std::uint32_t kVersionHeaderChecksum = 9406;   // header carries its checksum
inline constexpr std::uint32_t kVersionCharValuesInIndex = 9501;  // table in the trm file

// Year digits from the fourth character (a year below 90 is of the 2000s) times 100, plus the
// month's number when the first three characters name one ("Jly" for July). The stamp ends at
// its first zero byte. A stamp without year digits counts as year 0.
[[nodiscard]] std::uint32_t VersionNumber(std::string_view stamp);

// The version number of this program (message 501), above which a database cannot be opened.
[[nodiscard]] std::uint32_t SystemVersionNumber();

}  // namespace storage
