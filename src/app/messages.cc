/*
 * Looks up and formats the message table. kMessages joins two included tables into one array whose
 * numbers must rise strictly, which rules out duplicates and is checked at compile time, so
 * MessageText can bisect it with lower_bound. FormatMessage turns the table's backslash escapes
 * into characters and hands the text to FormatText, a small printf subset that picks each
 * argument's text by its variant alternative as well as by the conversion letter.
 */
#include "app/messages.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace app {
namespace {

struct MessageRow {
  unsigned Number;
  std::string_view Text;
};

constexpr MessageRow kMessages[] = {
#include "app/message_table.inc"
#include "app/own_messages.inc"
};

constexpr bool IsSorted() {
  for (std::size_t i = 1; i < std::size(kMessages); ++i)
    if (kMessages[i - 1].Number >= kMessages[i].Number) return false;
  return true;
}
static_assert(IsSorted(), "MessageText bisects");

// Gives decimal text. With is_unsigned a negative long long prints as its 64-bit unsigned value,
// so -1 gives 18446744073709551615. A char prints as its code from 0 to 255, and a string is
// returned unchanged. 32 bytes hold any 64-bit value.
std::string IntegerText(const MessageArg& arg, bool is_unsigned) {
  char buffer[32];
  std::to_chars_result r{};
  if (const auto* s = std::get_if<long long>(&arg.Value)) {
    r = is_unsigned ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<unsigned long long>(*s))
                    : std::to_chars(buffer, buffer + sizeof buffer, *s);
  } else if (const auto* u = std::get_if<unsigned long long>(&arg.Value)) {
    r = std::to_chars(buffer, buffer + sizeof buffer, *u);
  } else if (const auto* c = std::get_if<char>(&arg.Value)) {
    r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int>(static_cast<unsigned char>(*c)));
  } else {
    return std::get<std::string>(arg.Value);
  }
  return std::string(buffer, r.ptr);
}

}  // namespace

std::string_view MessageText(unsigned number) {
  const auto* end = std::end(kMessages);
  const auto* it = std::lower_bound(std::begin(kMessages), end, number,
                                    [](const MessageRow& row, unsigned n) { return row.Number < n; });
  // An absent number gives an empty view; a row with empty text would look absent to HasMessage as
  // well.
  if (it == end || it->Number != number) return {};
  return it->Text;
}

bool HasMessage(unsigned number) { return !MessageText(number).empty(); }

std::string FormatText(std::string_view format, std::span<const MessageArg> args) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    std::size_t j = i + 1;
    bool left = false, zero = false;
    // Flags '-' and '0' may come in any order; the width after them is held at 256, so a long run
    // of digits cannot ask for unbounded padding. Any 'l' or 'h' modifiers are then skipped.
    for (; j < format.size() && (format[j] == '-' || format[j] == '0'); ++j) {
      if (format[j] == '-') left = true;
      if (format[j] == '0') zero = true;
    }
    std::size_t width = 0;
    for (; j < format.size() && format[j] >= '0' && format[j] <= '9'; ++j)
      width = std::min<std::size_t>(width * 10 + static_cast<std::size_t>(format[j] - '0'), 256);
    while (j < format.size() && (format[j] == 'l' || format[j] == 'h')) ++j;
    // A '%' with no conversion letter after it is copied as it stands: a format ending in "%04"
    // ends the output with "%04".
    if (j >= format.size()) {
      out.append(format.substr(i));
      break;
    }
    const char conversion = format[j];
    std::string piece;
    bool numeric = false;
    if (conversion == '%') {
      piece = "%";
    } else if (next < args.size()) {
      const MessageArg& arg = args[next++];
      switch (conversion) {
        case 's':
          if (const auto* s = std::get_if<std::string>(&arg.Value)) piece = *s;
          else piece = IntegerText(arg, false);
          break;
        case 'c':
          if (const auto* c = std::get_if<char>(&arg.Value)) piece = std::string(1, *c);
          else if (const auto* s = std::get_if<std::string>(&arg.Value)) piece = s->substr(0, 1);
          else if (const auto* n = std::get_if<long long>(&arg.Value)) piece = std::string(1, static_cast<char>(*n & 0xFF));
          else piece = std::string(1, static_cast<char>(std::get<unsigned long long>(arg.Value) & 0xFF));
          break;
        case 'u': case 'x': case 'X':
          piece = IntegerText(arg, true);
          numeric = true;
          break;
        default:
          piece = IntegerText(arg, false);
          numeric = true;
          break;
      }
    } else {
      // No argument left: the whole conversion is dropped, so "%u items" with no arguments gives "
      // items".
      i = j;
      continue;
    }
    // '-' pads with blanks on the right and outweighs '0'. '0' pads only numeric conversions,
    // after any leading minus: %05d of -42 gives "-0042". Every other case pads with blanks in
    // front.
    if (piece.size() < width) {
      const std::size_t pad = width - piece.size();
      if (left) piece.append(pad, ' ');
      else if (zero && numeric && !piece.empty() && piece[0] == '-') piece.insert(1, pad, '0');
      else piece.insert(0, pad, zero && numeric ? '0' : ' ');
    }
    out += piece;
    i = j;
  }
  return out;
}

std::string FormatMessage(unsigned number, std::initializer_list<MessageArg> args) {
  std::string_view text = MessageText(number);
  if (text.empty()) {
    // The missing number is itself formatted: 9999 gives "Message 9999 not found".
    const MessageArg missing[] = {number};
    return FormatText("Message %u not found", missing);
  }
  // The table keeps the escapes as written; a message box shows real line breaks and tabs.
  std::string expanded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash before n or t becomes a line break or tab; before any other character it is
    // dropped and that character kept; a backslash that ends the text is kept. Escapes inside
    // arguments are never touched, as they are added later.
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char e = text[++i];
      expanded += e == 'n' ? '\n' : e == 't' ? '\t' : e;
    } else {
      expanded += text[i];
    }
  }
  return FormatText(expanded, std::span<const MessageArg>(args.begin(), args.size()));
}

}  // namespace app
