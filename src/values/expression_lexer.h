// The tokens of formulas. White space between tokens is skipped; a number keeps its text as
// written; a string literal has the escapes of command lines decoded; identifiers lose one
// trailing "$", so that Left$ is Left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace values {

enum class TokenKind : std::uint8_t {
  kEnd,
  kNumber,         // Text: as written
  kString,         // Text: the decoded contents
  kBraced,         // Text: between the braces, at most kMaxSymbolLength characters
  kIdentifier,     // Text: at most kMaxSymbolLength characters, "$" dropped
  kSymbol,         // Symbol: one of ! # ( ) * + - / : = @ [ ] ^
  kListSeparator,  // the list separator, "," or ";"
  kNot,
  kAnd,
  kOr,
  kMod,
  kLess,
  kLessEqual,
  kNotEqual,
  kGreater,
  kGreaterEqual,
  kError,  // Error: the message number (701 or 710)
};

struct Token {
  TokenKind Kind = TokenKind::kEnd;
  char Symbol = '\0';
  unsigned Error = 0;
  std::string Text;
};

struct Lexer {
  std::string_view Text;  // must outlive the lexer
  std::size_t Pos = 0;
};

// The token at the lexer's position; the position moves past it. At the end of the text every
// call gives kEnd.
[[nodiscard]] Token NextToken(Lexer* lexer);

// Decodes the backslash escape at text[*pos] as command lines do (\a \b \f \n \r \s \t \v, a
// code of decimal digits kept below 256, any other character itself; a backslash that ends the
// text is dropped), appends it to *out and moves *pos past it.
void DecodeCommandEscape(std::string_view text, std::size_t* pos, std::string* out);

}  // namespace values
