/*
 * Reads and writes profile text as sections of key=value entries plus other kept lines, and looks
 * up or edits values by section and key names compared without ASCII case. ParseProfile builds the
 * Profile that FormatProfile turns back into text, and LoadProfile and SaveProfile join these to
 * whole-file reads and writes. The finders return pointers into Sections and Entries, so a later
 * push_back on either can leave them dangling. When a name repeats, every lookup and edit uses the
 * first match.
 */
#include "platform/profile.h"

#include "platform/file.h"

namespace platform {

// Only A to Z are folded, so bytes above 127 must match exactly; "Main" equals "MAIN", and strings
// of different lengths never match.
bool EqualAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

namespace {

// Trailing '\r' is also stripped so that files with CRLF line ends parse like LF files.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The writable twin of FindProfileSection, used by the setters.
ProfileSection* FindSection(Profile* profile, std::string_view name) {
  for (ProfileSection& s : profile->Sections)
    if (EqualAsciiNoCase(s.Name, name)) return &s;
  return nullptr;
}

}  // namespace

Profile ParseProfile(std::string_view text) {
  Profile profile;
  profile.Sections.push_back({});  // lines before the first section
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without '\n' is still taken, and the rest becomes empty to end the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::string_view trimmed = Trim(line);
    if (!trimmed.empty() && trimmed.front() == '[') {
      const std::size_t close = trimmed.find(']');
      ProfileSection section;
      // The name runs from after '[' to the first ']', or to the end of the line without one:
      // "[Main] x" and "[Main" both give "Main".
      section.Name = std::string(trimmed.substr(1, close == std::string_view::npos
                                                       ? std::string_view::npos
                                                       : close - 1));
      profile.Sections.push_back(std::move(section));
      continue;
    }
    const std::size_t equals = trimmed.find('=');
    // A blank line makes find return npos, so front() is never reached on an empty view; blank
    // lines are dropped, and ';' lines or lines with no '=' are kept as Other.
    if (equals == std::string_view::npos || trimmed.front() == ';') {
      if (!trimmed.empty()) profile.Sections.back().Other.emplace_back(trimmed);
      continue;
    }
    // The first '=' splits the line: "a = b=c" gives key "a" and value "b=c". A repeated key is
    // kept twice, but lookups find only the first.
    profile.Sections.back().Entries.push_back(
        {std::string(Trim(trimmed.substr(0, equals))), std::string(Trim(trimmed.substr(equals + 1)))});
  }
  // Drops the unnamed leading section when nothing came before the first header, so empty text
  // gives no sections at all.
  if (profile.Sections.front().Entries.empty() && profile.Sections.front().Other.empty())
    profile.Sections.erase(profile.Sections.begin());
  return profile;
}

// Sections are separated by a blank line, and each section's Other lines are written before its
// entries.
std::string FormatProfile(const Profile& profile) {
  std::string out;
  for (const ProfileSection& s : profile.Sections) {
    if (!out.empty()) out += '\n';
    if (!s.Name.empty()) out += "[" + s.Name + "]\n";
    for (const std::string& other : s.Other) out += other + "\n";
    for (const ProfileEntry& e : s.Entries) out += e.Key + "=" + e.Value + "\n";
  }
  return out;
}

// On a failed read the profile is reset to empty, so the caller never works with stale contents.
bool LoadProfile(std::string_view path, Profile* profile) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes)) {
    *profile = Profile();
    return false;
  }
  *profile = ParseProfile(bytes);
  return true;
}

bool SaveProfile(std::string_view path, const Profile& profile) {
  return WriteWholeFile(path, FormatProfile(profile));
}

const ProfileSection* FindProfileSection(const Profile& profile, std::string_view section) {
  for (const ProfileSection& s : profile.Sections)
    if (EqualAsciiNoCase(s.Name, section)) return &s;
  return nullptr;
}

const std::string* FindProfileValue(const Profile& profile, std::string_view section,
                                    std::string_view key) {
  const ProfileSection* s = FindProfileSection(profile, section);
  if (s == nullptr) return nullptr;
  for (const ProfileEntry& e : s->Entries)
    if (EqualAsciiNoCase(e.Key, key)) return &e.Value;
  return nullptr;
}

std::string GetProfileString(const Profile& profile, std::string_view section,
                             std::string_view key, std::string_view fallback) {
  const std::string* value = FindProfileValue(profile, section, key);
  return value ? *value : std::string(fallback);
}

// A new section is appended at the end, and its address is taken only after the push_back; a
// matched key keeps its original spelling.
void SetProfileString(Profile* profile, std::string_view section, std::string_view key,
                      std::string_view value) {
  ProfileSection* s = FindSection(profile, section);
  if (s == nullptr) {
    profile->Sections.push_back({std::string(section), {}, {}});
    s = &profile->Sections.back();
  }
  for (ProfileEntry& e : s->Entries) {
    if (EqualAsciiNoCase(e.Key, key)) {
      e.Value = std::string(value);
      return;
    }
  }
  s->Entries.push_back({std::string(key), std::string(value)});
}

void DeleteProfileKey(Profile* profile, std::string_view section, std::string_view key) {
  ProfileSection* s = FindSection(profile, section);
  if (s == nullptr) return;
  // Removes every entry with that key, duplicates included, and keeps the section even when it
  // becomes empty.
  std::erase_if(s->Entries, [&](const ProfileEntry& e) { return EqualAsciiNoCase(e.Key, key); });
}

}  // namespace platform
