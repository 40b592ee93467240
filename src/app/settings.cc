// Reading and writing the settings file. Both walk kOptionKeys in its order; kOptionFields below
// says, row for row, where each key's value lives in SettingsData and of what kind it is.
#include "app/settings.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "app/activity_log.h"
#include "app/option_keys.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/paths.h"

namespace app {
namespace {

enum class OptionKind : std::uint8_t {
  kIgnored,    // read and ignored, never written
  kFlags,      // unsigned 32 bits, written "%lu"
  kNumber,     // unsigned 16 bits, written "%u"
  kSigned,     // signed 32 bits, written "%d"
  kChar,       // first character of the value
  kText,       // copied up to MaxLength bytes (0: no limit)
  kWindowPos,  // four signed numbers
};

struct OptionField {
  std::uint16_t Id = 0;
  OptionKind Kind = OptionKind::kIgnored;
  std::uint32_t SettingsData::*Flags = nullptr;
  std::uint16_t SettingsData::*Number = nullptr;
  std::int32_t SettingsData::*Signed = nullptr;
  char SettingsData::*Char = nullptr;
  std::string SettingsData::*Text = nullptr;
  std::size_t MaxLength = 0;
};

constexpr OptionField Ignored(std::uint16_t id) { return {id, OptionKind::kIgnored}; }
constexpr OptionField Flags(std::uint16_t id, std::uint32_t SettingsData::*m) {
  OptionField f{id, OptionKind::kFlags};
  f.Flags = m;
  return f;
}
constexpr OptionField Number(std::uint16_t id, std::uint16_t SettingsData::*m) {
  OptionField f{id, OptionKind::kNumber};
  f.Number = m;
  return f;
}
constexpr OptionField Signed(std::uint16_t id, std::int32_t SettingsData::*m) {
  OptionField f{id, OptionKind::kSigned};
  f.Signed = m;
  return f;
}
constexpr OptionField Char(std::uint16_t id, char SettingsData::*m) {
  OptionField f{id, OptionKind::kChar};
  f.Char = m;
  return f;
}
constexpr OptionField Text(std::uint16_t id, std::string SettingsData::*m, std::size_t max) {
  OptionField f{id, OptionKind::kText};
  f.Text = m;
  f.MaxLength = max;
  return f;
}

using S = SettingsData;
// One row per row of kOptionKeys, in the same order (checked below).
constexpr OptionField kOptionFields[] = {
    Number(50, &S::CodePage),
    Text(46, &S::CVT, 259),
    Number(13, &S::DdeTimeOut),
    Flags(19, &S::DialFlags),
    Text(14, &S::DialPrefix, 31),
    Char(15, &S::DialType),
    Flags(4, &S::EditFindFlags),
    Flags(9, &S::ExportFlags),
    Number(24, &S::ExportMethod),
    Number(25, &S::ExportWhat),
    Ignored(7),  // FieldChar
    Flags(20, &S::FileFlags),
    Number(32, &S::Flash),
    Number(44, &S::HashPrime),
    Flags(12, &S::HitBackColor),
    Flags(11, &S::HitTextColor),
    Flags(2, &S::ImportFlags),
    Number(23, &S::ImportMethod),
    Number(35, &S::LayoutSnap),
    Flags(42, &S::LogFlags),
    Text(33, &S::MainDic, 12),
    Char(21, &S::MarkChar),
    Number(8, &S::MaxLine),
    Text(36, &S::MiddleMouse, 0),
    Char(16, &S::ModemPort),
    Signed(3, &S::NameFormat),
    Text(34, &S::PersonalDic, 12),
    Number(41, &S::Pilcrow),
    Flags(17, &S::PrintFlags),
    Number(26, &S::PrintWhat),
    Ignored(6),  // RecordChar
    Flags(27, &S::RecordFlags),
    Flags(45, &S::RetroFlags),
    Text(37, &S::RightMouse, 0),
    Flags(5, &S::SearchFlags),
    Flags(29, &S::SortFlags),
    Flags(30, &S::SpellFlags),
    Number(43, &S::SpellLang),
    Text(48, &S::StatusFont, 31),
    Number(49, &S::StatusPoints),
    Text(47, &S::Stopwords, 259),
    Text(22, &S::TermFont, 31),
    Number(10, &S::TermPageSize),
    Number(28, &S::Tick),
    Text(38, &S::Units, 4),
    Flags(1, &S::ViewFlags),
    Number(31, &S::VisibleHard),
    Number(40, &S::VisibleSpace),
    Number(39, &S::VisibleTab),
    OptionField{18, OptionKind::kWindowPos},
};

constexpr bool FieldsMatchKeys() {
  constexpr std::size_t kKeys = std::size(kOptionKeys) - 1;
  if (std::size(kOptionFields) != kKeys) return false;
  if (!OptionKeyName(kOptionKeys[kKeys]).empty()) return false;
  for (std::size_t i = 0; i < kKeys; ++i) {
    if (kOptionFields[i].Id != kOptionKeys[i].Id) return false;
    if (OptionKeyName(kOptionKeys[i]).empty()) return false;
  }
  return true;
}
static_assert(FieldsMatchKeys(), "kOptionFields must follow kOptionKeys row for row");

// ExportWhat and PrintWhat are held with these added, so that they name the control of the
// options dialog that shows them; the file holds them without.
constexpr std::uint16_t kExportWhatBase = 1000;
constexpr std::uint16_t kPrintWhatBase = 2800;
constexpr std::uint16_t kTermPageSizeFloor = 4096;
constexpr std::uint16_t kTickWhenZero = 2000;

std::uint16_t AddBase(std::uint16_t value, std::uint16_t base) {
  const std::uint32_t sum = std::uint32_t{value} + base;
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(sum, 0xFFFF));
}

std::uint16_t RemoveBase(std::uint16_t value, std::uint16_t base) {
  return value >= base ? static_cast<std::uint16_t>(value - base) : value;
}

// The reading rules of the 16-bit numbers that need more than their kind.
void StoreNumber(std::uint16_t id, std::uint16_t value, std::uint16_t* slot) {
  static const SettingsData kDefaults;
  switch (id) {
    case kOptionExportWhat:
      *slot = AddBase(value, kExportWhatBase);
      return;
    case kOptionPrintWhat:
      *slot = AddBase(value, kPrintWhatBase);
      return;
    case kOptionTermPageSize:
      *slot = std::max(value, kTermPageSizeFloor);
      return;
    case kOptionTick:
      *slot = value == 0 ? kTickWhenZero : value;
      return;
    case kOptionVisibleHard:
      *slot = value == 0 ? kDefaults.VisibleHard : value;
      return;
    case kOptionVisibleTab:
      *slot = value == 0 ? kDefaults.VisibleTab : value;
      return;
    case kOptionVisibleSpace:
      *slot = value == 0 ? kDefaults.VisibleSpace : value;
      return;
    case kOptionPilcrow:
      *slot = value == 0 ? kDefaults.Pilcrow : value;
      return;
    case kOptionLayoutSnap:
      if (value >= 1 && value <= 3) return;  // too fine a grid: the previous size stays
      *slot = value;
      return;
    default:
      *slot = value;
  }
}

std::uint16_t NumberToWrite(std::uint16_t id, std::uint16_t value) {
  if (id == kOptionExportWhat) return RemoveBase(value, kExportWhatBase);
  if (id == kOptionPrintWhat) return RemoveBase(value, kPrintWhatBase);
  return value;
}

WindowPlacement ParseWindowPos(std::string_view text) {
  WindowPlacement placement;
  std::int32_t values[4] = {0, 0, 0, 0};
  for (std::int32_t& v : values) v = ParseSignedSetting(text, &text);
  placement.Left = std::max(values[0], 0);
  placement.Top = std::max(values[1], 0);
  placement.Width = values[2] < 1 ? 0 : values[2];
  placement.Height = values[3] < 1 ? 0 : values[3];
  placement.Known = true;
  return placement;
}

std::string FormatWindowPos(const WindowPlacement& placement) {
  // Without a known placement the main window's default rectangle is written, as when the
  // program runs without a main window.
  if (!placement.Known) return "0 0 640 480";
  return std::to_string(placement.Left) + " " + std::to_string(placement.Top) + " " +
         std::to_string(placement.Width) + " " + std::to_string(placement.Height);
}

void ApplyOption(const OptionField& field, std::string_view value, SettingsData* s) {
  switch (field.Kind) {
    case OptionKind::kIgnored:
      return;
    case OptionKind::kFlags:
      s->*field.Flags = ParseUnsignedSetting(value);
      return;
    case OptionKind::kNumber:
      StoreNumber(field.Id, ParseNumberSetting(value), &(s->*field.Number));
      return;
    case OptionKind::kSigned:
      s->*field.Signed = ParseSignedSetting(value);
      return;
    case OptionKind::kChar:
      s->*field.Char = value.front();
      return;
    case OptionKind::kText:
      if (field.MaxLength != 0 && value.size() > field.MaxLength)
        value = value.substr(0, field.MaxLength);
      s->*field.Text = std::string(value);
      return;
    case OptionKind::kWindowPos:
      s->WindowPos = ParseWindowPos(value);
      return;
  }
}

// A value is one line of the file: a line break inside it would start a new key or section.
std::string OneLine(std::string_view value) {
  std::string out(value);
  std::replace_if(
      out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return out;
}

std::string FormatOption(const OptionField& field, const SettingsData& s) {
  switch (field.Kind) {
    case OptionKind::kIgnored:
      return {};
    case OptionKind::kFlags:
      return std::to_string(s.*field.Flags);
    case OptionKind::kNumber:
      return std::to_string(NumberToWrite(field.Id, s.*field.Number));
    case OptionKind::kSigned:
      return std::to_string(s.*field.Signed);
    case OptionKind::kChar: {
      const char c = s.*field.Char;
      return c == '\0' ? std::string() : OneLine(std::string(1, c));
    }
    case OptionKind::kText:
      return OneLine(s.*field.Text);
    case OptionKind::kWindowPos:
      return FormatWindowPos(s.WindowPos);
  }
  return {};
}

bool EqualAsciiNoCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

bool IsOptionKey(std::string_view key) {
  for (const OptionKeyRow& row : kOptionKeys)
    if (!OptionKeyName(row).empty() && EqualAsciiNoCase(OptionKeyName(row), key)) return true;
  return false;
}

// Key of slot `index` (from 0) of a list.
std::string SlotKey(std::size_t index) { return std::to_string(index + 1); }

void ApplyList(const platform::Profile& profile, std::string_view section,
               std::span<std::string> slots) {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const std::string* value = platform::FindProfileValue(profile, section, SlotKey(i));
    if (value != nullptr && !value->empty()) slots[i] = *value;
  }
}

void StoreList(std::span<const std::string> slots, std::string_view section,
               platform::Profile* profile) {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].empty()) {
      platform::DeleteProfileKey(profile, section, SlotKey(i));
    } else {
      platform::SetProfileString(profile, section, SlotKey(i), OneLine(slots[i]));
    }
  }
}

platform::ProfileSection* FindOrAddSection(platform::Profile* profile, std::string_view name) {
  for (platform::ProfileSection& section : profile->Sections)
    if (EqualAsciiNoCase(section.Name, name)) return &section;
  profile->Sections.push_back({std::string(name), {}, {}});
  return &profile->Sections.back();
}

unsigned FileCodePage(const platform::Profile& profile) {
  const std::string* value = platform::FindProfileValue(profile, kOptionsSection, "CodePage");
  if (value != nullptr && !value->empty()) return ParseNumberSetting(*value);
  return Settings().CodePage;
}

}  // namespace

SettingsData& Settings() {
  static SettingsData settings;
  return settings;
}

void ResetSettings() { Settings() = SettingsData(); }

std::string SettingsFileToRead(std::string_view directory) {
  std::string path = platform::JoinPath(directory, kSettingsFileName);
  if (platform::FileExists(path)) return path;
  path = platform::JoinPath(directory, kOldSettingsFileName);
  if (platform::FileExists(path)) return path;
  return {};
}

std::string SettingsFileToWrite(std::string_view directory) {
  return platform::JoinPath(directory, kSettingsFileName);
}

namespace {

platform::Profile ParseSettingsBytes(const std::string& bytes) {
  // The code page is named inside the file in plain digits, so a first parse of the raw bytes
  // finds it before the text is decoded.
  const unsigned code_page = FileCodePage(platform::ParseProfile(bytes));
  return platform::ParseProfile(platform::DecodeTextFileBytes(bytes, code_page));
}

std::string FormatSettingsBytes(const platform::Profile& profile) {
  return platform::CodePageToUtf8(platform::FormatProfile(profile), FileCodePage(profile));
}

}  // namespace

bool LoadSettingsFile(std::string_view path, platform::Profile* profile) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, &bytes)) return false;
  *profile = ParseSettingsBytes(bytes);
  return true;
}

bool SaveSettingsFile(std::string_view path, const platform::Profile& profile) {
  const std::string bytes = FormatSettingsBytes(profile);
  // Every run saves the settings at its end; a file that already holds them is left alone, so
  // that a short run (a search from the command line) does not wait for the disk.
  std::string held;
  if (platform::ReadWholeFile(path, &held) && held == bytes) return true;
  return platform::WriteWholeFile(path, bytes);
}

void ApplySettingsProfile(const platform::Profile& profile, SettingsData* settings) {
  for (std::size_t i = 0; i < std::size(kOptionFields); ++i) {
    const std::string* value =
        platform::FindProfileValue(profile, kOptionsSection, OptionKeyName(kOptionKeys[i]));
    if (value == nullptr || value->empty()) continue;
    ApplyOption(kOptionFields[i], *value, settings);
  }
  ApplyList(profile, kFilesSection, settings->RecentFiles);
  ApplyList(profile, kSearchesSection, settings->RecentSearches);
}

void StoreSettingsProfile(const SettingsData& settings, platform::Profile* profile) {
  platform::ProfileSection* options = FindOrAddSection(profile, kOptionsSection);
  std::vector<platform::ProfileEntry> entries;
  entries.reserve(std::size(kOptionFields) + options->Entries.size());
  for (std::size_t i = 0; i < std::size(kOptionFields); ++i) {
    if (kOptionFields[i].Kind == OptionKind::kIgnored) continue;
    entries.push_back(
        {std::string(OptionKeyName(kOptionKeys[i])), FormatOption(kOptionFields[i], settings)});
  }
  // Keys that are not options (the diagnostic key "Log", keys of later versions) follow the table.
  for (platform::ProfileEntry& entry : options->Entries)
    if (!IsOptionKey(entry.Key)) entries.push_back(std::move(entry));
  options->Entries = std::move(entries);
  StoreList(settings.RecentFiles, kFilesSection, profile);
  StoreList(settings.RecentSearches, kSearchesSection, profile);
}

bool ReadSettingsFrom(std::string_view directory) {
  const std::string path = SettingsFileToRead(directory);
  platform::Profile profile;
  if (path.empty() || !LoadSettingsFile(path, &profile)) {
    LogDiagnostic(107);
    return false;
  }
  ApplySettingsProfile(profile, &Settings());
  StartLogFromSetting(platform::GetProfileString(profile, kOptionsSection, "Log", ""));
  return true;
}

bool WriteSettingsTo(std::string_view directory) {
  // Start from the file as it is, so that sections of other parts survive. Before the first
  // write that is the older file, whose saved searches would otherwise be lost.
  platform::Profile profile;
  const std::string existing = SettingsFileToRead(directory);
  std::string held;  // read once: parsed here, and compared below with what would be written
  if (!existing.empty()) {
    if (!platform::ReadWholeFile(existing, &held)) {
      // A file that exists but cannot be read must not be replaced by one without its sections.
      LogDiagnostic(108);
      return false;
    }
    profile = ParseSettingsBytes(held);
  }
  StoreSettingsProfile(Settings(), &profile);
  const std::string path = SettingsFileToWrite(directory);
  const std::string bytes = FormatSettingsBytes(profile);
  // A file that already holds the settings is left alone (see SaveSettingsFile).
  if (existing == path && held == bytes) return true;
  if (!platform::MakeDirectories(directory) || !platform::WriteWholeFile(path, bytes)) {
    LogDiagnostic(108);
    return false;
  }
  return true;
}

bool ReadSettings() { return ReadSettingsFrom(platform::ConfigDirectory()); }

bool WriteSettings() { return WriteSettingsTo(platform::ConfigDirectory()); }

}  // namespace app
