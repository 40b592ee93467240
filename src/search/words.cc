/*
 * Splits text into words: NextFieldWord walks stored field text at index time, and
 * ExtractSearchWord cuts one search word at a time for a given index type. Both move a caller-held
 * cursor, so repeated calls with the same cursor visit the text once in order. Word characters
 * come from the character value table, value characters from the Intl settings, and TakeRun
 * applies each type's accept rule and length cap.
 */
#include "search/words.h"

#include "search/term_key.h"
#include "values/char_class.h"
#include "values/date_tokens.h"
#include "values/intl_settings.h"
#include "values/value_key.h"

namespace search {
namespace {

// Counted after the "{": a braced word is at most this many characters plus its two braces.
constexpr std::size_t kMaxBracedLetters = 28;
constexpr std::size_t kMaxValueLength = 66;

bool IsWord(const values::CharValueTable& table, char c) {
  return values::IsWordChar(table, static_cast<unsigned char>(c));
}

bool IsSearchWordChar(const values::CharValueTable& table, char c, bool search_mode) {
  return IsWord(table, c) || (search_mode && (c == '*' || c == '"'));
}

// Takes a run from `at` while `accept(at)` gives the length of an accepted piece (0 stops); keeps
// the first `limit` characters and passes over the rest of the run.
template <typename Accept>
std::string TakeRun(std::string_view text, std::size_t* at, std::size_t limit, Accept accept) {
  std::string out;
  while (*at < text.size()) {
    const std::size_t n = accept(*at);
    // The cursor only ever moves by whole accepted pieces, so a currency symbol is never split
    // even when the limit falls inside it.
    if (n == 0) break;
    for (std::size_t i = 0; i < n; ++i) {
      if (out.size() < limit) out.push_back(text[*at + i]);
    }
    *at += n;
  }
  return out;
}

// A separator of '\0' counts as unset and matches no character, so a digit run is then the whole
// value.
bool IsSep(char c, char separator) { return separator != '\0' && c == separator; }

// Characters a typed value of `index_type` is made of, as a piece length at `at` (0: none).
std::size_t ValuePieceAt(std::string_view text, std::size_t at, int index_type) {
  const values::IntlSettings& intl = values::Intl();
  const char c = text[at];
  // Digits are accepted before the switch, so every type, the default one included, takes them.
  if (values::IsDigitChar(c)) return 1;
  switch (index_type) {
    case values::kKindDate:
      return IsSep(c, intl.DateSeparator) ? 1 : 0;
    case values::kKindTime:
      return IsSep(c, intl.TimeSeparator) ? 1 : 0;
    case values::kKindNumber:
    case values::kKindCurrency: {
      if (c == '+' || c == '-' || IsSep(c, intl.DecimalSeparator) ||
          IsSep(c, intl.ThousandSeparator)) {
        return 1;
      }
      // A number stops here; only a currency also takes the symbol and parentheses.
      if (index_type == values::kKindNumber) return 0;
      const std::string_view symbol = intl.CurrencySymbol;
      if (!symbol.empty() && text.substr(at, symbol.size()) == symbol) return symbol.size();
      // Only the negative-currency settings 0 and 4 put parentheses around an amount.
      const bool parens = intl.NegativeCurrency == 0 || intl.NegativeCurrency == 4;
      return parens && (c == '(' || c == ')') ? 1 : 0;
    }
    case values::kKindInteger:
      return c == '+' || c == '-' || IsSep(c, intl.ThousandSeparator) ? 1 : 0;
    default:
      return 0;
  }
}

bool IsBracedChar(char c) { return values::IsDigitChar(c) || values::IsLetterChar(c) || c == '_'; }

}  // namespace

bool NextFieldWord(const values::CharValueTable& table, std::string_view text, std::size_t* cursor,
                   std::string_view* word) {
  std::size_t at = *cursor;
  while (at < text.size()) {
    // Byte 17 first: a table may make it a word character, but it always opens an object.
    if (text[at] == kObjectStart) {
      const std::size_t end = text.find(kObjectEnd, at + 1);
      // An object reference with no closing byte runs to the end of the text, and the walk then
      // ends with false.
      at = end == std::string_view::npos ? text.size() : end + 1;
      continue;
    }
    if (!IsWord(table, text[at])) {
      ++at;
      continue;
    }
    const std::size_t start = at;
    while (at < text.size() && text[at] != kObjectStart && IsWord(table, text[at])) ++at;
    // The view is clipped to kMaxWordLength, while the cursor has already moved past the whole
    // run.
    const std::size_t length = at - start < kMaxWordLength ? at - start : kMaxWordLength;
    *word = text.substr(start, length);
    *cursor = at;
    return true;
  }
  return false;
}

std::string ExtractSearchWord(const values::CharValueTable& table, std::string_view text,
                              std::size_t* cursor, int index_type, bool search_mode) {
  std::size_t at = *cursor;
  while (at < text.size() && values::IsBlankOrTab(text[at])) ++at;

  // A "{" with no "}" anywhere after it is not a braced word; the text is then read by index type.
  if (at < text.size() && text[at] == '{' && text.find('}', at + 1) != std::string_view::npos) {
    std::size_t end = at + 1;
    while (end < text.size() && end - at - 1 < kMaxBracedLetters && IsBracedChar(text[end])) ++end;
    // The "}" is taken only when it ends the scan; a brace holding more than 28 characters or
    // another character yields "{" and the scanned part without "}", and the cursor stops there.
    if (end < text.size() && text[end] == '}') ++end;
    std::string word(text.substr(at, end - at));
    (void)values::ExpandDateTokens(&word);
    *cursor = end;
    return word;
  }

  std::string word;
  switch (index_type) {
    case values::kKindText:
      while (at < text.size() && !IsSearchWordChar(table, text[at], search_mode)) ++at;
      word = TakeRun(text, &at, kMaxWordLength, [&](std::size_t i) -> std::size_t {
        return IsSearchWordChar(table, text[i], search_mode) ? 1 : 0;
      });
      break;
    case values::kKindType:
    case values::kKindName: {
      const char prefix = index_type == values::kKindType ? ':' : '!';
      while (at < text.size() && text[at] != prefix && !IsWord(table, text[at])) ++at;
      // The prefix is consumed only once, so for "::x" the word stops at the second ":" and is
      // empty.
      if (at < text.size() && text[at] == prefix) ++at;
      word = TakeRun(text, &at, kMaxNameLength,
                     [&](std::size_t i) -> std::size_t { return IsWord(table, text[i]) ? 1 : 0; });
      break;
    }
    case values::kKindDate:
    case values::kKindTime:
    case values::kKindNumber:
    case values::kKindCurrency:
    case values::kKindInteger:
      word = TakeRun(text, &at, kMaxValueLength,
                     [&](std::size_t i) { return ValuePieceAt(text, i, index_type); });
      break;
    // Other types return an empty word, with the cursor already moved past the leading blanks.
    default:
      break;
  }
  *cursor = at;
  return word;
}

}  // namespace search
