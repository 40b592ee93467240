// The settings of the whole program, read at start-up from the settings file and written back at
// exit. Every part reads its options from Settings(); only the settings code and the flag
// commands change them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace app {

struct WindowPlacement {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;   // below 1: the window system chooses
  std::int32_t Height = 0;
  bool Known = false;       // false: the default placement
};

// Field names are the option keys; the defaults are the built-in ones.
struct SettingsData {
  std::uint16_t CodePage = 1252;
  std::string CVT;                       // character value table file, 259 chars
  std::uint16_t DdeTimeOut = 2;
  std::uint32_t DialFlags = 0;
  std::string DialPrefix;                // 31 chars
  char DialType = 'T';
  std::uint32_t EditFindFlags = 8;
  std::uint32_t ExportFlags = 0;
  std::uint16_t ExportMethod = 0;
  std::uint16_t ExportWhat = 1002;       // held with 1000 added
  std::uint32_t FileFlags = 0;
  std::uint16_t Flash = 3;
  std::uint16_t HashPrime = 127;
  std::uint32_t HitBackColor = 0x800000;  // the system's highlight colour (0x00BBGGRR)
  std::uint32_t HitTextColor = 0xFFFFFF;  // the system's highlighted-text colour
  std::uint32_t ImportFlags = 0;
  std::uint16_t ImportMethod = 0;
  std::uint16_t LayoutSnap = 8;
  std::uint32_t LogFlags = 0xFFFFFB7B;
  std::string MainDic = "sscebrm.clx";   // 12 chars
  char MarkChar = '*';
  std::uint16_t MaxLine = 16384;
  std::string MiddleMouse;
  char ModemPort = '1';
  std::int32_t NameFormat = -1;
  std::string PersonalDic = "personal.dic";  // 12 chars
  std::uint16_t Pilcrow = 182;
  std::uint32_t PrintFlags = 0;
  std::uint16_t PrintWhat = 2802;        // held with 2800 added
  std::uint32_t RecordFlags = 0;
  std::uint32_t RetroFlags = 0;
  std::string RightMouse;
  std::uint32_t SearchFlags = 0x14;
  std::uint32_t SortFlags = 0;
  std::uint32_t SpellFlags = 0;
  std::uint16_t SpellLang = 2057;
  std::string StatusFont = "MS Sans Serif";  // 31 chars
  std::uint16_t StatusPoints = 8;
  std::string Stopwords;                 // stopword list for new databases, 259 chars
  std::string TermFont = "Arial";        // 31 chars
  std::uint16_t TermPageSize = 8192;
  std::uint16_t Tick = 1000;
  std::string Units = "mm";              // 4 chars
  std::uint32_t ViewFlags = 0x1A9;
  std::uint16_t VisibleHard = 176;
  std::uint16_t VisibleSpace = 183;
  std::uint16_t VisibleTab = 187;
  WindowPlacement WindowPos;

  static constexpr int kFileSlots = 4;
  static constexpr int kSearchSlots = 20;
  std::array<std::string, kFileSlots> RecentFiles;      // section "files", keys "1" to "4"
  std::array<std::string, kSearchSlots> RecentSearches;  // section "searches", keys "1" to "20"
};

// The program's settings; defaults until ReadSettings runs.
[[nodiscard]] SettingsData& Settings();

}  // namespace app
