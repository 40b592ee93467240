// Value keys: the form in which a word or typed value (date, time, number, currency, integer,
// record type or record name) is stored in the word index and compared.
//
// Layout of a key, as held in the std::string outputs below (it reaches the index files: never
// change it):
//   byte 0           L, the number of bytes that follow (payload + 2)
//   bytes 1..L-2     the payload (below)
//   bytes L-1, L     the 16-bit qualifier (the caller's field type code, 0 for none), little-endian
// The word index appends one more byte, the index type, and counts it in L; these functions never
// do.
//
// Payloads by kind:
//   0 text, 5 type, 6 name  the word's bytes as typed (case and accents kept) up to the first byte
//                           the character table marks as a separator, at most kMaxWordBody bytes;
//                           for 5 and 6 after the leading ":" or "!"
//   1 date                  3 bytes big-endian: year * 512 + month * 32 + day
//   2 time                  3 bytes: hour, minute, second
//   3 number, 4 currency    3 bytes big-endian: bit 23 the sign (set when negative), bits 0-22 the
//                           magnitude in hundredths, at most kMaxHundredths (whole part <= 83,500)
//   7 integer               3 bytes big-endian: bit 23 the sign, bits 0-22 the magnitude, at most
//                           kMaxIntegerMagnitude
// Byte order of date and time payloads is value order. For 3, 4 and 7 byte order is value order
// among non-negative values only: every negative key sorts after every positive one and larger
// magnitudes sort later. To compare by value, read the payload with SignedPayloadValue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "values/char_value_table.h"

namespace values {

// Value kinds; the numbers reach definition files, format files and the index: never renumber.
inline constexpr int kKindText = 0;
inline constexpr int kKindDate = 1;
inline constexpr int kKindTime = 2;
inline constexpr int kKindNumber = 3;
inline constexpr int kKindCurrency = 4;
inline constexpr int kKindType = 5;  // record type name
inline constexpr int kKindName = 6;  // record name
inline constexpr int kKindInteger = 7;
inline constexpr int kKindNone = -1;  // no kind: empty, unknown or does not parse
inline constexpr int kKindCount = 8;

inline constexpr std::size_t kMaxWordBody = 66;
inline constexpr std::uint32_t kValueSignBit = 0x800000;
inline constexpr std::uint32_t kMaxHundredths = 8350099;  // 83,500.99
inline constexpr std::uint32_t kMaxWholeNumber = 83500;
inline constexpr std::uint32_t kMaxIntegerMagnitude = 8388607;  // 0x7FFFFF

// The kind a text would be indexed under when no field type says: a date, time, number,
// currency amount, record type (":name"), record name ("!name") or a word (kKindText).
// kKindNone for a text that is empty after leading blanks and tabs, or a ":" or "!" not followed
// by a legal name. Reads the process-wide international settings (IntlSettings).
[[nodiscard]] int ClassifyTerm(const CharValueTable& table, std::string_view text);

// Encodes `text` (leading blanks and tabs are skipped) as a key of `kind`; with kind kKindNone
// the kind is classified first. Returns the kind of the key written to *key, or kKindNone when
// the text is empty, is an invalid date or gives an empty payload; then *key is left empty, so a
// caller that stores it stores an empty entry. Numbers beyond the key range are capped, never
// refused. A kind outside 0 to 7 gives kKindNone.
[[nodiscard]] int EncodeValueKey(const CharValueTable& table, std::string_view text,
                                 std::uint16_t qualifier, int kind, std::string* key);

// Writes the display text of `key` (layout above, without an index type byte) for `kind`:
// dates with the short date picture, times with FormatTime, numbers, currency and integers with
// their formatters, type keys with a leading ":", name keys with "!", words as stored. False, and
// *text unchanged, when the key is cut short, its length byte disagrees with its size, a fixed
// payload is not 3 bytes, or the kind is not 0 to 7. The table is the database's, for words.
[[nodiscard]] bool DecodeValueKey(const CharValueTable& table, std::string_view key, int kind,
                                  std::string* text);

// The signed value of a 3-byte number, currency or integer payload (hundredths for numbers and
// currency): the magnitude in bits 0-22, negated when bit 23 is set. `payload` must hold at
// least 3 bytes; false otherwise.
[[nodiscard]] bool SignedPayloadValue(std::string_view payload, std::int32_t* value);

// The kind named by "(text)", "(date)", "(time)", "(number)", "(currency)", "(type)", "(name)"
// or "(integer)", compared without regard to case. Any other name logs diagnostic code 116 and
// gives kKindNone.
[[nodiscard]] int ValueKindByName(std::string_view name);
// The name of a kind, "(text)" to "(integer)"; empty for a kind outside 0 to 7.
[[nodiscard]] std::string_view ValueKindName(int kind);

}  // namespace values
