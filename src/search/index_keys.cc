// Key order, weaker comparisons and prefix codes of the term file.
#include "search/index_keys.h"

#include <algorithm>

#include "search/term_key.h"

namespace search {

// Three bytes is the least a stored key can have: the length byte and the two code bytes, with an
// empty body. A 5-byte key must have key[0] equal to 4.
bool IsStoredKey(std::string_view key) {
  if (key.size() < 3) return false;
  return static_cast<unsigned char>(key[0]) == key.size() - 1;
}

std::uint16_t PrefixCode(const values::CharValueTable& table, int index_type,
                         std::string_view key) {
  std::string_view body = KeyBody(key);
  // Bytes past the body's end count as 0, so a short body codes as if it were padded with zeros.
  auto byte = [&](std::size_t i) -> std::uint32_t {
    return i < body.size() ? static_cast<unsigned char>(body[i]) : 0u;
  };
  std::uint32_t code = 0;
  if (IsWordIndexType(index_type)) {
    auto value = [&](std::size_t i) -> std::uint32_t {
      return i < body.size() ? table.Values[byte(i)] : 0u;
    };
    // With character values up to 63 the three parts fit 15 bits: 63*512 + 63*8 + 63/8 = 32767,
    // which is kMaxPrefixCode.
    code = (value(0) * 512 + value(1) * 8 + value(2) / 8) & 0xFFFF;
  } else {
    // The first two body bytes are read as one 16-bit number and halved to 15 bits, so 0xFFFF
    // gives 32767.
    code = (byte(0) * 256 + byte(1)) / 2;
  }
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(code, kMaxPrefixCode));
}

int CompareSameWord(const values::CharValueTable& table, int index_type, std::string_view a,
                    std::string_view b) {
  std::string_view body_a = KeyBody(a);
  std::string_view body_b = KeyBody(b);
  int d =
      CompareTermBodies(table, index_type, body_a, body_b, std::min(body_a.size(), body_b.size()));
  if (d != 0) return d;
  // The bodies are equal over the shorter length, so the shorter body sorts first: a body AB comes
  // before ABC.
  if (body_a.size() != body_b.size()) return body_a.size() < body_b.size() ? -1 : 1;
  return 0;
}

int CompareKeys(const values::CharValueTable& table, int index_type, std::string_view a,
                std::string_view b) {
  int d = CompareSameWord(table, index_type, a, b);
  if (d != 0) return d;
  // Both codes are 16-bit, so their difference fits an int without overflow.
  return int{KeyCode(a)} - int{KeyCode(b)};
}

bool KeyMatches(const values::CharValueTable& table, int index_type, KeyMatch match,
                std::string_view search, std::string_view term, bool same_field) {
  if (same_field && KeyCode(search) != KeyCode(term)) return false;
  std::string_view s = KeyBody(search);
  std::string_view t = KeyBody(term);
  auto equal_at = [&](std::size_t at) {
    return CompareTermBodies(table, index_type, s, t.substr(at), s.size()) == 0;
  };
  switch (match) {
    case KeyMatch::kSameWord:
      return s.size() == t.size() && equal_at(0);
    case KeyMatch::kStartsWith:
      return s.size() <= t.size() && equal_at(0);
    case KeyMatch::kEndsWith:
      // The size check keeps t.size() - s.size() from wrapping below zero.
      return s.size() <= t.size() && equal_at(t.size() - s.size());
    case KeyMatch::kContains:
      if (s.size() > t.size()) return false;
      for (std::size_t at = 0; at + s.size() <= t.size(); ++at) {
        if (equal_at(at)) return true;
      }
      return false;
    case KeyMatch::kSameField:
      return KeyCode(search) == KeyCode(term);
  }
  return false;
}

}  // namespace search
