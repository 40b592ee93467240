/*
 * Replaces a text that is exactly one date token by the date or time it names. ExpandDateTokensAt
 * takes the moment as an argument, so a fixed moment gives a fixed result, and ExpandDateTokens
 * passes platform::Now(). The four spellings are the same as those in ClassifyTerm's token table,
 * which classifies them as dates and time.
 */
#include "values/date_tokens.h"

#include <array>
#include <string_view>

#include "values/case_table.h"
#include "values/char_class.h"
#include "values/date_format.h"
#include "values/day_number.h"
#include "values/intl_settings.h"

namespace values {
namespace {

struct DateTokenRow {
  std::string_view Token;
  int DayOffset;  // from today
  bool IsTime;
};
constexpr std::array<DateTokenRow, 4> kDateTokens = {{{"{Today}", 0, false},
                                                      {"{Yesterday}", -1, false},
                                                      {"{Tomorrow}", 1, false},
                                                      {"{Now}", 0, true}}};

}  // namespace

bool ExpandDateTokensAt(const platform::LocalTime& now, std::string* text) {
  std::string_view rest = *text;
  while (!rest.empty() && IsBlankOrTab(rest.front())) rest.remove_prefix(1);
  for (const DateTokenRow& row : kDateTokens) {
    // EqualNoCase needs the whole rest to match, so " {today}" is expanded, while "{Today} x" or a
    // trailing blank leaves the text alone.
    if (!EqualNoCase(rest, row.Token)) continue;
    std::string out;
    if (row.IsTime) {
      FormatTime(now.Hour, now.Minute, now.Second, &out);
    } else {
      // Through day numbers, so that month, year and calendar ends are stepped over correctly.
      const CalendarDate date =
          DateFromDayNumber(DayNumber(now.Day, now.Month, now.Year) +
                            static_cast<std::uint32_t>(static_cast<std::int32_t>(row.DayOffset)));
      FormatDate(Intl().ShortDatePicture, date.Day, date.Month, date.Year, &out);
    }
    *text = std::move(out);
    return true;
  }
  return false;
}

bool ExpandDateTokens(std::string* text) { return ExpandDateTokensAt(platform::Now(), text); }

}  // namespace values
