// Profile files: sections in brackets followed by key=value lines. Section and key names compare
// without regard to ASCII case. A write keeps every other section, key and line of the file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ProfileEntry {
  std::string Key;
  std::string Value;
};

struct ProfileSection {
  std::string Name;
  std::vector<ProfileEntry> Entries;
  std::vector<std::string> Other;  // lines that are not key=value (comments), kept in place order
};

struct Profile {
  std::vector<ProfileSection> Sections;
};

// Names of sections, keys and settings groups compare so: ASCII letters without regard to case.
[[nodiscard]] bool EqualAsciiNoCase(std::string_view a, std::string_view b);

// Parses profile text; never fails (lines that are neither sections nor keys are kept as Other).
[[nodiscard]] Profile ParseProfile(std::string_view text);
[[nodiscard]] std::string FormatProfile(const Profile& profile);

// Loads a profile file; false (profile empty) when the file cannot be read.
[[nodiscard]] bool LoadProfile(std::string_view path, Profile* profile);
// Writes the profile file as a whole, through a temporary name.
[[nodiscard]] bool SaveProfile(std::string_view path, const Profile& profile);

// The value of section/key, or nullptr. The pointer lives until the profile changes.
[[nodiscard]] const std::string* FindProfileValue(const Profile& profile, std::string_view section,
                                                  std::string_view key);
[[nodiscard]] std::string GetProfileString(const Profile& profile, std::string_view section,
                                           std::string_view key, std::string_view fallback);
// Sets section/key, appending the section or key when absent; existing keys keep their place.
void SetProfileString(Profile* profile, std::string_view section, std::string_view key,
                      std::string_view value);
void DeleteProfileKey(Profile* profile, std::string_view section, std::string_view key);
[[nodiscard]] const ProfileSection* FindProfileSection(const Profile& profile,
                                                       std::string_view section);

}  // namespace platform
