// String lists: the word lists that every database shares (synonyms, glossary, names, ignored
// words). In memory a list is one block of zero-terminated entries ended by an empty entry; on
// disk it is text, one entry per line. Line breaks inside an entry are held as 0x0E (carriage
// return) and 0x0F (line feed) so that an entry never spans two lines of the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace startup {

struct StringList {
  std::string Block = std::string(1, '\0');  // entries, each followed by '\0', then '\0'
};

// A list file larger than this is refused as too big to load (message 324).
inline constexpr std::uint64_t kMaxStringListBytes = 16u << 20;

// The list of a file's decoded text: one entry per line (lines end at carriage return, line feed
// or their pair, and are cut at `max_line` characters); empty lines and lines beginning with ";"
// or "#" are comments. A zero byte inside a line becomes a blank, since it would end the entry.
[[nodiscard]] StringList StringListFromText(std::string_view text, std::size_t max_line);
// The file text of a list: each entry with 0x0E and 0x0F turned back into carriage return and
// line feed, followed by carriage return and line feed.
[[nodiscard]] std::string StringListText(const StringList& list);

[[nodiscard]] std::vector<std::string_view> StringListEntries(const StringList& list);
// Appends an entry (line breaks held as 0x0E and 0x0F; zero bytes become blanks).
void AddStringListEntry(std::string_view entry, StringList* list);

enum class ListRead : std::uint8_t { kLoaded, kAbsent, kTooBig, kUnreadable };

// Reads a list file (decoded as every text file the system reads). A file that does not exist is
// kAbsent and gives nothing to report; one above kMaxStringListBytes shows message 324. *list is
// changed only when the result is kLoaded.
[[nodiscard]] ListRead ReadStringListFile(std::string_view path, StringList* list);
// Writes the list as UTF-8 text through a temporary name. Message 300 when the file cannot be
// created, 357 when the write fails; the file on disk is then as it was.
[[nodiscard]] bool WriteStringListFile(std::string_view path, const StringList& list);

}  // namespace startup
