// File chooser filters. The system writes them as the Windows generation did, pairs of a caption
// and patterns separated by "|" ("Import Formats (.imp)|*.imp|"); Qt's choosers take
// "Caption (*.imp);;Other (*.x *.y)". Every chooser also offers all files.
#pragma once

#include <QString>
#include <string_view>

namespace desktop {

// The chooser filter of `pairs` (code page text), followed by "All files (*)".
[[nodiscard]] QString ChooserFilter(std::string_view pairs);

inline constexpr std::string_view kDatabaseFilter = "Databases (.tex)|*.tex|";
inline constexpr std::string_view kImportFormatFilter = "Import Formats (.imp)|*.imp|";
inline constexpr std::string_view kExportFormatFilter = "Export Formats (.exp)|*.exp|";
// Message 166: the sources of an import.
inline constexpr unsigned kMsgImportSourceFilter = 166;

}  // namespace desktop
