/*
 * Scans command-line text by position: each reader takes an index into the text, advances it past
 * what it consumed and leaves evaluation to the caller. ReadArgumentList collects into a local
 * vector and writes *pos and *arguments only after the closing bracket is found.
 */
#include "commands/argument_reader.h"

#include <charconv>

#include "definitions/escape_sequences.h"

namespace commands {
namespace {

// The closing quote of each opening quote; '\0' when `c` opens no quoted argument.
char ClosingQuote(char c) {
  // Besides the two ASCII quotes, two further byte pairs open and close quoted arguments, each
  // closed only by its own partner.
  switch (static_cast<unsigned char>(c)) {
    case '"':
      return '"';
    case '\'':
      return '\'';
    case 0x91:
      return static_cast<char>(0x92);
    case 0x93:
      return static_cast<char>(0x94);
    default:
      return '\0';
  }
}

void SkipWhiteSpace(std::string_view text, std::size_t* pos) {
  while (*pos < text.size() && IsCommandWhiteSpace(text[*pos])) ++*pos;
}

bool EndsUnquoted(char c, char list_separator) {
  return c == ';' || c == ')' || (list_separator != '\0' && c == list_separator);
}

}  // namespace

bool IsCommandWhiteSpace(char c) {
  switch (static_cast<unsigned char>(c)) {
    case ' ':
    case '\t':
    case 0xA0:
    case '\r':
    case '\n':
    case 0x0E:
      return true;
    default:
      return false;
  }
}

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string ReadCommandName(std::string_view text, std::size_t* pos) {
  std::size_t at = *pos;
  while (at < text.size() && !IsNameCharacter(text[at])) ++at;
  const std::size_t start = at;
  while (at < text.size() && at - start < kMaxNameLength && IsNameCharacter(text[at])) ++at;
  *pos = at;
  return std::string(text.substr(start, at - start));
}

bool ReadArgumentList(std::string_view text, char list_separator, std::size_t* pos,
                      std::vector<std::string>* arguments) {
  std::size_t at = *pos;
  if (at >= text.size() || text[at] != '(') return false;
  ++at;
  std::vector<std::string> read;
  // The loop stops after kMaxArguments, so an eleventh argument stands where ')' is expected and
  // the list fails. For "(a; 'b c' )" the result is "a" and "b c".
  while (read.size() < kMaxArguments) {
    SkipWhiteSpace(text, &at);
    if (at >= text.size() || text[at] == ')') break;
    std::string argument;
    if (const char close = ClosingQuote(text[at]); close != '\0') {
      ++at;
      // An unclosed quote runs to the end of the text, where no ')' follows, so the list fails.
      while (at < text.size() && text[at] != close) {
        if (text[at] == '\\') {
          definitions::DecodeEscapeAt(text, &at, &argument, definitions::EscapeRules::kCommands);
        } else {
          argument.push_back(text[at++]);
        }
      }
      if (at < text.size()) ++at;  // the closing quote
    } else {
      const std::size_t start = at;
      while (at < text.size() && !EndsUnquoted(text[at], list_separator)) ++at;
      std::size_t end = at;
      while (end > start && IsCommandWhiteSpace(text[end - 1])) --end;
      argument.assign(text.substr(start, end - start));
    }
    read.push_back(std::move(argument));
    // Only a separator right after the argument belongs to it: "a" , "b" has an empty middle.
    if (at < text.size() &&
        (text[at] == ';' || (list_separator != '\0' && text[at] == list_separator))) {
      ++at;
    }
  }
  SkipWhiteSpace(text, &at);
  if (at >= text.size() || text[at] != ')') return false;
  *pos = at + 1;
  *arguments = std::move(read);
  return true;
}

int IntegerArgument(std::string_view text) {
  while (!text.empty() && IsCommandWhiteSpace(text.front())) text.remove_prefix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first non-digit, so " +12x" gives 12.
  return result.ec == std::errc() ? value : 0;
}

}  // namespace commands
