#include "platform/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

// A code page as the Unicode code point of each byte, read once from iconv. Bytes the code page
// leaves undefined stand for the control character of the same number, so that every byte
// survives a round trip through UTF-8.
struct CodePageMap {
  std::array<char32_t, 256> ToUnicode{};
  std::unordered_map<char32_t, unsigned char> FromUnicode;
};

const char* IconvName(unsigned code_page) {
  switch (code_page) {
    case 1250: return "CP1250";
    case 1256: return "CP1256";
    case 437: return "CP437";
    case 10000: return "MACINTOSH";
    default: return "CP1252";
  }
}

unsigned Normalise(unsigned code_page) {
  switch (code_page) {
    case 1250: case 1256: case 437: case 10000: return code_page;
    default: return 1252;
  }
}

// Bytes 0x80-0x9F of code page 1252, as the system's converter reads them (five it leaves
// undefined stand for themselves). The default code page is built in: every program reads text
// through it at start, and asking iconv would load its module table and two modules first.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void FillReverse(CodePageMap* map) {
  for (unsigned b = 256; b-- > 0;) {
    map->FromUnicode[map->ToUnicode[b]] = static_cast<unsigned char>(b);
  }
}

CodePageMap BuildMap(unsigned code_page) {
  CodePageMap map;
  if (code_page == 1252) {
    for (unsigned b = 0; b < 256; ++b) {
      map.ToUnicode[b] = b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char32_t{b};
    }
    FillReverse(&map);
    return map;
  }
  iconv_t cd = iconv_open("UTF-32LE", IconvName(code_page));
  for (unsigned b = 0; b < 256; ++b) {
    char32_t cp = b;
    if (cd != reinterpret_cast<iconv_t>(-1)) {
      char in = static_cast<char>(b);
      unsigned char out[4] = {};
      char* in_ptr = &in;
      char* out_ptr = reinterpret_cast<char*>(out);
      std::size_t in_left = 1, out_left = 4;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<std::size_t>(-1) &&
          out_left == 0) {
        cp = static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (out[3] << 24));
      }
    }
    map.ToUnicode[b] = cp;
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  FillReverse(&map);
  return map;
}

const CodePageMap& MapFor(unsigned code_page) {
  static std::mutex mutex;
  static std::unordered_map<unsigned, CodePageMap> maps;
  const unsigned key = Normalise(code_page);
  std::lock_guard<std::mutex> guard(mutex);
  auto it = maps.find(key);
  if (it == maps.end()) it = maps.emplace(key, BuildMap(key)).first;
  return it->second;
}

// Decodes one UTF-8 sequence at text[*i]; false (i unchanged) when it is not valid UTF-8.
bool NextCodePoint(std::string_view text, std::size_t* i, char32_t* cp) {
  const auto b0 = static_cast<unsigned char>(text[*i]);
  int extra = 0;
  char32_t value = 0;
  if (b0 < 0x80) {
    *cp = b0;
    ++*i;
    return true;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1;
    value = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2;
    value = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3;
    value = b0 & 0x07;
  } else {
    return false;
  }
  if (*i + static_cast<std::size_t>(extra) >= text.size()) return false;
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(text[*i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) return false;
    value = (value << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if ((extra == 2 && value < 0x800) || (extra == 3 && (value < 0x10000 || value > 0x10FFFF)) ||
      (value >= 0xD800 && value <= 0xDFFF))
    return false;
  *cp = value;
  *i += static_cast<std::size_t>(extra) + 1;
  return true;
}

void AppendUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Recode(std::string_view bytes, unsigned from, unsigned to) {
  const CodePageMap& source = MapFor(from);
  const CodePageMap& target = MapFor(to);
  std::string out(bytes.size(), '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out[i] = static_cast<char>(b);
      continue;
    }
    auto it = target.FromUnicode.find(source.ToUnicode[b]);
    out[i] = it == target.FromUnicode.end() ? '?' : static_cast<char>(it->second);
  }
  return out;
}

}  // namespace

namespace {

// Writes the code-page bytes of `utf8` to `out` and returns their count, never more than
// utf8.size(). `out` may be utf8.data() itself: each byte is written at or before the bytes it
// comes from, which have been read by then.
std::size_t ToCodePageInto(std::string_view utf8, unsigned code_page, char* out,
                           std::vector<std::size_t>* replaced) {
  const CodePageMap& map = MapFor(code_page);
  std::size_t o = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0;
    if (!NextCodePoint(utf8, &i, &cp)) {
      if (replaced != nullptr) replaced->push_back(o);
      out[o++] = '?';
      ++i;
      continue;
    }
    if (cp < 0x80) {
      out[o++] = static_cast<char>(cp);
      continue;
    }
    auto it = map.FromUnicode.find(cp);
    if (it == map.FromUnicode.end()) {
      if (replaced != nullptr) replaced->push_back(o);
      out[o++] = '?';
    } else {
      out[o++] = static_cast<char>(it->second);
    }
  }
  return o;
}

std::string ToCodePage(std::string_view utf8, unsigned code_page,
                       std::vector<std::size_t>* replaced) {
  std::string out(utf8.size(), '\0');
  out.resize(ToCodePageInto(utf8, code_page, out.data(), replaced));
  return out;
}

bool NeedsDecoding(std::string_view bytes) {
  const bool high = std::any_of(bytes.begin(), bytes.end(),
                                [](char c) { return static_cast<unsigned char>(c) > 127; });
  return high && IsValidUtf8(bytes);
}

}  // namespace

std::string Utf8ToCodePage(std::string_view utf8, unsigned code_page) {
  return ToCodePage(utf8, code_page, nullptr);
}

std::string CodePageToUtf8(std::string_view bytes, unsigned code_page) {
  const CodePageMap& map = MapFor(code_page);
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) AppendUtf8(map.ToUnicode[static_cast<unsigned char>(c)], &out);
  return out;
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t cp = 0;
    if (!NextCodePoint(text, &i, &cp)) return false;
  }
  return true;
}

std::string DecodeTextFileBytes(std::string_view bytes, unsigned code_page) {
  return DecodeTextFileBytes(bytes, code_page, nullptr);
}

std::string DecodeTextFileBytes(std::string_view bytes, unsigned code_page,
                                std::vector<std::size_t>* replaced) {
  if (!NeedsDecoding(bytes)) return std::string(bytes);
  return ToCodePage(bytes, code_page, replaced);
}

void DecodeTextFileInPlace(std::string* bytes, unsigned code_page,
                           std::vector<std::size_t>* replaced) {
  if (!NeedsDecoding(*bytes)) return;
  bytes->resize(ToCodePageInto(*bytes, code_page, bytes->data(), replaced));
}

bool HasByteAbove127(std::string_view bytes) {
  // Eight bytes at a time: a plain text file is read this way in pieces of a megabyte.
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + i, 8);
    if ((word & 0x8080808080808080ULL) != 0) return true;
  }
  for (; i < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) > 127) return true;
  }
  return false;
}

std::size_t WholeUtf8Length(std::string_view bytes) {
  // Step back over continuation bytes to the last lead byte; keep it only if its sequence is
  // complete. A malformed tail is left whole for the validity check to refuse.
  std::size_t back = 0;
  while (back < 3 && back < bytes.size() &&
         (static_cast<unsigned char>(bytes[bytes.size() - 1 - back]) & 0xC0) == 0x80) {
    ++back;
  }
  if (back == bytes.size()) return bytes.size();
  const auto lead = static_cast<unsigned char>(bytes[bytes.size() - 1 - back]);
  std::size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  if (length > back + 1) return bytes.size() - 1 - back;
  return bytes.size();
}

void DecodeUtf8InPlace(std::string* bytes, std::size_t from, unsigned code_page,
                       std::vector<std::size_t>* replaced) {
  const std::size_t first = replaced != nullptr ? replaced->size() : 0;
  const std::string_view piece = std::string_view(*bytes).substr(from);
  const std::size_t length = ToCodePageInto(piece, code_page, bytes->data() + from, replaced);
  if (replaced != nullptr) {
    for (std::size_t k = first; k < replaced->size(); ++k) (*replaced)[k] += from;
  }
  bytes->resize(from + length);
}

namespace {
unsigned g_system_code_page = 1252;

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) > 127) return false;
  return true;
}
}  // namespace

void SetSystemCodePage(unsigned code_page) { g_system_code_page = code_page; }

unsigned SystemCodePage() { return g_system_code_page; }

std::string ToOsText(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  return CodePageToUtf8(text, g_system_code_page);
}

std::string FromOsText(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  return Utf8ToCodePage(text, g_system_code_page);
}

std::string OemToAnsi(std::string_view bytes) { return Recode(bytes, 437, 1252); }

std::string AnsiToOem(std::string_view bytes) { return Recode(bytes, 1252, 437); }

}  // namespace platform
