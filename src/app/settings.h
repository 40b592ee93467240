// The settings of the whole program, read at start-up from the settings file and written back at
// exit. Every part reads its options from Settings(); only the settings code and the flag
// commands change them. The settings file is a profile file in the configuration directory:
// section "options" holds the keys of kOptionKeys (option_keys.h) in table order and the
// diagnostic key "Log"; "files" and "searches" hold the recently used lists; other sections
// (such as "Findalike") belong to other parts and are kept as they are by every write.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/profile.h"

namespace app {

struct WindowPlacement {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;  // below 1: the window system chooses
  std::int32_t Height = 0;
  bool Known = false;  // false: the default placement
};

// Field names are the option keys; the defaults are the built-in ones.
struct SettingsData {
  std::uint16_t CodePage = 1252;
  std::string CVT;  // character value table file, 259 chars
  std::uint16_t DdeTimeOut = 2;
  std::uint32_t DialFlags = 0;
  std::string DialPrefix;  // 31 chars
  char DialType = 'T';
  std::uint32_t EditFindFlags = 8;
  std::uint32_t ExportFlags = 0;
  std::uint16_t ExportMethod = 0;
  std::uint16_t ExportWhat = 1002;  // held with 1000 added
  std::uint32_t FileFlags = 0;
  std::uint16_t Flash = 3;
  std::uint16_t HashPrime = 127;
  std::uint32_t HitBackColor = 0x800000;  // the system's highlight colour (0x00BBGGRR)
  std::uint32_t HitTextColor = 0xFFFFFF;  // the system's highlighted-text colour
  std::uint32_t ImportFlags = 0;
  std::uint16_t ImportMethod = 0;
  std::uint16_t LayoutSnap = 8;
  std::uint32_t LogFlags = 0xFFFFFB7B;
  std::string MainDic = "sscebrm.clx";  // 12 chars
  char MarkChar = '*';
  std::uint16_t MaxLine = 16384;
  std::string MiddleMouse;
  char ModemPort = '1';
  std::int32_t NameFormat = -1;
  std::string PersonalDic = "personal.dic";  // 12 chars
  std::uint16_t Pilcrow = 182;
  std::uint32_t PrintFlags = 0;
  std::uint16_t PrintWhat = 2802;  // held with 2800 added
  std::uint32_t RecordFlags = 0;
  std::uint32_t RetroFlags = 0;
  std::string RightMouse;
  std::uint32_t SearchFlags = 0x14;
  std::uint32_t SortFlags = 0;
  std::uint32_t SpellFlags = 0;
  std::uint16_t SpellLang = 2057;
  std::string StatusFont = "MS Sans Serif";  // 31 chars
  std::uint16_t StatusPoints = 8;
  std::string Stopwords;           // stopword list for new databases, 259 chars
  std::string TermFont = "Arial";  // 31 chars
  std::uint16_t TermPageSize = 8192;
  std::uint16_t Tick = 1000;
  std::string Units = "mm";  // 4 chars
  std::uint32_t ViewFlags = 0x1A9;
  std::uint16_t VisibleHard = 176;
  std::uint16_t VisibleSpace = 183;
  std::uint16_t VisibleTab = 187;
  WindowPlacement WindowPos;

  static constexpr int kFileSlots = 4;
  static constexpr int kSearchSlots = 20;
  std::array<std::string, kFileSlots> RecentFiles;       // section "files", keys "1" to "4"
  std::array<std::string, kSearchSlots> RecentSearches;  // section "searches", keys "1" to "20"
};

// The program's settings; defaults until ReadSettings runs.
[[nodiscard]] SettingsData& Settings();
// Puts every setting back to its built-in default (both lists empty).
void ResetSettings();

// File names in the configuration directory. Writing always goes to kSettingsFileName; the older
// name is read only when the current one does not exist.
inline constexpr std::string_view kSettingsFileName = "orvalion.ini";
inline constexpr std::string_view kOldSettingsFileName = "qwin.ini";
inline constexpr std::string_view kOptionsSection = "options";
inline constexpr std::string_view kFilesSection = "files";
inline constexpr std::string_view kSearchesSection = "searches";

// The settings file that reading uses in `directory`: the current name, else the older one;
// "" when neither exists.
[[nodiscard]] std::string SettingsFileToRead(std::string_view directory);
// The settings file that writing uses in `directory`.
[[nodiscard]] std::string SettingsFileToWrite(std::string_view directory);

// Loads a settings file. The file is UTF-8 text (a file of the Windows generation holds
// code-page bytes and is taken as it stands); values in *profile are in the code page of the
// file's CodePage key, else of the current CodePage setting. False (*profile unchanged) when the
// file cannot be read.
[[nodiscard]] bool LoadSettingsFile(std::string_view path, platform::Profile* profile);
// Writes a profile loaded by LoadSettingsFile back as UTF-8, through a temporary name.
[[nodiscard]] bool SaveSettingsFile(std::string_view path, const platform::Profile& profile);

// Takes every option key of kOptionKeys that is present and not empty, then the two lists, with
// the reading rules of each key. Keys that are absent or empty keep the values in *settings.
void ApplySettingsProfile(const platform::Profile& profile, SettingsData* settings);
// Rewrites section "options" with every key of kOptionKeys in table order (except FieldChar and
// RecordChar, which hold nothing), followed by the section's other keys (such as "Log"); then
// "files" and "searches" with their filled slots. Other sections are left as they are.
void StoreSettingsProfile(const SettingsData& settings, platform::Profile* profile);

// Reads the settings file of `directory` into Settings(), then starts the activity log as the
// key "Log" asks. False when neither file exists: diagnostic 107 is logged and every setting
// keeps its value.
[[nodiscard]] bool ReadSettingsFrom(std::string_view directory);
// Writes Settings() into the settings file of `directory` (created with the directory when
// needed), keeping the file's other sections. False when the file cannot be written:
// diagnostic 108 is logged and the file on disk stays as it was.
[[nodiscard]] bool WriteSettingsTo(std::string_view directory);

// ReadSettingsFrom and WriteSettingsTo on platform::ConfigDirectory(): start-up, the options
// dialogs and shutdown call these.
[[nodiscard]] bool ReadSettings();
[[nodiscard]] bool WriteSettings();

}  // namespace app
