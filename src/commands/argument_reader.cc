#include "commands/argument_reader.h"

#include <charconv>

namespace commands {
namespace {

// The closing quote of each opening quote; '\0' when `c` opens no quoted argument.
char ClosingQuote(char c) {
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

void DecodeEscape(std::string_view text, std::size_t* pos, std::string* out) {
  std::size_t at = *pos + 1;  // past the backslash
  if (at >= text.size()) {
    *pos = at;
    return;
  }
  const char c = text[at];
  if (c >= '0' && c <= '9') {
    unsigned code = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      const unsigned next = code * 10 + static_cast<unsigned>(text[at] - '0');
      if (next > 255) break;
      code = next;
      ++at;
    }
    out->push_back(static_cast<char>(code));
    *pos = at;
    return;
  }
  switch (c) {
    case 'a':
      out->push_back('\a');
      break;
    case 'b':
      out->push_back('\b');
      break;
    case 'f':
      out->push_back('\f');
      break;
    case 'n':
      out->push_back('\n');
      break;
    case 'r':
      out->push_back('\r');
      break;
    case 's':
      out->push_back(' ');
      break;
    case 't':
      out->push_back('\t');
      break;
    case 'v':
      out->push_back('\v');
      break;
    default:
      out->push_back(c);
      break;
  }
  *pos = at + 1;
}

std::string DecodeEscapes(std::string_view text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '\\') {
      DecodeEscape(text, &at, &out);
    } else {
      out.push_back(text[at++]);
    }
  }
  return out;
}

bool ReadArgumentList(std::string_view text, char list_separator, std::size_t* pos,
                      std::vector<std::string>* arguments) {
  std::size_t at = *pos;
  if (at >= text.size() || text[at] != '(') return false;
  ++at;
  std::vector<std::string> read;
  while (read.size() < kMaxArguments) {
    SkipWhiteSpace(text, &at);
    if (at >= text.size() || text[at] == ')') break;
    std::string argument;
    if (const char close = ClosingQuote(text[at]); close != '\0') {
      ++at;
      while (at < text.size() && text[at] != close) {
        if (text[at] == '\\') {
          DecodeEscape(text, &at, &argument);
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
  return result.ec == std::errc() ? value : 0;
}

}  // namespace commands
