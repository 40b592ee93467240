/*
 * Reads and writes the attribute lines of field types. Tokens come from NextAttributeToken and
 * keywords are found by bisecting kAttributeTable, whose order is checked at compile time; each
 * keyword is either a switch applied at once or takes the next token as its value, and numbers are
 * clamped rather than allowed to overflow. WriteAttributeLine walks the same table in order,
 * writing only attributes that IsWritten finds different from their defaults, and quotes text
 * values with a mark they do not contain so they read back whole.
 */
#include "definitions/attribute_line.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

#include "app/activity_log.h"
#include "values/case_table.h"
#include "values/intl_settings.h"

namespace definitions {
namespace {

// Diagnostic number logged together with the text of an unknown keyword.
constexpr unsigned kDiagUnknownAttribute = 63;

// Only ASCII letters are folded, which covers the table's keywords; constexpr so the order check
// runs at compile time.
constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// When one string is a prefix of the other the shorter sorts first, e.g. "Type" before "TypeX".
constexpr bool AsciiLessNoCase(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return AsciiLower(a[i]) < AsciiLower(b[i]);
  }
  return a.size() < b.size();
}

// Requires strict order, so a duplicated keyword fails the check as well as a misplaced one; the
// bisection in LookupAttribute relies on values::CompareNoCase ordering these keywords the same
// way.
constexpr bool IsSortedNoCase() {
  for (std::size_t i = 1; i < std::size(kAttributeTable); ++i) {
    if (!AsciiLessNoCase(kAttributeTable[i - 1].Keyword, kAttributeTable[i].Keyword)) return false;
  }
  return true;
}
// Pins the row count to the 26 attribute identifiers, so adding a keyword means changing this
// count too.
static_assert(std::size(kAttributeTable) == 26);
static_assert(IsSortedNoCase(), "LookupAttribute bisects the table");

// The list separator is checked last, so it can add a separator but never remove one of the fixed
// ones.
bool IsSeparator(unsigned char c, char list_separator) {
  switch (c) {
    case ' ':
    case '\t':
    case 0xA0:
    case '\r':
    case '\n':
    case 0x0E:
    case '=':
    case ',':
    case ';':
      return true;
    default:
      return c == static_cast<unsigned char>(list_separator);
  }
}

// The closing mark of a token that opens with `c`, or 0 when `c` opens no quoted token.
unsigned char ClosingQuote(unsigned char c) {
  switch (c) {
    case 0x22:
      return 0x22;
    case 0x27:
      return 0x27;
    case 0x91:
      return 0x92;
    case 0x93:
      return 0x94;
    default:
      return 0;
  }
}

// Keeps at most max bytes; shorter text is copied whole.
std::string Cut(std::string_view text, std::size_t max) { return std::string(text.substr(0, max)); }

// Only the blank character is skipped, not tabs.
std::size_t SkipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return i;
}

// Points below 0 are a height in pixels from older files: 13 pixels make 10 points.
std::int32_t PointsFromValue(std::int32_t value) {
  if (value >= 0) return value;
  // Negated in 64 bits so that the most negative 32-bit value does not overflow.
  const std::int64_t pixels = -static_cast<std::int64_t>(value);
  // Adding 6 rounds to the nearest point: -13 gives (130+6)/13 = 10, -20 gives (200+6)/13 = 15.
  return static_cast<std::int32_t>((pixels * 10 + 6) / 13);
}

std::uint16_t SetBit(std::uint16_t flags, std::uint16_t bit) {
  return static_cast<std::uint16_t>(flags | bit);
}

// The flag bit of a keyword that is one, else 0.
std::uint16_t FlagOf(std::uint16_t id) {
  switch (id) {
    case kAttrComment:
      return kFlagComment;
    case kAttrEncrypted:
      return kFlagEncrypted;
    case kAttrHidden:
      return kFlagHidden;
    case kAttrInitialCaps:
      return kFlagInitialCaps;
    case kAttrLowercase:
      return kFlagLowercase;
    case kAttrMandatory:
      return kFlagMandatory;
    case kAttrPickList:
      return kFlagPickList;
    case kAttrReadonly:
      return kFlagReadonly;
    case kAttrRtl:
      return kFlagRtl;
    case kAttrSpellcheck:
      return kFlagSpellcheck;
    case kAttrUnindexed:
      return kFlagUnindexed;
    case kAttrUppercase:
      return kFlagUppercase;
    case kAttrVocabulary:
      return kFlagVocabulary;
    case kAttrWorm:
      return kFlagWorm;
    default:
      return 0;
  }
}

// The keywords that read the following token as their value; every other keyword is a switch.
bool TakesValue(std::uint16_t id) {
  switch (id) {
    case kAttrColor:
    case kAttrDefault:
    case kAttrFont:
    case kAttrFormat:
    case kAttrMaxChars:
    case kAttrPoints:
    case kAttrTabSize:
    case kAttrType:
      return true;
    default:
      return false;
  }
}

void ApplyValue(std::uint16_t id, std::string_view value, FieldType* type) {
  switch (id) {
    case kAttrColor:
      // Read unsigned, so a color may be written in hexadecimal with "0x".
      type->Color = ParseUnsignedAttributeNumber(value);
      break;
    case kAttrDefault:
      type->Default = Cut(value, kMaxDefaultLength);
      break;
    case kAttrFont:
      type->Font = Cut(value, kMaxFontLength);
      break;
    case kAttrFormat:
      type->Format = Cut(value, kMaxFormatLength);
      break;
    case kAttrMaxChars:
      // A negative count wraps to a huge one, which the range check after the line clears.
      type->MaxChars = static_cast<std::uint32_t>(ParseSignedAttributeNumber(value));
      break;
    case kAttrPoints:
      type->Points = PointsFromValue(ParseSignedAttributeNumber(value));
      break;
    case kAttrTabSize: {
      const std::uint32_t size = ParseUnsignedAttributeNumber(value);
      // Clamped to 16 bits, e.g. 70000 gives 65535 rather than the wrapped 4464.
      type->TabSize = static_cast<std::uint16_t>(size > 0xFFFF ? 0xFFFF : size);
      break;
    }
    case kAttrType:
      type->Type = DataTypeByName(value);
      break;
    default:
      break;
  }
}

// Bold, Italic, Strikeout and Underline set style fields; every other switch sets its flag bit
// through FlagOf, and a keyword with no flag adds 0, leaving the flags as they were.
void ApplySwitch(std::uint16_t id, FieldType* type) {
  switch (id) {
    case kAttrBold:
      type->Weight = kWeightBold;
      break;
    case kAttrItalic:
      type->Italic = true;
      break;
    case kAttrStrikeout:
      type->Strikeout = true;
      break;
    case kAttrUnderline:
      type->Underline = true;
      break;
    default:
      type->Flags = SetBit(type->Flags, FlagOf(id));
      break;
  }
}

// Whether the attribute differs from its default, so that it is written.
bool IsWritten(std::uint16_t id, const FieldType& type) {
  switch (id) {
    case kAttrBold:
      // True for kWeightBold and any greater weight; reading Bold back sets exactly kWeightBold.
      return type.Weight >= kWeightBold;
    case kAttrColor:
      return type.Color != kWindowTextColor;
    case kAttrDefault:
      return !type.Default.empty();
    case kAttrFont:
    case kAttrPoints:
    case kAttrType:
      // Always written, even when empty or zero.
      return true;
    case kAttrFormat:
      return !type.Format.empty();
    case kAttrItalic:
      return type.Italic;
    case kAttrMaxChars:
      return type.MaxChars != 0;
    case kAttrStrikeout:
      return type.Strikeout;
    case kAttrTabSize:
      // 8 is the default tab size, so only other sizes are written.
      return type.TabSize != 8;
    case kAttrUnderline:
      return type.Underline;
    default:
      return HasFlag(type, FlagOf(id));
  }
}

// A text value in quotation marks. Values are not escaped, so a value holding a double quotation
// mark would end early when read back and lose its tail at the next save; such a value goes into
// the first of the other marks that it does not contain.
void AppendQuoted(std::string_view value, std::string* out) {
  // Pairs are tried in order, straight double mark first; when a value holds every closing mark,
  // the first pair stays chosen.
  static constexpr unsigned char kPairs[][2] = {
      {0x22, 0x22}, {0x27, 0x27}, {0x93, 0x94}, {0x91, 0x92}};
  const unsigned char* pair = kPairs[0];
  for (const auto& candidate : kPairs) {
    // Only the closing mark is checked, since reading a quoted token stops at its closing mark
    // alone.
    if (value.find(static_cast<char>(candidate[1])) == std::string_view::npos) {
      pair = candidate;
      break;
    }
  }
  out->push_back(static_cast<char>(pair[0]));
  out->append(value);
  out->push_back(static_cast<char>(pair[1]));
}

void AppendKeyword(std::string_view keyword, std::string* out) {
  out->push_back(' ');
  out->append(keyword);
}

void AppendNumber(std::string_view keyword, long long value, std::string* out) {
  // 24 bytes hold any long long in decimal with its sign and the terminating zero.
  char digits[24];
  std::snprintf(digits, sizeof digits, "%lld", value);
  AppendKeyword(keyword, out);
  out->push_back('=');
  out->append(digits);
}

void AppendText(std::string_view keyword, std::string_view value, std::string* out) {
  AppendKeyword(keyword, out);
  out->push_back('=');
  AppendQuoted(value, out);
}

}  // namespace

// Bisection over the half-open range from low to high; mid is computed without adding low and
// high, so it cannot overflow.
const AttributeRow* LookupAttribute(std::string_view keyword) {
  std::size_t low = 0;
  std::size_t high = std::size(kAttributeTable);
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    const int order = values::CompareNoCase(keyword, kAttributeTable[mid].Keyword);
    if (order == 0) return &kAttributeTable[mid];
    if (order < 0) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  return nullptr;
}

bool NextAttributeToken(std::string_view line, char list_separator, std::size_t* pos,
                        std::string* token) {
  std::size_t i = *pos;
  while (i < line.size() && IsSeparator(static_cast<unsigned char>(line[i]), list_separator)) ++i;
  if (i >= line.size()) {
    *pos = i;
    return false;
  }
  std::size_t begin = i;
  std::size_t end = i;
  // Only the first character decides quoting; a quotation mark inside an unquoted token is part of
  // it.
  const unsigned char close = ClosingQuote(static_cast<unsigned char>(line[i]));
  if (close != 0) {
    begin = i + 1;
    end = begin;
    while (end < line.size() && static_cast<unsigned char>(line[end]) != close) ++end;
    // Steps past the closing mark; an unclosed token takes the rest of the line.
    i = end < line.size() ? end + 1 : end;
  } else {
    while (end < line.size() &&
           !IsSeparator(static_cast<unsigned char>(line[end]), list_separator)) {
      ++end;
    }
    i = end;
  }
  *token = Cut(line.substr(begin, end - begin), kMaxAttributeToken);
  *pos = i;
  return true;
}

std::int32_t ParseSignedAttributeNumber(std::string_view text) {
  std::size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  constexpr std::int64_t kLimit =
      static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1;
  std::int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    // Clamping inside the loop keeps the 64-bit magnitude from overflowing however many digits
    // follow.
    if (magnitude > kLimit) magnitude = kLimit;
  }
  // E.g. "-99999999999" clamps to 2147483648 and negates to the most negative 32-bit value.
  if (negative) return static_cast<std::int32_t>(-magnitude);
  return static_cast<std::int32_t>(magnitude >= kLimit ? kLimit - 1 : magnitude);
}

std::uint32_t ParseUnsignedAttributeNumber(std::string_view text) {
  std::size_t i = SkipBlanks(text);
  constexpr std::uint64_t kLimit = std::numeric_limits<std::uint32_t>::max();
  std::uint64_t value = 0;
  // The prefix needs two characters; "0x" followed by no hexadecimal digit reads as 0.
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    for (i += 2; i < text.size(); ++i) {
      const char c = text[i];
      unsigned digit = 0;
      if (c >= '0' && c <= '9') {
        digit = static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<unsigned>(c - 'A' + 10);
      } else {
        break;
      }
      value = value * 16 + digit;
      // E.g. 0x1FFFFFFFF is held at 0xFFFFFFFF instead of wrapping.
      if (value > kLimit) value = kLimit;
    }
  } else {
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      value = value * 10 + static_cast<unsigned>(text[i] - '0');
      if (value > kLimit) value = kLimit;
    }
  }
  return static_cast<std::uint32_t>(value);
}

bool ParseAttributeLine(std::string_view line, char list_separator, FieldType* type) {
  std::size_t i = 0;
  while (i < line.size() && !IsNameChar(static_cast<unsigned char>(line[i]))) ++i;
  const std::size_t name_begin = i;
  while (i < line.size() && IsNameChar(static_cast<unsigned char>(line[i]))) ++i;
  // A line without any name character, an empty one for instance, leaves *type untouched.
  if (i == name_begin) return false;

  // Starts from the initial values rather than *type's old ones, so attributes absent from the
  // line take their defaults.
  FieldType parsed = InitialFieldType();
  // The name is cut before it is normalised, and reading resumes after the whole run, so name
  // characters beyond the limit are dropped.
  parsed.Name = NormaliseName(line.substr(name_begin, std::min(i - name_begin, kMaxNameLength)));
  parsed.Code = FieldTypeCode(parsed.Name);

  std::string token;
  while (NextAttributeToken(line, list_separator, &i, &token)) {
    const AttributeRow* row = LookupAttribute(token);
    if (row == nullptr) {
      // An unknown token is only logged; it is not taken as a value, so the token after it is read
      // as a keyword.
      app::LogDiagnosticText(kDiagUnknownAttribute, token);
      continue;
    }
    if (!TakesValue(row->Id)) {
      ApplySwitch(row->Id, &parsed);
      continue;
    }
    std::string value;
    // A value keyword with no value at the end of the line ends reading and has no effect.
    if (!NextAttributeToken(line, list_separator, &i, &value)) break;
    ApplyValue(row->Id, value, &parsed);
  }
  // Checked once all tokens are read, so the order of MaxChars and Type on the line does not
  // matter; a count above the data type's MaxLength, a wrapped negative one included, becomes 0
  // and is then not written.
  if (parsed.MaxChars > parsed.Type.MaxLength) parsed.MaxChars = 0;
  *type = std::move(parsed);
  return true;
}

bool ParseAttributeLine(std::string_view line, FieldType* type) {
  return ParseAttributeLine(line, values::Intl().ListSeparator, type);
}

std::string WriteAttributeLine(const FieldType& type) {
  std::string out = type.Name;
  for (const AttributeRow& row : kAttributeTable) {
    if (!IsWritten(row.Id, type)) continue;
    switch (row.Id) {
      case kAttrColor:
        // Color is always written in decimal, even when it was read in hexadecimal.
        AppendNumber(row.Keyword, type.Color, &out);
        break;
      case kAttrMaxChars:
        AppendNumber(row.Keyword, type.MaxChars, &out);
        break;
      case kAttrPoints:
        // Points holds the converted value, so a pixel height read as a negative number is written
        // back as positive points.
        AppendNumber(row.Keyword, type.Points, &out);
        break;
      case kAttrTabSize:
        AppendNumber(row.Keyword, type.TabSize, &out);
        break;
      case kAttrDefault:
        AppendText(row.Keyword, type.Default, &out);
        break;
      case kAttrFont:
        AppendText(row.Keyword, type.Font, &out);
        break;
      case kAttrFormat:
        AppendText(row.Keyword, type.Format, &out);
        break;
      case kAttrType:
        AppendText(row.Keyword, type.Type.Name, &out);
        break;
      default:
        // Switches, flag and style alike, are written as the bare keyword.
        AppendKeyword(row.Keyword, &out);
        break;
    }
  }
  return out;
}

}  // namespace definitions
