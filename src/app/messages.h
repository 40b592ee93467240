// The message table: every text the user can see, and the three-letter file extensions, by
// number. Message numbers reach settings files, logs and scripts: never renumber them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace app {

// One printf-style argument of a message. Signed and unsigned integers, text and characters are
// enough for every message of the table; the formatter never reads past the arguments given.
struct MessageArg {
  std::variant<long long, unsigned long long, std::string, char> Value;
  MessageArg(int v) : Value(static_cast<long long>(v)) {}
  MessageArg(long v) : Value(static_cast<long long>(v)) {}
  MessageArg(long long v) : Value(v) {}
  MessageArg(unsigned v) : Value(static_cast<unsigned long long>(v)) {}
  MessageArg(unsigned long v) : Value(static_cast<unsigned long long>(v)) {}
  MessageArg(unsigned long long v) : Value(v) {}
  MessageArg(char v) : Value(v) {}
  MessageArg(const char* v) : Value(std::string(v ? v : "")) {}
  MessageArg(std::string_view v) : Value(std::string(v)) {}
  MessageArg(const std::string& v) : Value(v) {}
};

// The text of message `number` with its escapes as written (\n is a line break), or an empty
// view when the table has no such message.
[[nodiscard]] std::string_view MessageText(unsigned number);
[[nodiscard]] bool HasMessage(unsigned number);

// printf-style formatting of %s, %c, %d, %u, %ld, %lu (with flags and widths such as %04u) and
// %%. A conversion with no argument left writes nothing; a surplus argument is ignored.
[[nodiscard]] std::string FormatText(std::string_view format, std::span<const MessageArg> args);
// Message `number` formatted; "Message %u not found" when the table has none.
[[nodiscard]] std::string FormatMessage(unsigned number, std::initializer_list<MessageArg> args);

// File extensions of the database file set and the system's other files, by message number.
inline constexpr unsigned kExtTex = 101, kExtRot = 103, kExtOcc = 104, kExtTrm = 105,
                          kExtHit = 106, kExtDef = 114, kExtDir = 115, kExtCmd = 117,
                          kExtBar = 119, kExtNet = 123;

}  // namespace app
