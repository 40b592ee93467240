/*
 * Checks field text against rules that need no record: a character-by-character template match, a
 * vocabulary test that reports the first unknown word, and a whole-entry pick-list test. Both list
 * checks split the zero-separated list with ListEntries. The vocabulary check splits the list
 * entries and the text into words with the same CharValueTable, so both sides break at the same
 * characters.
 */
#include "values/field_checks.h"

#include <set>
#include <vector>

#include "values/case_table.h"
#include "values/char_class.h"

namespace values {
namespace {

// Stops at the first empty entry, which ends a string list, and ignores anything after it. A last
// entry without a closing zero byte is still taken.
std::vector<std::string_view> ListEntries(std::string_view list) {
  std::vector<std::string_view> entries;
  std::size_t at = 0;
  while (at < list.size()) {
    const std::size_t end = list.find('\0', at);
    const std::size_t stop = end == std::string_view::npos ? list.size() : end;
    if (stop == at) break;
    entries.push_back(list.substr(at, stop - at));
    at = stop + 1;
  }
  return entries;
}

// Every run of word characters of `text`, cut at kMaxCheckedWord characters.
std::vector<std::string_view> Words(const CharValueTable& table, std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && !IsWordChar(table, static_cast<unsigned char>(text[at]))) ++at;
    const std::size_t start = at;
    while (at < text.size() && IsWordChar(table, static_cast<unsigned char>(text[at]))) ++at;
    // Only the kept view is cut; the scan still skips the whole run. A long word is therefore
    // compared by its first kMaxCheckedWord characters.
    if (at > start) words.push_back(text.substr(start, std::min(at - start, kMaxCheckedWord)));
  }
  return words;
}

// `rule` is one template character. An unrecognised rule character must appear literally in the
// text. 'L' accepts Y, N, T and F in either case, while 'Y' accepts only Y or N. '!' accepts
// anything and rewrites *c, which is why the character is passed by pointer.
bool Accepts(const CharValueTable& table, char rule, char* c) {
  const auto u = static_cast<unsigned char>(*c);
  switch (rule) {
    case '!':
      *c = static_cast<char>(ToUpper(u));
      return true;
    case '#':
      return IsDigitChar(*c) || *c == ' ' || *c == '+' || *c == '-';
    case '9':
      return IsDigitChar(*c);
    case 'A':
      return IsLetterChar(*c);
    case 'L':
      return std::string_view("YyNnTtFf").find(*c) != std::string_view::npos;
    case 'N':
      return IsLetterChar(*c) || IsDigitChar(*c);
    case 'T':
      return IsWordChar(table, u);
    case 'X':
      return true;
    case 'Y':
      return std::string_view("YyNn").find(*c) != std::string_view::npos;
    default:
      return *c == rule;
  }
}

}  // namespace

bool MatchesTemplate(const CharValueTable& table, std::string_view format, std::string* text) {
  if (text->empty()) return true;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // Text shorter than the template fails at the first missing position. With template "99-99",
    // the text "12-3" fails at index 4. Longer text fails the final length comparison.
    if (i >= text->size()) return false;
    if (!Accepts(table, format[i], &(*text)[i])) return false;
  }
  return text->size() == format.size();
}

std::string FirstWordNotInVocabulary(const CharValueTable& table, std::string_view text,
                                     std::string_view list) {
  std::set<std::string> known;
  for (std::string_view entry : ListEntries(list)) {
    // Each word of a multi-word entry counts as known. Both sides are lowered with LowerCase, so
    // the set lookup ignores case.
    for (std::string_view word : Words(table, entry)) known.insert(LowerCase(word));
  }
  for (std::string_view word : Words(table, text)) {
    if (known.count(LowerCase(word)) == 0) return std::string(word);
  }
  return std::string();
}

bool IsInPickList(std::string_view text, std::string_view list) {
  // There is no word splitting here, so an entry containing spaces must match the whole text,
  // differing at most in case.
  for (std::string_view entry : ListEntries(list)) {
    if (EqualNoCase(entry, text)) return true;
  }
  return false;
}

}  // namespace values
