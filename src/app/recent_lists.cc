/*
 * Keeps the most recently used lists as fixed slot arrays in Settings(), moving entries between
 * slots instead of growing the lists.
 */
#include "app/recent_lists.h"

#include <algorithm>

#include "app/settings.h"

namespace app {

void AddRecentEntry(std::string_view entry, std::span<std::string> slots) {
  if (entry.empty() || slots.empty()) return;
  auto found = std::find(slots.begin(), slots.end(), entry);
  // With no equal entry the last slot is dropped: slots {a,b,c} plus b give {b,a,c}, and plus d
  // give {d,a,b}.
  if (found == slots.end()) found = slots.end() - 1;
  std::move_backward(slots.begin(), found, found + 1);
  slots.front() = std::string(entry);
}

void AddRecentFile(std::string_view path) { AddRecentEntry(path, Settings().RecentFiles); }

void AddRecentSearch(std::string_view text) { AddRecentEntry(text, Settings().RecentSearches); }

}  // namespace app
