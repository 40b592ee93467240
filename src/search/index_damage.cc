/*
 * Records the descriptors of files where reading code found damage, in one function-static list.
 * TakeIndexDamage removes the descriptors of an index's three files and reports whether any was
 * listed. ForgetIndexDamage empties the list.
 */
#include "search/index_damage.h"

#include <algorithm>
#include <vector>

#include "search/index_files.h"

namespace search {
namespace {

// Descriptors of the files where damage was noted. One thread; a handful at most.
std::vector<int>& Noted() {
  static std::vector<int> noted;
  return noted;
}

// Removes every copy of fd from the list and reports whether there was at least one.
bool Take(int fd) {
  std::vector<int>& noted = Noted();
  const auto end = std::remove(noted.begin(), noted.end(), fd);
  const bool found = end != noted.end();
  noted.erase(end, noted.end());
  return found;
}

}  // namespace

void NoteIndexDamage(const platform::File& file) {
  if (!platform::IsOpen(file)) return;
  std::vector<int>& noted = Noted();
  // A file noted twice stays listed once.
  if (std::find(noted.begin(), noted.end(), file.Fd) == noted.end()) noted.push_back(file.Fd);
}

bool TakeIndexDamage(const Index& index) {
  if (Noted().empty() || !IsIndexOpen(index)) return false;
  // All three Take calls run, so each of the index's files loses its note even after an earlier
  // one matched.
  bool damaged = Take(index.Terms.File.Fd);
  if (Take(index.DirectoryFile.Fd)) damaged = true;
  if (Take(index.Occurrences.File.Fd)) damaged = true;
  return damaged;
}

void ForgetIndexDamage() { Noted().clear(); }

}  // namespace search
