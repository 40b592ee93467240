// SetFlag, ClearFlag and ToggleFlag: the commands that change a flags word of the settings at run
// time, by group name and mask.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/settings.h"

namespace app {

// The groups the commands accept, and the flags word of each. Group names are part of the
// command language: never rename them.
struct FlagGroupRow {
  std::string_view Name;
  std::uint32_t SettingsData::*Word;
};

inline constexpr FlagGroupRow kFlagGroups[] = {
    {"EditFind", &SettingsData::EditFindFlags}, {"Export", &SettingsData::ExportFlags},
    {"File", &SettingsData::FileFlags},         {"Import", &SettingsData::ImportFlags},
    {"Log", &SettingsData::LogFlags},           {"Print", &SettingsData::PrintFlags},
    {"Record", &SettingsData::RecordFlags},     {"Retro", &SettingsData::RetroFlags},
    {"Sort", &SettingsData::SortFlags},         {"Search", &SettingsData::SearchFlags},
    {"Spell", &SettingsData::SpellFlags},       {"View", &SettingsData::ViewFlags},
};

// ViewFlags bit that hides the menu bar. Stored in settings files: never renumber it.
inline constexpr std::uint32_t kViewHideMenuBar = 0x1000;

// The group's flags word becomes word OR mask, word AND NOT mask, or word XOR mask. The group is
// compared without regard to case; the mask is a number, decimal or "0x" hexadecimal. A group
// that is not in kFlagGroups changes nothing and gives false.
[[nodiscard]] bool SetFlag(std::string_view group, std::string_view mask);
[[nodiscard]] bool ClearFlag(std::string_view group, std::string_view mask);
[[nodiscard]] bool ToggleFlag(std::string_view group, std::string_view mask);

// The shell re-applies the menu bar (hidden while kViewHideMenuBar is set) and refreshes the frame
// whenever a command changes the View group. nullptr removes the hook.
using ViewFlagsHook = void (*)(std::uint32_t view_flags);
void SetViewFlagsHook(ViewFlagsHook hook);

}  // namespace app
