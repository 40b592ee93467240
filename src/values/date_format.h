// Writing dates by picture and times by the clock settings. Pictures are read left to right:
// 'quoted text' is copied ('' inside gives '), runs of d, M and y become day, month and year in
// the width the run's length asks for, and every other character is copied.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace values {

// The fixed English calendar names; index 0 is Sunday and January.
inline constexpr std::array<std::string_view, 7> kDayNames = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
inline constexpr std::array<std::string_view, 7> kShortDayNames = {"Sun", "Mon", "Tue", "Wed",
                                                                   "Thu", "Fri", "Sat"};
inline constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
inline constexpr std::array<std::string_view, 12> kShortMonthNames = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jly", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Appends the date written by `picture` to *out:
//   d 1 ("%d"), dd 01, ddd Sun, dddd Sunday (longer runs write nothing)
//   M 1, MM 01, MMM Jan, MMMM January; y 26 for yy, 2026 for yyyy (1 or 3 y write nothing)
// Letters compare without case. In sort-key mode the picture is "yyyymmdd" whatever is given.
// A month outside 1 to 12 writes no name; the caller is expected to pass a valid date.
void FormatDate(std::string_view picture, int day, int month, int year, std::string* out);

// Appends the time: hour, separator, minute, and ":second" only when the second is not 0; with the
// 12-hour clock the hour is taken modulo 12 (so noon is 0) and "s1159" or "s2359" follows
// directly; "iTLZero" writes every field with two digits.
void FormatTime(int hour, int minute, int second, std::string* out);

}  // namespace values
