/*
 * Converts the header's password field to and from plain text: ScramblePassword XORs each
 * character with 9 plus its position, UnscramblePassword undoes that up to the first zero byte,
 * and PasswordMatches compares the result case-blind.
 */
#include "storage/password.h"

#include "values/case_table.h"

namespace storage {

StoredPassword ScramblePassword(std::string_view plain) {
  plain = plain.substr(0, plain.find('\0'));
  plain = plain.substr(0, kMaxPasswordLength);
  // Zero-filled, and the text is at most 11 bytes, so the twelfth byte always stays 0 as the
  // terminator.
  StoredPassword stored{};
  for (std::size_t i = 0; i < plain.size(); ++i) {
    stored[i] = static_cast<std::uint8_t>(static_cast<unsigned char>(plain[i]) ^ (9 + i));
  }
  return stored;
}

std::string UnscramblePassword(const StoredPassword& stored) {
  std::string plain;
  // The last byte is the terminator's place; a damaged header without one stops there.
  for (std::size_t i = 0; i < kMaxPasswordLength && stored[i] != 0; ++i) {
    plain.push_back(static_cast<char>(stored[i] ^ (9 + i)));
  }
  return plain;
}

bool HasPassword(const StoredPassword& stored) { return stored[0] != 0; }

bool PasswordMatches(const StoredPassword& stored, std::string_view typed) {
  return values::EqualNoCase(UnscramblePassword(stored), typed);
}

}  // namespace storage
