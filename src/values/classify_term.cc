// ClassifyTerm: what kind of value a word of search or field text looks like, from the mix of
// its characters.
#include <array>
#include <string_view>

#include "values/case_table.h"
#include "values/char_class.h"
#include "values/intl_settings.h"
#include "values/value_key.h"

namespace values {
namespace {

constexpr std::size_t kMaxNameLength = 31;

// A legal name (letter or underscore, then letters, digits or underscores, at most 31) that fills
// the text up to its end or the first white space.
bool IsLegalNameTerm(std::string_view text) {
  if (text.empty() || !(IsLetterChar(text[0]) || text[0] == '_')) return false;
  std::size_t n = 0;
  while (n < text.size() && !IsWhiteSpace(text[n])) {
    const char c = text[n];
    if (!(IsLetterChar(c) || IsDigitChar(c) || c == '_')) return false;
    ++n;
  }
  return n <= kMaxNameLength;
}

struct TokenRow {
  std::string_view Token;
  int Kind;
};
constexpr std::array<TokenRow, 4> kTokens = {{{"{Today}", kKindDate},
                                              {"{Yesterday}", kKindDate},
                                              {"{Tomorrow}", kKindDate},
                                              {"{Now}", kKindTime}}};

int TokenKind(std::string_view text) {
  for (const TokenRow& row : kTokens) {
    if (text.size() < row.Token.size()) continue;
    if (!EqualNoCase(text.substr(0, row.Token.size()), row.Token)) continue;
    if (text.size() == row.Token.size() || IsWhiteSpace(text[row.Token.size()])) return row.Kind;
  }
  return kKindNone;
}

bool Contains(std::string_view text, std::string_view part) {
  return !part.empty() && text.find(part) != std::string_view::npos;
}
bool Contains(std::string_view text, char c) {
  return c != '\0' && text.find(c) != std::string_view::npos;
}

}  // namespace

int ClassifyTerm(const CharValueTable& table, std::string_view text) {
  while (!text.empty() && IsBlankOrTab(text.front())) text.remove_prefix(1);
  if (text.empty()) return kKindNone;
  if (text[0] == ':' || text[0] == '!') {
    if (!IsLegalNameTerm(text.substr(1))) return kKindNone;
    return text[0] == ':' ? kKindType : kKindName;
  }
  if (const int kind = TokenKind(text); kind != kKindNone) return kind;

  // Everything below looks only at the first run up to white space, the currency symbol
  // included, so that "5 $" is not an amount while "$5" is.
  std::size_t end = 0;
  while (end < text.size() && !IsWhiteSpace(text[end])) ++end;
  const std::string_view term = text.substr(0, end);
  int non_word = 0, letters = 0, digits = 0, punctuation = 0;
  for (const char c : term) {
    if (!IsWordChar(table, static_cast<unsigned char>(c))) ++non_word;
    if (IsDigitChar(c)) {
      ++digits;
    } else if (IsLetterChar(c)) {
      ++letters;
    } else {
      ++punctuation;
    }
  }
  const IntlSettings& intl = Intl();
  if (punctuation > 0 && digits > 0) {
    if (Contains(term, std::string_view(intl.CurrencySymbol))) return kKindCurrency;
    if (letters == 0) {
      if (Contains(term, intl.TimeSeparator)) return kKindTime;
      if (Contains(term, intl.DecimalSeparator)) return kKindNumber;
    }
  }
  if (non_word > 0 && digits > 0 && punctuation >= 2 && letters == 0) {
    return (term[0] == '-' || term[0] == '+') ? kKindNumber : kKindDate;
  }
  return kKindText;
}

}  // namespace values
