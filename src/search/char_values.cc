#include "search/char_values.h"

#include <span>
#include <string>

#include "app/settings.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "search/words_lines.h"

namespace search {
namespace {

// One value and the characters (code page bytes) that take it.
struct ValueRow {
  std::uint8_t Value;
  std::string_view Chars;
};

// Characters folded onto a base letter: they take the base letter's value.
struct FoldRow {
  char Base;
  std::string_view Chars;
};

// Code page 1252. Digits and their fractions and superscripts keep values of their own; letters
// fold case and accents, except the letters that sort apart (Å, Æ, Ð, Ø, Œ, ß, Þ).
constexpr ValueRow kWesternRows[] = {
    {0, "_"},
    {4, "0"},
    {5, "\xBC"},  // ¼
    {6, "\xBD"},  // ½
    {7, "\xBE"},  // ¾
    {8, "1"},
    {9, "\xB9"},  // ¹
    {10, "2"},
    {11, "\xB2"},  // ²
    {12, "3"},
    {13, "\xB3"},  // ³
    {14, "4"},
    {15, "5"},
    {16, "6"},
    {17, "7"},
    {18, "8"},
    {19, "9"},
    {21, "Aa\xAA\xC0\xC1\xC2\xC3\xC4\xE0\xE1\xE2\xE3\xE4"},  // ª À Á Â Ã Ä à á â ã ä
    {22, "\xC5\xE5"},                                        // Å å
    {23, "\xC6\xE6"},                                        // Æ æ
    {24, "Bb"},
    {25, "Cc\xC7\xE7"},  // Ç ç
    {26, "Dd"},
    {27, "\xD0\xF0"},                            // Ð ð
    {28, "Ee\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB"},  // È É Ê Ë è é ê ë
    {29, "Ff\x83"},                              // ƒ
    {30, "Gg"},
    {31, "Hh"},
    {32, "Ii\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF"},  // Ì Í Î Ï ì í î ï
    {33, "Jj"},
    {34, "Kk"},
    {35, "Ll"},
    {36, "Mm"},
    {37, "Nn\xD1\xF1"},                                  // Ñ ñ
    {38, "Oo\xD2\xD3\xD4\xD5\xD6\xF2\xF3\xF4\xF5\xF6"},  // Ò Ó Ô Õ Ö ò ó ô õ ö
    {39, "\xD8\xF8"},                                    // Ø ø
    {40, "\x8C\x9C"},                                    // Œ œ
    {41, "Pp"},
    {42, "Qq"},
    {43, "Rr"},
    {44, "Ss\x8A\x9A"},  // Š š
    {45, "\xDF"},        // ß
    {46, "Tt"},
    {47, "\xDE\xFE"},                            // Þ þ
    {48, "Uu\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC"},  // Ù Ú Û Ü ù ú û ü
    {49, "Vv"},
    {50, "Ww"},
    {51, "Xx"},
    {52, "Yy\x9F\xDD\xFD\xFF"},  // Ÿ Ý ý ÿ
    {53, "Zz"},
};

// Code page 1250: one value per Latin letter, A = 20 to Z = 45, accented letters folded.
constexpr ValueRow kCentralEuropeanDigits[] = {
    {0, "_"},  {4, "0"},  {8, "1"},  {9, "2"},  {10, "3"}, {11, "4"},
    {12, "5"}, {13, "6"}, {14, "7"}, {15, "8"}, {16, "9"},
};
constexpr FoldRow kCentralEuropeanFolds[] = {
    {'A', "\xA5\xB9\xC1\xC2\xC3\xC4\xE1\xE2\xE3\xE4"},  // Ą ą Á Â Ă Ä á â ă ä
    {'C', "\xC6\xC7\xC8\xE6\xE7\xE8"},                  // Ć Ç Č ć ç č
    {'D', "\xCF\xD0\xEF\xF0"},                          // Ď Đ ď đ
    {'E', "\xC9\xCA\xCB\xCC\xE9\xEA\xEB\xEC"},          // É Ę Ë Ě é ę ë ě
    {'I', "\xCD\xCE\xED\xEE"},                          // Í Î í î
    {'L', "\xA3\xB3\xBC\xBE\xC5\xE5"},                  // Ł ł Ľ ľ Ĺ ĺ
    {'N', "\xD1\xD2\xF1\xF2"},                          // Ń Ň ń ň
    {'O', "\xD3\xD4\xD5\xD6\xF3\xF4\xF5\xF6"},          // Ó Ô Ő Ö ó ô ő ö
    {'R', "\xC0\xD8\xE0\xF8"},                          // Ŕ Ř ŕ ř
    {'S', "\x8A\x8C\x9A\x9C\xAA\xBA\xDF"},              // Š Ś š ś Ş ş ß
    {'T', "\x8D\x9D\xDE\xFE"},                          // Ť ť Ţ ţ
    {'U', "\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC"},          // Ů Ú Ű Ü ů ú ű ü
    {'Y', "\xDD\xFD"},                                  // Ý ý
    {'Z', "\x8E\x8F\x9E\x9F\xAF\xBF"},                  // Ž Ź ž ź Ż ż
};

// Formats before 9501, code page 1252: digits 0 to 9, letters A = 10 to U = 50 in steps of two,
// then V to Z and "_" one apart; every accented letter folds onto its base letter.
constexpr FoldRow kLegacyFolds[] = {
    {'A', "\xAA\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xE0\xE1\xE2\xE3\xE4\xE5\xE6"},  // ª À-Æ à-æ
    {'C', "\xC7\xE7"},                                                      // Ç ç
    {'D', "\xD0\xF0"},                                                      // Ð ð
    {'E', "\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB"},                              // È-Ë è-ë
    {'F', "\x83"},                                                          // ƒ
    {'I', "\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF"},                              // Ì-Ï ì-ï
    {'N', "\xD1\xF1"},                                                      // Ñ ñ
    {'O', "\x8C\x9C\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6\xF8"},  // Œ œ Ò-Ö Ø ò-ö ø
    {'S', "\x8A\x9A\xDF"},                                              // Š š ß
    {'T', "\xDE\xFE"},                                                  // Þ þ
    {'U', "\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC"},                          // Ù-Ü ù-ü
    {'Y', "\x9F\xDD\xFD\xFF"},                                          // Ÿ Ý ý ÿ
};

constexpr values::CharValueTable AllSeparators() {
  values::CharValueTable table;
  for (auto& v : table.Values) v = values::kSeparator;
  return table;
}

constexpr void ApplyRows(std::span<const ValueRow> rows, values::CharValueTable* table) {
  for (const ValueRow& row : rows) {
    for (const char c : row.Chars) table->Values[static_cast<unsigned char>(c)] = row.Value;
  }
}

constexpr void ApplyFolds(std::span<const FoldRow> rows, values::CharValueTable* table) {
  for (const FoldRow& row : rows) {
    const std::uint8_t value = table->Values[static_cast<unsigned char>(row.Base)];
    for (const char c : row.Chars) table->Values[static_cast<unsigned char>(c)] = value;
  }
}

constexpr void SetLetter(int index, std::uint8_t value, values::CharValueTable* table) {
  table->Values[static_cast<std::size_t>('A' + index)] = value;
  table->Values[static_cast<std::size_t>('a' + index)] = value;
}

constexpr values::CharValueTable MakeWestern() {
  values::CharValueTable table = AllSeparators();
  ApplyRows(kWesternRows, &table);
  return table;
}

constexpr values::CharValueTable MakeCentralEuropean() {
  values::CharValueTable table = AllSeparators();
  ApplyRows(kCentralEuropeanDigits, &table);
  for (int i = 0; i < 26; ++i) SetLetter(i, static_cast<std::uint8_t>(20 + i), &table);
  ApplyFolds(kCentralEuropeanFolds, &table);
  return table;
}

constexpr values::CharValueTable MakeLegacy() {
  values::CharValueTable table = AllSeparators();
  for (int i = 0; i < 10; ++i)
    table.Values[static_cast<std::size_t>('0' + i)] = static_cast<std::uint8_t>(i);
  for (int i = 0; i <= 'U' - 'A'; ++i) SetLetter(i, static_cast<std::uint8_t>(10 + 2 * i), &table);
  for (int i = 'V' - 'A'; i < 26; ++i)
    SetLetter(i, static_cast<std::uint8_t>(51 + i - ('V' - 'A')), &table);
  table.Values['_'] = 56;
  ApplyFolds(kLegacyFolds, &table);
  return table;
}

constexpr values::CharValueTable kWestern = MakeWestern();
constexpr values::CharValueTable kCentralEuropean = MakeCentralEuropean();
constexpr values::CharValueTable kLegacy = MakeLegacy();

static_assert(kWestern.Values['Z'] == 53 && kWestern.Values[0xFF] == 52);
static_assert(kCentralEuropean.Values['z'] == 45 && kCentralEuropean.Values[0xBF] == 45);
static_assert(kLegacy.Values['U'] == 50 && kLegacy.Values['Z'] == 55 && kLegacy.Values['_'] == 56);

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One line of a table file: the value it gives and the characters that take it.
void ApplyTableLine(std::string_view line, values::CharValueTable* table) {
  std::size_t at = 0;
  while (at < line.size() && IsBlank(line[at])) ++at;
  bool negative = false;
  if (at < line.size() && line[at] == '-') {
    negative = true;
    ++at;
  }
  if (at >= line.size() || line[at] < '0' || line[at] > '9') return;
  unsigned number = 0;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
    // Stop growing once past the cap: any larger number gives the same value.
    if (number <= kMaxCharValue) number = number * 10 + static_cast<unsigned>(line[at] - '0');
    ++at;
  }
  // Every negative number makes separators: its low byte would be a value above 63 for all but
  // -1, and such values break the order of the index.
  std::uint8_t value = values::kSeparator;
  if (!negative) value = static_cast<std::uint8_t>(number > kMaxCharValue ? kMaxCharValue : number);
  for (; at < line.size(); ++at) {
    if (!IsBlank(line[at])) table->Values[static_cast<unsigned char>(line[at])] = value;
  }
}

}  // namespace

const values::CharValueTable& WesternCharValueTable() { return kWestern; }
const values::CharValueTable& CentralEuropeanCharValueTable() { return kCentralEuropean; }
const values::CharValueTable& LegacyCharValueTable() { return kLegacy; }

const values::CharValueTable& DefaultCharValueTable(unsigned code_page) {
  return code_page == 1250 ? kCentralEuropean : kWestern;
}

values::CharValueTable LegacyCharValueTableWith(std::string_view extra_chars) {
  values::CharValueTable table = kLegacy;
  unsigned value = kFirstExtraCharValue;
  for (std::size_t i = 0; i < extra_chars.size() && i < kExtraCharsBytes; ++i) {
    const unsigned char c = static_cast<unsigned char>(extra_chars[i]);
    if (c == 0 || value > kMaxCharValue) break;
    if (c <= 32) continue;
    table.Values[c] = static_cast<std::uint8_t>(value++);
  }
  return table;
}

values::CharValueTable DatabaseCharValueTable(unsigned format_version, std::string_view extra_chars,
                                              std::span<const std::uint8_t> stored,
                                              const values::CharValueTable& fallback) {
  if (format_version < kStoredTableVersion) return LegacyCharValueTableWith(extra_chars);
  if (stored.size() != 256) return fallback;
  values::CharValueTable table;
  for (std::size_t i = 0; i < 256; ++i) table.Values[i] = stored[i];
  return table;
}

values::CharValueTable ParseCharValueTableText(std::string_view text) {
  values::CharValueTable table = AllSeparators();
  std::size_t cursor = 0;
  std::string_view line;
  while (NextTextLine(text, &cursor, &line)) {
    if (!IsCommentLine(line)) ApplyTableLine(line, &table);
  }
  return table;
}

bool ReadCharValueTableFile(std::string_view path, values::CharValueTable* table) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, &bytes)) return false;
  *table = ParseCharValueTableText(platform::DecodeTextFileBytes(bytes, app::Settings().CodePage));
  return true;
}

values::CharValueTable ChooseCharValueTable(unsigned code_page, std::string_view cvt_path) {
  values::CharValueTable table = DefaultCharValueTable(code_page);
  if (!cvt_path.empty()) (void)ReadCharValueTableFile(cvt_path, &table);
  return table;
}

FoldTable BuildFoldTable(const values::CharValueTable& table) {
  FoldTable fold;
  for (unsigned c = 0; c < 256; ++c) {
    const std::uint8_t value = table.Values[c];
    std::uint8_t to = static_cast<std::uint8_t>(c);
    if (value != values::kSeparator) {
      bool found = false;
      for (unsigned letter = 'a'; letter <= 'z' && !found; ++letter) {
        if (table.Values[letter] == value) {
          to = static_cast<std::uint8_t>(letter);
          found = true;
        }
      }
      for (unsigned other = 255; !found; --other) {
        if (table.Values[other] == value) {
          to = static_cast<std::uint8_t>(other);
          found = true;
        }
      }
    }
    fold.Chars[c] = to;
  }
  return fold;
}

namespace {
values::CharValueTable& SettingsTableSlot() {
  static values::CharValueTable table = WesternCharValueTable();
  return table;
}
}  // namespace

const values::CharValueTable& SettingsCharValueTable() { return SettingsTableSlot(); }

void SetSettingsCharValueTable(const values::CharValueTable& table) { SettingsTableSlot() = table; }

}  // namespace search
