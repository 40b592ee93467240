/*
 * Splits formula text into tokens, one per call. NextToken skips white space, looks at the first
 * character and either hands off to a reader for numbers, quoted strings, braced names or
 * identifiers, or handles separators and operator characters itself. Every reader moves the shared
 * Lexer position past what it consumed, so the caller calls NextToken until it gets kEnd or
 * kError. Every error path moves the position to the end of the text, so the next call gives kEnd.
 * The currency symbol, decimal separator and list separator are read from Intl() on each call, so
 * a change to them affects the next token.
 */
#include "values/expression_lexer.h"

#include "values/char_class.h"
#include "values/expression.h"
#include "values/intl_settings.h"

namespace values {
namespace {

// Letters, digits and underscore continue an identifier, but only a letter may start one, because
// NextToken tests IsLetterChar.
bool IsIdentifierChar(char c) { return IsLetterChar(c) || IsDigitChar(c) || c == '_'; }

Token Error(unsigned number) {
  Token token;
  token.Kind = TokenKind::kError;
  token.Error = number;
  return token;
}

Token Simple(TokenKind kind) {
  Token token;
  token.Kind = kind;
  return token;
}

// Takes the text from `start` up to the current position, so the caller must have advanced
// lexer->Pos first.
Token Number(const Lexer& lexer, std::size_t start) {
  Token token;
  token.Kind = TokenKind::kNumber;
  token.Text = std::string(lexer.Text.substr(start, lexer.Pos - start));
  return token;
}

// A number starting at the digit or currency character under the position.
Token ReadNumber(Lexer* lexer) {
  const std::string_view text = lexer->Text;
  const std::size_t start = lexer->Pos;
  // Only the first character of the currency symbol is matched. An empty symbol gives '\0', which
  // switches off both currency loops. With "$", the text "$12.50" gives the token text "$12.50".
  const std::string& symbol = Intl().CurrencySymbol;
  const char currency = symbol.empty() ? '\0' : symbol[0];
  const char decimal = Intl().DecimalSeparator;
  std::size_t& pos = lexer->Pos;
  while (pos < text.size() && currency != '\0' && text[pos] == currency) ++pos;
  while (pos < text.size() && IsDigitChar(text[pos])) ++pos;
  // At most one decimal separator is consumed. A second one is left for the next call.
  if (pos < text.size() && decimal != '\0' && text[pos] == decimal) {
    ++pos;
    while (pos < text.size() && IsDigitChar(text[pos])) ++pos;
  }
  while (pos < text.size() && currency != '\0' && text[pos] == currency) ++pos;
  return Number(*lexer, start);
}

// Starts just after the opening quote. A quote can appear inside a string as \" because
// DecodeCommandEscape keeps an unknown escaped character as itself.
Token ReadString(Lexer* lexer) {
  const std::string_view text = lexer->Text;
  std::size_t pos = lexer->Pos + 1;
  Token token;
  token.Kind = TokenKind::kString;
  while (pos < text.size() && text[pos] != '"') {
    if (text[pos] == '\\') {
      DecodeCommandEscape(text, &pos, &token.Text);
    } else {
      token.Text.push_back(text[pos++]);
    }
    // Cuts after each character so the token never exceeds kMaxExpressionValue. The rest of the
    // literal is still consumed up to the closing quote.
    if (token.Text.size() > kMaxExpressionValue) token.Text.resize(kMaxExpressionValue);
  }
  // With no closing quote, the remainder of the text is consumed and an error is returned instead
  // of a partial string.
  if (pos >= text.size()) {
    lexer->Pos = text.size();
    return Error(kMsgUnterminatedString);
  }
  lexer->Pos = pos + 1;
  return token;
}

// Takes everything up to the first '}' literally, with no escapes, so a braced name cannot contain
// '}'.
Token ReadBraced(Lexer* lexer) {
  const std::string_view text = lexer->Text;
  const std::size_t close = text.find('}', lexer->Pos + 1);
  if (close == std::string_view::npos) {
    lexer->Pos = text.size();
    // An unclosed brace reports the same message as an unclosed quote.
    return Error(kMsgUnterminatedString);
  }
  Token token;
  token.Kind = TokenKind::kBraced;
  token.Text = std::string(text.substr(lexer->Pos + 1, close - lexer->Pos - 1));
  // The cut affects only the kept text; the position still moves past the closing brace.
  if (token.Text.size() > kMaxSymbolLength) token.Text.resize(kMaxSymbolLength);
  lexer->Pos = close + 1;
  return token;
}

bool IsWord(std::string_view name, std::string_view word) { return EqualNoCase(name, word); }

// The keywords are compared after the optional '$' has been skipped, and without regard to case,
// so "and$" is also kAnd.
Token ReadIdentifier(Lexer* lexer) {
  const std::string_view text = lexer->Text;
  std::size_t pos = lexer->Pos;
  while (pos < text.size() && IsIdentifierChar(text[pos])) ++pos;
  const std::string_view name = text.substr(lexer->Pos, pos - lexer->Pos);
  if (pos < text.size() && text[pos] == '$') ++pos;
  lexer->Pos = pos;
  if (IsWord(name, "NOT")) return Simple(TokenKind::kNot);
  if (IsWord(name, "AND")) return Simple(TokenKind::kAnd);
  if (IsWord(name, "OR")) return Simple(TokenKind::kOr);
  if (IsWord(name, "MOD")) return Simple(TokenKind::kMod);
  Token token;
  token.Kind = TokenKind::kIdentifier;
  // The position moves past the whole name even when the kept text is cut to kMaxSymbolLength.
  token.Text = std::string(name.substr(0, kMaxSymbolLength));
  return token;
}

}  // namespace

void DecodeCommandEscape(std::string_view text, std::size_t* pos, std::string* out) {
  // *pos is at the backslash, and i is at the escaped character.
  std::size_t i = *pos + 1;
  // Nothing is appended. *pos moves past the end of the text, which ends ReadString's loop with
  // the unterminated-string error.
  if (i >= text.size()) {
    *pos = i;
    return;
  }
  const char c = text[i];
  if (IsDigitChar(c)) {
    // Digits are taken while the code stays below 256. "\65" gives 'A'. "\2561" stops after "25",
    // because 256 is not below 256, so it gives code 25 and leaves "61" as plain characters.
    unsigned code = 0;
    while (i < text.size() && IsDigitChar(text[i]) &&
           code * 10 + static_cast<unsigned>(text[i] - '0') < 256) {
      code = code * 10 + static_cast<unsigned>(text[i] - '0');
      ++i;
    }
    out->push_back(static_cast<char>(code));
    *pos = i;
    return;
  }
  // The default case keeps the character itself, so "\\" gives a backslash and "\"" gives a quote.
  char decoded = c;
  switch (c) {
    case 'a':
      decoded = '\a';
      break;
    case 'b':
      decoded = '\b';
      break;
    case 'f':
      decoded = '\f';
      break;
    case 'n':
      decoded = '\n';
      break;
    case 'r':
      decoded = '\r';
      break;
    case 's':
      decoded = ' ';
      break;
    case 't':
      decoded = '\t';
      break;
    case 'v':
      decoded = '\v';
      break;
    default:
      break;
  }
  out->push_back(decoded);
  *pos = i + 1;
}

Token NextToken(Lexer* lexer) {
  const std::string_view text = lexer->Text;
  std::size_t& pos = lexer->Pos;
  while (pos < text.size() && IsWhiteSpace(text[pos])) ++pos;
  if (pos >= text.size()) return Simple(TokenKind::kEnd);
  const char c = text[pos];
  const std::string& symbol = Intl().CurrencySymbol;
  // Digits and the currency character are tested before letters. A currency symbol that starts
  // with a letter therefore makes that letter start a number rather than an identifier.
  if (IsDigitChar(c) || (!symbol.empty() && c == symbol[0])) return ReadNumber(lexer);
  if (c == '"') return ReadString(lexer);
  if (c == '{') return ReadBraced(lexer);
  if (IsLetterChar(c)) return ReadIdentifier(lexer);
  // ',' and ';' separate whatever Intl().ListSeparator is. Because this test comes before the
  // operator switch, a list separator that is also an operator character becomes a separator.
  if (c == Intl().ListSeparator || c == ',' || c == ';') {
    ++pos;
    return Simple(TokenKind::kListSeparator);
  }
  // At the end of the text, next is '\0', which matches none of the two-character operators.
  const char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
  switch (c) {
    case '<':
      if (next == '=') {
        pos += 2;
        return Simple(TokenKind::kLessEqual);
      }
      // "<>" is one not-equal token, while "><" gives two tokens.
      if (next == '>') {
        pos += 2;
        return Simple(TokenKind::kNotEqual);
      }
      ++pos;
      return Simple(TokenKind::kLess);
    case '>':
      if (next == '=') {
        pos += 2;
        return Simple(TokenKind::kGreaterEqual);
      }
      ++pos;
      return Simple(TokenKind::kGreater);
    case '!':
    case '#':
    case '(':
    case ')':
    case '*':
    case '+':
    case '-':
    case '/':
    case ':':
    case '=':
    case '@':
    case '[':
    case ']':
    // Single-character operators come back as kSymbol carrying the character, and the parser
    // decides what each one means.
    case '^': {
      ++pos;
      Token token;
      token.Kind = TokenKind::kSymbol;
      token.Symbol = c;
      return token;
    }
    default:
      // Any other character ends the scan: the position jumps to the end so that later calls give
      // kEnd.
      pos = text.size();
      return Error(kMsgUnexpectedCharacter);
  }
}

}  // namespace values
