// The option keys of the settings file, and the rules that turn their text into values. The key
// table is walked in its order both when reading and when writing, so the order of its rows is
// the order of the keys in every settings file we write: keep it alphabetical as it stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace app {

// One row of the option key table: the key name, zero-padded to 14 bytes, and its identifier.
// Identifiers are fixed (1 to 50): never renumber them.
struct OptionKeyRow {
  char Name[14];
  std::uint16_t Id;
};

// Table order; the row with an empty name ends the table.
inline constexpr OptionKeyRow kOptionKeys[] = {
    {"CodePage", 50},     {"CVT", 46},         {"DdeTimeOut", 13},
    {"DialFlags", 19},    {"DialPrefix", 14},  {"DialType", 15},
    {"EditFindFlags", 4}, {"ExportFlags", 9},  {"ExportMethod", 24},
    {"ExportWhat", 25},   {"FieldChar", 7},    {"FileFlags", 20},
    {"Flash", 32},        {"HashPrime", 44},   {"HitBackColor", 12},
    {"HitTextColor", 11}, {"ImportFlags", 2},  {"ImportMethod", 23},
    {"LayoutSnap", 35},   {"LogFlags", 42},    {"MainDic", 33},
    {"MarkChar", 21},     {"MaxLine", 8},      {"MiddleMouse", 36},
    {"ModemPort", 16},    {"NameFormat", 3},   {"PersonalDic", 34},
    {"Pilcrow", 41},      {"PrintFlags", 17},  {"PrintWhat", 26},
    {"RecordChar", 6},    {"RecordFlags", 27}, {"RetroFlags", 45},
    {"RightMouse", 37},   {"SearchFlags", 5},  {"SortFlags", 29},
    {"SpellFlags", 30},   {"SpellLang", 43},   {"StatusFont", 48},
    {"StatusPoints", 49}, {"Stopwords", 47},   {"TermFont", 22},
    {"TermPageSize", 10}, {"Tick", 28},        {"Units", 38},
    {"ViewFlags", 1},     {"VisibleHard", 31}, {"VisibleSpace", 40},
    {"VisibleTab", 39},   {"WindowPos", 18},   {"", 0},
};

// Identifiers of the keys whose values need more than the rules of their kind.
inline constexpr std::uint16_t kOptionViewFlags = 1, kOptionNameFormat = 3, kOptionRecordChar = 6,
                               kOptionFieldChar = 7, kOptionTermPageSize = 10,
                               kOptionWindowPos = 18, kOptionMarkChar = 21, kOptionExportWhat = 25,
                               kOptionPrintWhat = 26, kOptionTick = 28, kOptionVisibleHard = 31,
                               kOptionLayoutSnap = 35, kOptionVisibleTab = 39,
                               kOptionVisibleSpace = 40, kOptionPilcrow = 41, kOptionCodePage = 50;

// The name of a row as a view (up to its first zero byte).
[[nodiscard]] constexpr std::string_view OptionKeyName(const OptionKeyRow& row) {
  std::size_t n = 0;
  while (n < sizeof(row.Name) && row.Name[n] != '\0') ++n;
  return std::string_view(row.Name, n);
}

// Unsigned values: leading blanks skipped, "0x" or "0X" and hexadecimal digits of either case,
// otherwise decimal digits up to the first other character. Text that holds no digits gives 0;
// a value too large for 32 bits gives 0xFFFFFFFF rather than wrapping round.
[[nodiscard]] std::uint32_t ParseUnsignedSetting(std::string_view text);
// The same for 16-bit numbers: a larger value gives 65535.
[[nodiscard]] std::uint16_t ParseNumberSetting(std::string_view text);
// Signed values: leading blanks, one optional "-", decimal digits; limited to the 32-bit range.
// *rest (when given) receives the text after the digits.
[[nodiscard]] std::int32_t ParseSignedSetting(std::string_view text,
                                              std::string_view* rest = nullptr);

}  // namespace app
