// Backslash escape sequences.
#include "definitions/escape_sequences.h"

namespace definitions {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Any letter but the eight named ones stands for itself, so a doubled backslash gives one
// backslash.
char NamedEscape(char c) {
  switch (c) {
    case 'a':
      return '\x07';
    case 'b':
      return '\x08';
    case 'f':
      return '\x0C';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 's':
      return ' ';
    case 't':
      return '\t';
    case 'v':
      return '\x0B';
    default:
      return c;
  }
}

}  // namespace

void DecodeEscapeAt(std::string_view text, std::size_t* pos, std::string* out, EscapeRules rules) {
  std::size_t i = *pos + 1;  // past the backslash
  // A backslash that ends the text is kept under file rules and dropped under command rules;
  // either way *pos moves to the end.
  if (i >= text.size()) {
    if (rules == EscapeRules::kFiles) out->push_back('\\');
    *pos = i;
    return;
  }
  if (!IsDigit(text[i])) {
    out->push_back(NamedEscape(text[i]));
    *pos = i + 1;
    return;
  }
  unsigned code = 0;
  while (i < text.size() && IsDigit(text[i])) {
    const unsigned next = code * 10 + static_cast<unsigned>(text[i] - '0');
    // Under command rules "\0659" takes the digits 0, 6 and 5, stops before reaching 659, and
    // leaves the 9 as plain text.
    if (rules == EscapeRules::kCommands && next > 255) break;
    // Every digit is taken; the code wraps rather than overflow.
    code = next & 0xFFFFu;
    ++i;
  }
  // Only the low byte goes out: under file rules "\300" builds code 300 and writes 44.
  out->push_back(static_cast<char>(code & 0xFFu));
  *pos = i;
}

std::string DecodeEscapes(std::string_view text, EscapeRules rules) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == '\\') {
      DecodeEscapeAt(text, &pos, &out, rules);
    } else {
      out.push_back(text[pos++]);
    }
  }
  return out;
}

}  // namespace definitions
