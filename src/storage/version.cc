/*
 * Turns a version stamp into a comparable number, year times 100 plus month, so "Jan95" gives
 * 9501.
 */
#include "storage/version.h"

#include "app/messages.h"

namespace storage {
namespace {

constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jly", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

std::uint32_t VersionNumber(std::string_view stamp) {
  stamp = stamp.substr(0, stamp.find('\0'));
  std::uint32_t year = 0;
  for (std::size_t i = 3; i < 5 && i < stamp.size(); ++i) {
    const char c = stamp[i];
    if (c < '0' || c > '9') break;
    year = year * 10 + static_cast<std::uint32_t>(c - '0');
  }
  // Two-digit years wrap at 90: "Mar05" gives 105 * 100 + 3 = 10503, above every 9x stamp.
  if (year < 90) year += 100;
  std::uint32_t number = year * 100;
  const std::string_view month = stamp.substr(0, 3);
  for (std::uint32_t m = 0; m < 12; ++m) {
    // A month text matching no entry adds nothing, leaving year * 100.
    if (month == kMonths[m]) {
      number += m + 1;
      break;
    }
  }
  return number;
}

std::uint32_t SystemVersionNumber() { return VersionNumber(app::MessageText(501)); }

}  // namespace storage
