// The four global word lists that every database shares, loaded at start-up from global files:
// the synonym list, the glossary, the name list and the ignore list. The synonym list and the
// glossary can be edited while the program runs; at exit (or on Save) each is written back when
// its file is writable and its block differs from the one loaded. There is no modified flag.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/startup/string_list.h"

namespace startup {

struct GlobalList {
  std::string Path;  // where the list was found, or where it would be written
  StringList List;
  bool ReadOnly = false;             // the file is read-only: never written back
  std::uint32_t LoadedChecksum = 0;  // BlockChecksum of the block as loaded or last written
  std::string LoadedBlock;           // the block as loaded or last written
};

struct GlobalLists {
  GlobalList Synonyms;  // "synonym.lst"
  GlobalList Glossary;  // "glossary.lst"
  GlobalList Names;     // "name.lst"
  GlobalList Ignore;    // "ignore.lst"
};

inline constexpr std::string_view kSynonymFile = "synonym.lst";
inline constexpr std::string_view kGlossaryFile = "glossary.lst";
inline constexpr std::string_view kNameFile = "name.lst";
inline constexpr std::string_view kIgnoreFile = "ignore.lst";

// The program's lists; empty until LoadGlobalLists.
[[nodiscard]] GlobalLists& Lists();

// Loads the four lists in order, each found as a global file. An absent file gives an empty list
// and nothing is reported; a file too big to load shows message 324 and gives an empty list,
// as does an unreadable one; either is then held read-only so that it is never overwritten.
void LoadGlobalLists(GlobalLists* lists);

[[nodiscard]] std::uint32_t ListChecksum(const StringList& list);
// Whether the list should be offered for writing: its file is writable and its block differs
// from the one loaded. The checksum alone would miss a change of only the eighth bit of a
// character (é for i), which it does not see; the block comparison does not.
[[nodiscard]] bool ListChanged(const GlobalList& list);

// Writes a changed list back. With `question` (425 or 429) the user is asked with Yes and No
// first; 0 writes without asking. True when nothing needed writing, the user said No, or the
// write succeeded; the loaded state then follows the file.
[[nodiscard]] bool SaveChangedList(unsigned question, GlobalList* list);

}  // namespace startup
