/*
 * Implements the functions a formula can call. Each handler takes the argument texts, already
 * evaluated, and writes its result text; a table binds each name to its handler and to a string of
 * kind letters whose length is the argument count. LookupFunction bisects that table, so it must
 * stay sorted by name without regard to case; compile-time checks hold the order and the count.
 * Date functions read texts in the short date order, turn them into day numbers and write dates
 * back in the short date picture. A handler returns 0 or a message number that stops the
 * evaluation.
 */
#include "values/expression_functions.h"

#include <algorithm>
#include <cmath>

#include "app/messages.h"
#include "platform/system.h"
#include "values/case_table.h"
#include "values/char_class.h"
#include "values/date_format.h"
#include "values/day_number.h"
#include "values/expression_values.h"
#include "values/glossary.h"
#include "values/intl_settings.h"
#include "values/number_format.h"
#include "values/parse.h"

namespace values {
namespace {

using Args = std::span<const std::string>;

// Day numbers of 1 January of year 0 and of year 10000: the dates a date text can hold.
constexpr std::int64_t kFirstDayNumber = 1757583;
constexpr std::int64_t kEndDayNumber = 5373485;

// The day number of a date text read in the short date order; 0 for an invalid date.
std::uint32_t DayNumberOf(std::string_view text, CalendarDate* date = nullptr) {
  // The parsed parts are stored before validation; callers use them only when the result is
  // nonzero.
  const CalendarDate d = ParseShortDate(text);
  if (date != nullptr) *date = d;
  if (!IsValidDate(d.Day, d.Month, d.Year)) return 0;
  return DayNumber(d.Day, d.Month, d.Year);
}

std::string ShortDate(int day, int month, int year) {
  std::string out;
  FormatDate(Intl().ShortDatePicture, day, month, year, &out);
  return out;
}

// The date of a day number in the short date picture; empty outside the years 0 to 9999.
std::string DateOfDayNumber(std::int64_t n) {
  // Keeps DateFromDayNumber within the years 0 to 9999 that a date text can hold.
  if (n < kFirstDayNumber || n >= kEndDayNumber) return std::string();
  const CalendarDate d = DateFromDayNumber(static_cast<std::uint32_t>(n));
  return ShortDate(d.Day, d.Month, d.Year);
}

ClockTime TimeOf(std::string_view text) {
  ClockTime t;
  // A text that does not parse as a time reads as a default ClockTime.
  if (!ParseTime(text, &t)) t = ClockTime{};
  return t;
}

// Clamps a requested count to the range 0 to limit. Zero or negative gives 0, so Left("abc", -1)
// is empty and Left("abc", 9) is "abc".
std::size_t Count(std::int64_t n, std::size_t limit) {
  if (n < 1) return 0;
  return static_cast<std::uint64_t>(n) < limit ? static_cast<std::size_t>(n) : limit;
}

std::string TrimLeft(std::string_view s) {
  std::size_t at = 0;
  while (at < s.size() && IsWhiteSpace(s[at])) ++at;
  return std::string(s.substr(at));
}
std::string TrimRight(std::string_view s) {
  std::size_t end = s.size();
  while (end > 0 && IsWhiteSpace(s[end - 1])) --end;
  return std::string(s.substr(0, end));
}

unsigned Abs(const ExpressionSource&, Args a, std::string* r) {
  *r = NumberText(std::fabs(TextNumber(a[0])));
  return 0;
}
unsigned AddDays(const ExpressionSource&, Args a, std::string* r) {
  const std::uint32_t n = DayNumberOf(a[0]);
  r->clear();
  // An invalid start date gives empty text. A result outside the years 0 to 9999 is empty too,
  // through DateOfDayNumber.
  if (n != 0) *r = DateOfDayNumber(static_cast<std::int64_t>(n) + TextInteger(a[1]));
  return 0;
}
unsigned Age(const ExpressionSource&, Args a, std::string* r) {
  const CalendarDate d1 = ParseShortDate(a[0]);
  const CalendarDate d2 = ParseShortDate(a[1]);
  // Counts whole years: one fewer when the second date's month and day come before the first's.
  // For example, 15 March 1990 to 14 March 2000 gives 9.
  int years = d2.Year - d1.Year;
  if (d2.Month < d1.Month || (d2.Month == d1.Month && d2.Day < d1.Day)) --years;
  *r = IntegerText(years);
  return 0;
}
unsigned Asc(const ExpressionSource&, Args a, std::string* r) {
  *r = IntegerText(a[0].empty() ? 0 : static_cast<unsigned char>(a[0][0]));
  return 0;
}
unsigned Chr(const ExpressionSource&, Args a, std::string* r) {
  // Only the low eight bits count, so 321 gives the same character as 65.
  const auto code = static_cast<char>(static_cast<std::uint8_t>(TextInteger(a[0]) & 0xFF));
  r->clear();
  if (code != '\0') r->push_back(code);  // a zero byte would end the text
  return 0;
}
unsigned Clipboard(const ExpressionSource&, Args, std::string* r) {
  *r = Services().ClipboardText != nullptr ? Services().ClipboardText() : std::string();
  return 0;
}
unsigned Concat(const ExpressionSource&, Args a, std::string* r) {
  *r = a[0] + a[1];
  return 0;
}
unsigned Date(const ExpressionSource&, Args, std::string* r) {
  const platform::LocalTime now = platform::Now();
  *r = ShortDate(now.Day, now.Month, now.Year);
  return 0;
}
unsigned DateFormat(const ExpressionSource&, Args, std::string* r) {
  *r = Intl().ShortDatePicture;
  return 0;
}
unsigned Day(const ExpressionSource&, Args a, std::string* r) {
  CalendarDate d;
  *r = DayNumberOf(a[0], &d) != 0 ? IntegerText(d.Day) : std::string();
  return 0;
}
// 1 for Sunday to 7 for Saturday; 0 for day number 0. Day number mod 7 == 0 is a Monday.
int WeekDay(std::uint32_t n) {
  if (n == 0) return 0;
  // Monday's remainder 0 becomes 2. Sunday's remainder 6 becomes 8, which wraps to 1.
  const int day = static_cast<int>(n % 7) + 2;
  return day == 8 ? 1 : day;
}
unsigned DayName(const ExpressionSource&, Args a, std::string* r) {
  const std::uint32_t n = DayNumberOf(a[0]);
  *r = n != 0 ? std::string(kDayNames[static_cast<std::size_t>(WeekDay(n) - 1)]) : std::string();
  return 0;
}
unsigned DayOfWeek(const ExpressionSource&, Args a, std::string* r) {
  const std::uint32_t n = DayNumberOf(a[0]);
  *r = n != 0 ? IntegerText(WeekDay(n)) : std::string();
  return 0;
}
unsigned DaysBetween(const ExpressionSource&, Args a, std::string* r) {
  const std::uint32_t n1 = DayNumberOf(a[0]);
  const std::uint32_t n2 = DayNumberOf(a[1]);
  *r = IntegerText(
      n1 == 0 || n2 == 0 ? 0 : static_cast<std::int64_t>(n2) - static_cast<std::int64_t>(n1));
  return 0;
}
unsigned DdeExecute(const ExpressionSource&, Args a, std::string* r) {
  *r = Services().DdeExecute != nullptr ? Services().DdeExecute(a[0], a[1], a[2]) : std::string();
  return 0;
}
unsigned DdeRequest(const ExpressionSource&, Args a, std::string* r) {
  *r = Services().DdeRequest != nullptr ? Services().DdeRequest(a[0], a[1], a[2]) : std::string();
  return 0;
}
unsigned Glossary(const ExpressionSource&, Args a, std::string* r) {
  // The only handler that can fail: an undefined glossary entry stops the formula with
  // kMsgUndefinedGlossary.
  return FindGlossaryEntry(a[0], r) ? 0 : kMsgUndefinedGlossary;
}
unsigned Hour(const ExpressionSource&, Args a, std::string* r) {
  *r = IntegerText(TimeOf(a[0]).Hour);
  return 0;
}
unsigned If(const ExpressionSource&, Args a, std::string* r) {
  *r = TextNumber(a[0]) != 0.0 ? a[1] : a[2];
  return 0;
}
unsigned Instr(const ExpressionSource&, Args a, std::string* r) {
  // Gives the position, counted from 1, of the first match, or 0 when there is none. An empty
  // search text gives 1.
  const std::size_t at = a[0].find(a[1]);
  *r = IntegerText(at == std::string::npos ? 0 : static_cast<std::int64_t>(at) + 1);
  return 0;
}
unsigned Int(const ExpressionSource&, Args a, std::string* r) {
  *r = NumberText(std::floor(TextNumber(a[0])));
  return 0;
}
unsigned IsField(const ExpressionSource& source, Args a, std::string* r) {
  *r = TruthText(source.HasField != nullptr && source.HasField(source.Context, a[0]));
  return 0;
}
unsigned Julian(const ExpressionSource&, Args a, std::string* r) {
  *r = IntegerText(DayNumberOf(a[0]));
  return 0;
}
unsigned Lcase(const ExpressionSource&, Args a, std::string* r) {
  *r = LowerCase(a[0]);
  return 0;
}
unsigned Left(const ExpressionSource&, Args a, std::string* r) {
  *r = a[0].substr(0, Count(TextInteger(a[1]), a[0].size()));
  return 0;
}
unsigned Len(const ExpressionSource&, Args a, std::string* r) {
  *r = IntegerText(static_cast<std::int64_t>(a[0].size()));
  return 0;
}
unsigned Ltrim(const ExpressionSource&, Args a, std::string* r) {
  *r = TrimLeft(a[0]);
  return 0;
}
unsigned Max(const ExpressionSource&, Args a, std::string* r) {
  *r = NumberText(std::max(TextNumber(a[0]), TextNumber(a[1])));
  return 0;
}
unsigned Mid(const ExpressionSource&, Args a, std::string* r) {
  const std::int64_t start = TextInteger(a[1]);
  const std::int64_t count = TextInteger(a[2]);
  // A start below 1 returns the whole text, whatever the count. A start past the end, or a count
  // below 1, gives empty text. Mid("abcdef", 2, 3) gives "bcd".
  if (start < 1) {
    *r = a[0];
  } else if (static_cast<std::uint64_t>(start) > a[0].size() || count < 1) {
    r->clear();
  } else {
    const auto from = static_cast<std::size_t>(start - 1);
    *r = a[0].substr(from, Count(count, a[0].size() - from));
  }
  return 0;
}
unsigned Min(const ExpressionSource&, Args a, std::string* r) {
  *r = NumberText(std::min(TextNumber(a[0]), TextNumber(a[1])));
  return 0;
}
unsigned Minute(const ExpressionSource&, Args a, std::string* r) {
  *r = IntegerText(TimeOf(a[0]).Minute);
  return 0;
}
unsigned Month(const ExpressionSource&, Args a, std::string* r) {
  CalendarDate d;
  *r = DayNumberOf(a[0], &d) != 0 ? IntegerText(d.Month) : std::string();
  return 0;
}
unsigned MonthName(const ExpressionSource&, Args a, std::string* r) {
  CalendarDate d;
  *r = DayNumberOf(a[0], &d) != 0 ? std::string(kMonthNames[static_cast<std::size_t>(d.Month - 1)])
                                  : std::string();
  return 0;
}
unsigned Right(const ExpressionSource&, Args a, std::string* r) {
  // Count never exceeds the size, so the start of the substring never goes below 0.
  const std::size_t n = Count(TextInteger(a[1]), a[0].size());
  *r = a[0].substr(a[0].size() - n);
  return 0;
}
unsigned Rtrim(const ExpressionSource&, Args a, std::string* r) {
  *r = TrimRight(a[0]);
  return 0;
}
unsigned Second(const ExpressionSource&, Args a, std::string* r) {
  *r = IntegerText(TimeOf(a[0]).Second);
  return 0;
}
unsigned Sgn(const ExpressionSource&, Args a, std::string* r) {
  const double v = TextNumber(a[0]);
  *r = IntegerText(v < 0 ? -1 : (v > 0 ? 1 : 0));
  return 0;
}
unsigned Strim(const ExpressionSource&, Args a, std::string* r) {
  r->clear();
  for (char c : a[0]) {
    if (!IsWhiteSpace(c)) r->push_back(c);
  }
  return 0;
}
unsigned String(const ExpressionSource&, Args a, std::string* r) {
  r->clear();
  // Only the first character of the second argument repeats, at most kMaxExpressionValue times.
  // String(3, "xy") gives "xxx".
  if (!a[1].empty()) r->assign(Count(TextInteger(a[0]), kMaxExpressionValue), a[1][0]);
  return 0;
}
unsigned System(const ExpressionSource&, Args, std::string* r) {
  unsigned major = 0;
  unsigned minor = 0;
  platform::SystemVersion(&major, &minor);
  const app::MessageArg parts[] = {major, minor};
  *r = app::FormatText("%u.%02u", parts);
  return 0;
}
unsigned Time(const ExpressionSource&, Args, std::string* r) {
  const platform::LocalTime now = platform::Now();
  r->clear();
  FormatTime(now.Hour, now.Minute, now.Second, r);
  return 0;
}
void AppendSeparator(std::string* out) {
  if (Intl().TimeSeparator != '\0') out->push_back(Intl().TimeSeparator);
}
unsigned TimeFormat(const ExpressionSource&, Args, std::string* r) {
  *r = Intl().TimeLeadingZero == 1 ? "hh" : "h";
  AppendSeparator(r);
  r->append("mm");
  AppendSeparator(r);
  r->append("ss");
  return 0;
}
unsigned ToCurrency(const ExpressionSource&, Args a, std::string* r) {
  r->clear();
  FormatCurrency(TextNumber(a[0]), r);
  return 0;
}
unsigned ToDate(const ExpressionSource&, Args a, std::string* r) {
  *r = DateOfDayNumber(static_cast<std::int64_t>(std::floor(std::fmin(TextNumber(a[0]), 1e12))));
  return 0;
}
unsigned ToNumber(const ExpressionSource&, Args a, std::string* r) {
  *r = NumberText(TextNumber(a[0]));
  return 0;
}
void AppendTwoDigits(std::int64_t value, std::string* out) {
  out->push_back(static_cast<char>('0' + value / 10));
  out->push_back(static_cast<char>('0' + value % 10));
}
unsigned ToTime(const ExpressionSource&, Args a, std::string* r) {
  // Negative seconds count as 0. Hours do not wrap at 24: 90061 gives hours 25, minutes 01 and
  // seconds 01.
  const std::int64_t seconds = std::max<std::int64_t>(TextInteger(a[0]), 0);
  *r = IntegerText(seconds / 3600);
  AppendSeparator(r);
  AppendTwoDigits(seconds / 60 % 60, r);
  AppendSeparator(r);
  AppendTwoDigits(seconds % 60, r);
  return 0;
}
unsigned Ucase(const ExpressionSource&, Args a, std::string* r) {
  *r = UpperCase(a[0]);
  return 0;
}
unsigned Version(const ExpressionSource&, Args, std::string* r) {
  *r = std::string(app::MessageText(501));
  return 0;
}
unsigned Xtrim(const ExpressionSource&, Args a, std::string* r) {
  r->clear();
  for (char c : a[0]) {
    // Removes every character that occurs anywhere in the second argument.
    if (a[1].find(c) == std::string::npos) r->push_back(c);
  }
  return 0;
}
unsigned Year(const ExpressionSource&, Args a, std::string* r) {
  CalendarDate d;
  *r = DayNumberOf(a[0], &d) != 0 ? IntegerText(d.Year) : std::string();
  return 0;
}

// Sorted by name without regard to case, for the bisection in LookupFunction. Each kind letter (b,
// d, f, n, s or t) stands for one argument. Length, Sign and Trim share their handlers with Len,
// Sgn and Rtrim.
constexpr FunctionRow kFunctionTable[] = {
    {"Abs", Abs, "n"},
    {"AddDays", AddDays, "dn"},
    {"Age", Age, "dd"},
    {"Asc", Asc, "s"},
    {"Chr", Chr, "n"},
    {"Clipboard", Clipboard, ""},
    {"Concat", Concat, "ss"},
    {"Date", Date, ""},
    {"DateFormat", DateFormat, ""},
    {"Day", Day, "d"},
    {"DayName", DayName, "d"},
    {"DayOfWeek", DayOfWeek, "d"},
    {"DaysBetween", DaysBetween, "dd"},
    {"DdeExecute", DdeExecute, "sss"},
    {"DdeRequest", DdeRequest, "sss"},
    {"Glossary", Glossary, "s"},
    {"Hour", Hour, "t"},
    {"If", If, "bss"},
    {"Instr", Instr, "ss"},
    {"Int", Int, "n"},
    {"IsField", IsField, "f"},
    {"Julian", Julian, "d"},
    {"Lcase", Lcase, "s"},
    {"Left", Left, "sn"},
    {"Len", Len, "s"},
    {"Length", Len, "s"},
    {"Ltrim", Ltrim, "s"},
    {"Max", Max, "nn"},
    {"Mid", Mid, "snn"},
    {"Min", Min, "nn"},
    {"Minute", Minute, "t"},
    {"Month", Month, "d"},
    {"MonthName", MonthName, "d"},
    {"Right", Right, "sn"},
    {"Rtrim", Rtrim, "s"},
    {"Second", Second, "t"},
    {"Sgn", Sgn, "n"},
    {"Sign", Sgn, "n"},
    {"Strim", Strim, "s"},
    {"String", String, "ns"},
    {"System", System, ""},
    {"Time", Time, ""},
    {"TimeFormat", TimeFormat, ""},
    {"ToCurrency", ToCurrency, "n"},
    {"ToDate", ToDate, "n"},
    {"ToNumber", ToNumber, "n"},
    {"ToTime", ToTime, "n"},
    {"Trim", Rtrim, "s"},
    {"Ucase", Ucase, "s"},
    {"Version", Version, ""},
    {"Xtrim", Xtrim, "ss"},
    {"Year", Year, "d"},
};
// Any change in the number of entries fails this check, so the check must be updated together with
// the table.
static_assert(std::size(kFunctionTable) == 52);

// Lowers ASCII letters only, and works at compile time for the order check.
constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
// The comparison is strict, so two equal names also fail IsSorted.
constexpr bool LessNoCase(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return Lower(a[i]) < Lower(b[i]);
  }
  return a.size() < b.size();
}
constexpr bool IsSorted() {
  for (std::size_t i = 1; i < std::size(kFunctionTable); ++i) {
    if (!LessNoCase(kFunctionTable[i - 1].Name, kFunctionTable[i].Name)) return false;
  }
  return true;
}
static_assert(IsSorted(), "LookupFunction bisects");

std::string_view KindWord(char kind) {
  // Message 736 is the word used for any letter not listed below.
  unsigned number = 736;
  switch (kind) {
    case 'b':
      number = 730;
      break;
    case 'd':
      number = 731;
      break;
    case 'f':
      number = 732;
      break;
    case 'n':
      number = 733;
      break;
    case 's':
      number = 734;
      break;
    case 't':
      number = 735;
      break;
    default:
      break;
  }
  return app::MessageText(number);
}

}  // namespace

// Bisects the sorted table. A name that is not in the table gives nullptr, and the evaluator then
// reads the name as a field.
const FunctionRow* LookupFunction(std::string_view name) {
  std::size_t low = 0;
  std::size_t high = std::size(kFunctionTable);
  while (low < high) {
    const std::size_t mid = (low + high) / 2;
    const int order = CompareNoCase(kFunctionTable[mid].Name, name);
    if (order == 0) return &kFunctionTable[mid];
    if (order < 0) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return nullptr;
}

std::span<const FunctionRow> FunctionTable() { return kFunctionTable; }

// Builds a list entry from the function name and the word for each kind letter, inside brackets.
// The words are separated by the locale's list separator when one is set.
std::string FunctionListItem(const FunctionRow& row) {
  std::string item(row.Name);
  item.push_back('(');
  for (std::size_t i = 0; i < row.Kinds.size(); ++i) {
    if (i > 0 && Intl().ListSeparator != '\0') item.push_back(Intl().ListSeparator);
    item.append(KindWord(row.Kinds[i]));
  }
  item.push_back(')');
  return item;
}

}  // namespace values
