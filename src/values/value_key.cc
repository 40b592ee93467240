// Encoding typed values and words into value keys and writing keys back as text. The key layout
// is described in value_key.h; it reaches the index files.
#include "values/value_key.h"

#include "values/char_class.h"
#include "values/date_format.h"
#include "values/day_number.h"
#include "values/intl_settings.h"
#include "values/number_format.h"
#include "values/parse.h"

namespace values {
namespace {

// Takes the longest prefix of word characters under `table`, up to kMaxWordBody bytes. The result
// is empty when the first character is not a word character, and the caller treats that as a
// failed encode.
std::string WordBody(const CharValueTable& table, std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && n < kMaxWordBody &&
         IsWordChar(table, static_cast<unsigned char>(text[n]))) {
    ++n;
  }
  return std::string(text.substr(0, n));
}

// Writes the low 24 bits as three bytes, most significant first. Bits above bit 23 are dropped.
std::string ThreeBytes(std::uint32_t v) {
  return {static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 8) & 0xFF),
          static_cast<char>(v & 0xFF)};
}

// The sign is kept as a flag bit next to the magnitude, not as a two's complement value.
// SignedPayloadValue and DecodeValueKey clear that bit to get the magnitude back.
std::string SignedThreeBytes(bool negative, std::uint32_t magnitude) {
  // A zero has one key, whatever sign was typed.
  return ThreeBytes(magnitude | (negative && magnitude != 0 ? kValueSignBit : 0));
}

void SkipWhiteSpace(std::string_view text, std::size_t* at) {
  while (*at < text.size() && IsWhiteSpace(text[*at])) ++*at;
}

// An optional "+" or "-", then digits with thousands separators skipped, capped at `cap` (the
// digits after the cap are passed over). False when no digit was read.
bool ReadCappedWhole(std::string_view text, std::size_t* at, std::uint32_t cap,
                     std::uint32_t* whole, bool* negative) {
  // This can only set *negative to true. A sign the caller has already read, such as
  // EncodeCurrency's "(", survives a later "+".
  if (*at < text.size() && (text[*at] == '+' || text[*at] == '-')) {
    if (text[*at] == '-') *negative = true;
    ++*at;
  }
  // Blanks are allowed between the sign and the first digit, so "- 5" reads as -5.
  SkipWhiteSpace(text, at);
  const char thousands = Intl().ThousandSeparator;
  std::uint32_t value = 0;
  bool digits = false;
  while (*at < text.size()) {
    const char c = text[*at];
    if (IsDigitChar(c)) {
      digits = true;
      // Once the value reaches the cap, further digits are still consumed but do not change it.
      // For example, with a cap of 1000, "12345" reads 1234, which is clamped to 1000, and the
      // final 5 is skipped over.
      if (value < cap) value = value * 10 + static_cast<std::uint32_t>(c - '0');
      if (value > cap) value = cap;
    } else if (thousands == '\0' || c != thousands) {
      break;
    }
    ++*at;
  }
  *whole = value;
  return digits;
}

// A number of hundredths: the whole part capped at 83,500, then at most two fraction digits
// (truncated, never rounded). False when the text has no digit where the number stands.
bool ReadHundredths(std::string_view text, std::size_t at, bool negative, std::string* payload) {
  std::uint32_t whole = 0;
  bool digits = ReadCappedWhole(text, &at, kMaxWholeNumber, &whole, &negative);
  std::uint32_t fraction = 0;
  const char decimal = Intl().DecimalSeparator;
  if (at < text.size() && decimal != '\0' && text[at] == decimal) {
    ++at;
    // The first fraction digit is worth ten hundredths and the second one. "5.7" gives 570,
    // "5.789" gives 578, and the third digit is left unread.
    for (std::uint32_t weight : {10u, 1u}) {
      if (at >= text.size() || !IsDigitChar(text[at])) break;
      fraction += weight * static_cast<std::uint32_t>(text[at] - '0');
      digits = true;
      ++at;
    }
  }
  // A fraction on its own is enough, so ".5" encodes 50 hundredths.
  if (!digits) return false;
  *payload = SignedThreeBytes(negative, whole * 100 + fraction);
  return true;
}

bool EncodeCurrency(std::string_view text, std::string* payload) {
  std::size_t at = 0;
  bool negative = false;
  // An opening "(" marks the value as negative, and no closing ")" is required. Reading stops
  // before any closing parenthesis because it is neither a digit nor a separator.
  if (at < text.size() && (text[at] == '+' || text[at] == '-' || text[at] == '(')) {
    negative = text[at] != '+';
    ++at;
  }
  const std::string& symbol = Intl().CurrencySymbol;
  // The currency symbol must match exactly, and only right after the optional sign. ReadHundredths
  // may then read a second sign after the symbol.
  if (!symbol.empty() && text.substr(at, symbol.size()) == symbol) at += symbol.size();
  return ReadHundredths(text, at, negative, payload);
}

bool EncodeInteger(std::string_view text, std::string* payload) {
  std::size_t at = 0;
  bool negative = false;
  std::uint32_t value = 0;
  if (!ReadCappedWhole(text, &at, kMaxIntegerMagnitude, &value, &negative)) return false;
  *payload = SignedThreeBytes(negative, value);
  return true;
}

bool EncodeDate(std::string_view text, std::string* payload) {
  const CalendarDate date = ParseShortDate(text);
  if (!IsValidDate(date.Day, date.Month, date.Year)) return false;
  *payload = ThreeBytes(static_cast<std::uint32_t>(date.Year * 512 + date.Month * 32 + date.Day));
  return true;
}

bool EncodeTime(std::string_view text, std::string* payload) {
  ClockTime time;
  if (!ParseTime(text, &time)) return false;
  *payload = {static_cast<char>(time.Hour), static_cast<char>(time.Minute),
              static_cast<char>(time.Second)};
  return true;
}

// The caller must ensure the payload holds at least three bytes; the first three are read as a
// big-endian value.
std::uint32_t ThreeByteValue(std::string_view payload) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(payload[0])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(payload[1])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(payload[2]));
}

}  // namespace

// Builds the key as a length byte, then the payload, then the qualifier with its low byte first.
// The length byte counts the payload plus the two qualifier bytes. A kind of kKindNone is first
// resolved by ClassifyTerm. Blank text or text that does not encode clears *key and returns
// kKindNone; otherwise the function returns the kind it used.
int EncodeValueKey(const CharValueTable& table, std::string_view text, std::uint16_t qualifier,
                   int kind, std::string* key) {
  while (!text.empty() && IsBlankOrTab(text.front())) text.remove_prefix(1);
  if (text.empty()) {
    key->clear();
    return kKindNone;
  }
  if (kind == kKindNone) kind = ClassifyTerm(table, text);
  std::string payload;
  bool ok = false;
  switch (kind) {
    case kKindText:
      payload = WordBody(table, text);
      ok = !payload.empty();
      break;
    case kKindType:
    case kKindName:
      // The leading ':' or '!' marker is removed only when it is present. DecodeValueKey always
      // writes the marker back in front of the word.
      if (text.front() == (kind == kKindType ? ':' : '!')) text.remove_prefix(1);
      payload = WordBody(table, text);
      ok = !payload.empty();
      break;
    case kKindDate:
      ok = EncodeDate(text, &payload);
      break;
    case kKindTime:
      ok = EncodeTime(text, &payload);
      break;
    case kKindNumber:
      // Numbers are read from the start of the text with no sign assumed, so ReadCappedWhole
      // handles the "+" or "-".
      ok = ReadHundredths(text, 0, false, &payload);
      break;
    case kKindCurrency:
      ok = EncodeCurrency(text, &payload);
      break;
    case kKindInteger:
      ok = EncodeInteger(text, &payload);
      break;
    default:
      break;
  }
  if (!ok) {
    key->clear();
    return kKindNone;
  }
  std::string out;
  out.reserve(payload.size() + 3);
  // For example, a three-byte value payload gives a length byte of 5 and a key of 6 bytes.
  out.push_back(static_cast<char>(payload.size() + 2));
  out.append(payload);
  out.push_back(static_cast<char>(qualifier & 0xFF));
  out.push_back(static_cast<char>(qualifier >> 8));
  *key = std::move(out);
  return kind;
}

// Returns false for a payload shorter than three bytes. When the sign bit is set, the magnitude is
// negated.
bool SignedPayloadValue(std::string_view payload, std::int32_t* value) {
  if (payload.size() < 3) return false;
  const std::uint32_t v = ThreeByteValue(payload);
  const auto magnitude = static_cast<std::int32_t>(v & ~kValueSignBit);
  *value = (v & kValueSignBit) != 0 ? -magnitude : magnitude;
  return true;
}

bool DecodeValueKey(const CharValueTable& table, std::string_view key, int kind,
                    std::string* text) {
  (void)table;  // words are shown as they were typed; the table only cut them
  if (key.size() < 3) return false;
  const std::size_t length = static_cast<unsigned char>(key[0]);
  // The length byte has to account for every byte after itself. A key of 6 bytes therefore needs a
  // length of 5, which leaves a payload of 3 bytes starting at offset 1.
  if (length < 2 || length + 1 != key.size()) return false;
  const std::string_view payload = key.substr(1, length - 2);
  const bool fixed = kind == kKindDate || kind == kKindTime || kind == kKindNumber ||
                     kind == kKindCurrency || kind == kKindInteger;
  // Value kinds always carry exactly three payload bytes, as their encoders write them. Any other
  // size is rejected before the bytes are read.
  if (fixed && payload.size() != 3) return false;
  std::string out;
  switch (kind) {
    case kKindText:
      out.assign(payload);
      break;
    case kKindType:
    case kKindName:
      out.push_back(kind == kKindType ? ':' : '!');
      out.append(payload);
      break;
    case kKindDate: {
      const std::uint32_t v = ThreeByteValue(payload);
      const auto day = static_cast<int>(v & 31);
      const auto month = static_cast<int>((v >> 5) & 15);
      const auto year = static_cast<int>(v >> 9);
      // Rejects bit patterns that do not form a real date, such as a day field of 0 or a month
      // field of 13.
      if (!IsValidDate(day, month, year)) return false;
      FormatDate(Intl().ShortDatePicture, day, month, year, &out);
      break;
    }
    case kKindTime: {
      const int hour = static_cast<unsigned char>(payload[0]);
      const int minute = static_cast<unsigned char>(payload[1]);
      const int second = static_cast<unsigned char>(payload[2]);
      // Each time byte is checked against the same limits that ParseTime enforces.
      if (hour > 23 || minute > 59 || second > 59) return false;
      FormatTime(hour, minute, second, &out);
      break;
    }
    case kKindNumber:
    case kKindCurrency: {
      const std::uint32_t v = ThreeByteValue(payload);
      const bool negative = (v & kValueSignBit) != 0;
      const std::uint32_t hundredths = v & ~kValueSignBit;
      if (hundredths > kMaxHundredths) return false;  // no text encodes past the cap
      if (kind == kKindNumber) {
        FormatNumberHundredths(negative, hundredths, &out);
      } else {
        FormatCurrencyHundredths(negative, hundredths, &out);
      }
      break;
    }
    case kKindInteger: {
      std::int32_t value = 0;
      if (!SignedPayloadValue(payload, &value)) return false;
      FormatInteger(value, &out);
      break;
    }
    default:
      return false;
  }
  *text = std::move(out);
  return true;
}

}  // namespace values
