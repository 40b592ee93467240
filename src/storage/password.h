// The database password as the header stores it: at most 11 characters, zero-terminated, each
// character XORed with 9 plus its position. The plain text exists only for a comparison.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace storage {

inline constexpr std::size_t kPasswordField = 12;      // bytes in the header, terminator included
inline constexpr std::size_t kMaxPasswordLength = 11;  // what the dialogs accept

using StoredPassword = std::array<std::uint8_t, kPasswordField>;

// The stored form of `plain`, cut to 11 characters (and at its first zero byte).
[[nodiscard]] StoredPassword ScramblePassword(std::string_view plain);
// The plain text of a stored password; it ends at the first stored zero byte.
[[nodiscard]] std::string UnscramblePassword(const StoredPassword& stored);
[[nodiscard]] bool HasPassword(const StoredPassword& stored);
// Passwords compare without regard to case, through the system's case tables.
[[nodiscard]] bool PasswordMatches(const StoredPassword& stored, std::string_view typed);

}  // namespace storage
