/*
 * Builds a pronounceable record name from the name seed and the calendar time. The seed and time
 * are printed as hexadecimal digits, the first twelve digits are each replaced by a sound chosen
 * by their position, and the result is cut to length and capitalised.
 */
#include "storage/name_generator.h"

#include <cstdio>
#include <string_view>

#include "platform/system.h"
#include "storage/database.h"
#include "storage/database_seams.h"
#include "storage/record_names.h"

namespace storage {
namespace {

constexpr std::size_t kMappedDigits = 12;

// Each hexadecimal digit by position: even positions take the first, odd the second. The table
// decides every generated name: keep it as it is.
struct DigitSounds {
  std::string_view Even;
  std::string_view Odd;
};
constexpr DigitSounds kDigitSounds[16] = {
    {"a", "b"},  {"o", "s"},  {"e", "m"},  {"i", "r"},  {"_", "k"}, {"oo", "x"},
    {"io", "g"}, {"o", "l"},  {"ie", "z"}, {"ow", "v"}, {"y", "n"}, {"c", "t"},
    {"oi", "d"}, {"ea", "h"}, {"ai", "p"}, {"u", "f"},
};

// Expects only 0-9 and lowercase a-f, which "%lx" always produces.
int HexValue(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

}  // namespace

std::string NeologizeFrom(std::uint32_t seed, std::int64_t seconds) {
  char digits[40];
  // At least six digits of seed, then time in units of 256 seconds; a seed above 0xFFFFFF prints
  // more digits and pushes time digits past the twelfth.
  std::snprintf(digits, sizeof digits, "%06lx%06lx", static_cast<unsigned long>(seed),
                static_cast<unsigned long>(static_cast<std::uint64_t>(seconds) >> 8));
  std::string name;
  for (std::size_t i = 0; i < kMappedDigits && digits[i] != '\0'; ++i) {
    const DigitSounds& sounds = kDigitSounds[HexValue(digits[i])];
    name += (i % 2 == 0) ? sounds.Even : sounds.Odd;
  }
  if (name.size() > kMaxRecordName) name.resize(kMaxRecordName);
  return CapitaliseName(name);
}

std::string GenerateRecordName(Database* db) {
  // The advanced seed stays in the in-memory header.
  db->Header.Random = AdvanceNameSeed(db->Header.Random);
  return NeologizeFrom(db->Header.Random, platform::CalendarSeconds());
}

}  // namespace storage
