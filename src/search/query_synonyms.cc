/*
 * Builds the zero-terminated string list from a synonym file and looks words up in it.
 * FindSynonyms finds the first line whose first word, or with Wider any word, equals the value. It
 * returns that line's first word and the offset of its second word. ReadSynonymAt then reads the
 * word at such an offset and gives the offset after it, so a caller walks a line until the offset
 * is 0.
 */
#include "search/query_synonyms.h"

#include "search/query_clause.h"
#include "search/term_key.h"
#include "values/char_class.h"

namespace search {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The next word of a line from *at (blanks passed over); empty at the end of the line.
std::string_view NextWord(std::string_view line, std::size_t* at) {
  while (*at < line.size() && IsBlank(line[*at])) ++*at;
  const std::size_t start = *at;
  while (*at < line.size() && !IsBlank(line[*at])) ++*at;
  return line.substr(start, *at - start);
}

// Both words are cut to kMaxWordLength before the length check, so two words that are equal in
// their first kMaxWordLength characters match.
bool SameWord(const values::CharValueTable& table, std::string_view a, std::string_view b) {
  a = a.substr(0, kMaxWordLength);
  b = b.substr(0, kMaxWordLength);
  return a.size() == b.size() && CompareTermBodies(table, values::kKindText, a, b, a.size()) == 0;
}

// The position of the word after the one ending at `end` in the line starting at `line_start`;
// 0 when no word follows in that line.
std::size_t FollowingWord(std::string_view line, std::size_t line_start, std::size_t end) {
  std::size_t at = end;
  while (at < line.size() && IsBlank(line[at])) ++at;
  // The offset is counted from the start of the whole list. 0 can mean "none" because a second
  // word always lies after its line's first word.
  return at < line.size() ? line_start + at : 0;
}

}  // namespace

// Line ends may be \r\n, \r or \n. "a b\r\n;x\n\nc d" gives "a b", a zero, "c d" and two zeros. A
// line of only blanks is kept.
std::string MakeSynonymList(std::string_view file_text) {
  std::string list;
  std::size_t at = 0;
  while (at < file_text.size()) {
    std::size_t end = file_text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = file_text.size();
    const std::string_view line = file_text.substr(at, end - at);
    if (!line.empty() && line[0] != ';' && line[0] != '#') {
      list.append(line);
      list.push_back('\0');
    }
    at = end;
    if (at < file_text.size() && file_text[at] == '\r') ++at;
    if (at < file_text.size() && file_text[at] == '\n') ++at;
  }
  list.push_back('\0');
  return list;
}

bool FindSynonyms(const values::CharValueTable& table, std::string_view list,
                  std::uint32_t search_flags, std::string_view value, SynonymMatch* match) {
  const bool regular = (search_flags & kSearchRegularSynonyms) != 0;
  // Regular takes precedence, so with both flags set only first words are compared.
  const bool wider = !regular && (search_flags & kSearchWiderSynonyms) != 0;
  if (!regular && !wider) return false;
  std::size_t line_start = 0;
  // A zero at the start of a line is the list's end mark, so any lines after it are never reached.
  while (line_start < list.size() && list[line_start] != '\0') {
    std::size_t line_end = list.find('\0', line_start);
    if (line_end == std::string_view::npos) line_end = list.size();
    const std::string_view line = list.substr(line_start, line_end - line_start);
    std::size_t at = 0;
    const std::string_view first = NextWord(line, &at);
    const std::size_t first_end = at;
    bool found = !first.empty() && SameWord(table, first, value);
    while (!found && wider) {
      const std::string_view word = NextWord(line, &at);
      if (word.empty()) break;
      found = SameWord(table, word, value);
    }
    if (found) {
      match->FirstWord = std::string(first.substr(0, kMaxWordLength));
      match->NextPosition = FollowingWord(line, line_start, first_end);
      return true;
    }
    line_start = line_end + 1;
  }
  return false;
}

bool ReadSynonymAt(std::string_view list, std::size_t position, std::string* word,
                   std::size_t* next) {
  if (position >= list.size()) return false;
  std::size_t line_end = list.find('\0', position);
  if (line_end == std::string_view::npos) line_end = list.size();
  // The line that holds position is bounded by the zeros around it. NextWord then skips blanks
  // from position, so an offset that points into blanks reads the next word of the same line.
  std::size_t line_start = list.rfind('\0', position);
  line_start = line_start == std::string_view::npos ? 0 : line_start + 1;
  const std::string_view line = list.substr(line_start, line_end - line_start);
  std::size_t at = position - line_start;
  const std::string_view found = NextWord(line, &at);
  if (found.empty()) return false;
  *word = std::string(found.substr(0, kMaxWordLength));
  *next = FollowingWord(line, line_start, at);
  return true;
}

}  // namespace search
