// The most recently used lists of the settings: databases opened (File menu items 1020-1023) and
// search texts. Slot 0 is the newest; an empty slot holds nothing.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace app {

// Puts `entry` in the first slot: an equal entry leaves its slot, the entries above it move one
// slot down, and when there was none the last entry falls off. An empty entry changes nothing.
// Entries are equal when their bytes are (file names on Linux differ by case).
void AddRecentEntry(std::string_view entry, std::span<std::string> slots);

// AddRecentEntry on Settings().RecentFiles and Settings().RecentSearches.
void AddRecentFile(std::string_view path);
void AddRecentSearch(std::string_view text);

}  // namespace app
