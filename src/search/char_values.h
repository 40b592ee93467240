// Character value tables: the three built-in tables (Western, Central European, legacy), the
// extra word characters of legacy databases, the table file reader, and the fold table derived
// from a table. Built-in values reach the index of every database created with them: changing one
// changes the order and identity of stored terms.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "values/char_value_table.h"

namespace search {

// Values that a table file may give; above it the prefix code of the index overflows.
inline constexpr std::uint8_t kMaxCharValue = 63;
// The first value given to the extra word characters of a legacy database.
inline constexpr std::uint8_t kFirstExtraCharValue = 57;
// The header field that holds them is 8 bytes, zero-terminated when shorter.
inline constexpr std::size_t kExtraCharsBytes = 8;

[[nodiscard]] const values::CharValueTable& WesternCharValueTable();          // code page 1252
[[nodiscard]] const values::CharValueTable& CentralEuropeanCharValueTable();  // code page 1250
[[nodiscard]] const values::CharValueTable& LegacyCharValueTable();           // formats before 9501

// The built-in table for a code page: Central European for 1250, Western for every other.
[[nodiscard]] const values::CharValueTable& DefaultCharValueTable(unsigned code_page);

// The legacy table with a legacy database's extra word characters (the header's `Extra Chars`,
// read up to its first zero byte or 8 bytes): each character above 32 takes the next value from
// 57 on, in order, while the value stays at most 63, so at most seven are honoured.
[[nodiscard]] values::CharValueTable LegacyCharValueTableWith(std::string_view extra_chars);

// Format version from which a database keeps its own table in its term file.
inline constexpr unsigned kStoredTableVersion = 9501;

// The table an opened database works with. Format 9501 and later: the 256 bytes stored in its
// term file, or `fallback` (the settings' table) when `stored` does not hold 256 bytes because
// they could not be read. Earlier formats: the legacy table with the header's `Extra Chars`.
[[nodiscard]] values::CharValueTable DatabaseCharValueTable(unsigned format_version,
                                                            std::string_view extra_chars,
                                                            std::span<const std::uint8_t> stored,
                                                            const values::CharValueTable& fallback);

// Reads a character value table file (text, decoded as every text file the system reads; the
// code page is the CodePage setting). Lines that are empty or begin with ";" or "#" are
// comments. Other lines begin, after blanks, with an optional "-" and a decimal number; every
// further non-blank character of the line takes that value. Numbers above 63 give 63; a negative
// number makes the characters separators (255). Lines that do not begin with a number are
// passed over. Characters the file does not name are separators. False, *table unchanged, when
// the file cannot be read.
[[nodiscard]] bool ReadCharValueTableFile(std::string_view path, values::CharValueTable* table);
// The same over text already decoded; always succeeds.
[[nodiscard]] values::CharValueTable ParseCharValueTableText(std::string_view text);

// The table new databases take: the built-in table for the code page, replaced by the file
// `cvt_path` names when it is not empty and can be read.
[[nodiscard]] values::CharValueTable ChooseCharValueTable(unsigned code_page,
                                                          std::string_view cvt_path);

// Maps each word character to one representative of its value: the first of "a" to "z" with the
// same value, else the highest character code with it. Separators map to themselves. The
// phonetic code reads words through it.
struct FoldTable {
  std::array<std::uint8_t, 256> Chars{};
};
[[nodiscard]] FoldTable BuildFoldTable(const values::CharValueTable& table);

// The table last chosen as the character value table (start-up chooses it from the code page and
// the CVT setting); new databases take it. The Western table until then.
[[nodiscard]] const values::CharValueTable& SettingsCharValueTable();
void SetSettingsCharValueTable(const values::CharValueTable& table);

}  // namespace search
