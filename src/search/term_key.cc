/*
 * Builds, splits and compares term keys in the layout described in term_key.h. JoinTermKey and
 * SplitTermKey are the two primitives. AddIndexType and RemoveIndexType convert between the stored
 * and the typed form by splitting and rejoining. MakeTermKey derives a key from text, as a leading
 * word for word index types or through values::EncodeValueKey for the rest, and MakeTypedTermKey
 * appends the type byte.
 */
#include "search/term_key.h"

#include <algorithm>

namespace search {
namespace {

constexpr std::size_t kMaxLengthByte = 255;

// The word bytes of `text` up to its first separator, at most kMaxWordLength.
std::string_view LeadingWord(const values::CharValueTable& table, std::string_view text) {
  // A word longer than 66 bytes is cut to 66, not rejected.
  std::size_t n = 0;
  while (n < text.size() && n < kMaxWordLength &&
         values::IsWordChar(table, static_cast<unsigned char>(text[n]))) {
    ++n;
  }
  return text.substr(0, n);
}

}  // namespace

bool SplitTermKey(std::string_view key, bool typed, TermKeyParts* parts) {
  // The tail is the two code bytes, plus the type byte when typed.
  const std::size_t tail = typed ? 3 : 2;
  if (key.empty()) return false;
  const std::size_t length = static_cast<unsigned char>(key[0]);
  // A typed key for "cat" has L = 6 and 7 bytes in all; the body is 6 - 3 = 3 bytes and the code
  // starts at offset 4.
  if (key.size() != length + 1 || length < tail) return false;
  TermKeyParts out;
  out.Body = key.substr(1, length - tail);
  const std::size_t code_at = 1 + length - tail;
  out.Code = static_cast<std::uint16_t>(static_cast<unsigned char>(key[code_at]) |
                                        static_cast<unsigned char>(key[code_at + 1]) << 8);
  // The type byte is the last byte, at offset L.
  out.IndexType = typed ? static_cast<unsigned char>(key[length]) : -1;
  *parts = out;
  return true;
}

bool JoinTermKey(std::string_view body, std::uint16_t code, int index_type, std::string* key) {
  if (index_type < -1 || index_type > 255) return false;
  // Body "cat" with a type gives 3 + 2 + 1 = 6, so the body can be at most 252 bytes typed or 253
  // untyped.
  const std::size_t length = body.size() + 2 + (index_type >= 0 ? 1 : 0);
  if (length > kMaxLengthByte) return false;
  std::string out;
  out.reserve(length + 1);
  out.push_back(static_cast<char>(length));
  out.append(body);
  out.push_back(static_cast<char>(code & 0xFF));
  out.push_back(static_cast<char>(code >> 8));
  if (index_type >= 0) out.push_back(static_cast<char>(index_type));
  *key = std::move(out);
  return true;
}

bool AddIndexType(int index_type, std::string* key) {
  if (index_type < 0) return false;
  TermKeyParts parts;
  if (!SplitTermKey(*key, false, &parts)) return false;
  std::string out;
  if (!JoinTermKey(parts.Body, parts.Code, index_type, &out)) return false;
  *key = std::move(out);
  return true;
}

bool RemoveIndexType(std::string* key) {
  TermKeyParts parts;
  if (!SplitTermKey(*key, true, &parts)) return false;
  std::string out;
  if (!JoinTermKey(parts.Body, parts.Code, -1, &out)) return false;
  *key = std::move(out);
  return true;
}

int MakeTermKey(const values::CharValueTable& table, std::string_view word, std::uint16_t code,
                int index_type, std::string* key) {
  // kKindNone asks for the type to be classified from the text.
  if (index_type == values::kKindNone) index_type = values::ClassifyTerm(table, word);
  if (index_type < 0 || index_type >= kIndexTypeCount) return values::kKindNone;
  if (IsWordIndexType(index_type)) {
    const char prefix = index_type == values::kKindType ? ':' : '!';
    // Only types 5 and 6 drop their mark; for type 0 nothing is removed.
    if (index_type != values::kKindText && !word.empty() && word[0] == prefix) {
      word.remove_prefix(1);
    }
    const std::string_view body = LeadingWord(table, word);
    // Text that begins with a separator yields no key, even when words follow later.
    if (body.empty()) return values::kKindNone;
    return JoinTermKey(body, code, -1, key) ? index_type : values::kKindNone;
  }
  std::string encoded;
  const int kind = values::EncodeValueKey(table, word, code, index_type, &encoded);
  // A kind other than the one requested is rejected, as is an empty encoding.
  if (kind != index_type || encoded.empty()) return values::kKindNone;
  *key = std::move(encoded);
  return kind;
}

int MakeTypedTermKey(const values::CharValueTable& table, std::string_view word, std::uint16_t code,
                     int index_type, std::string* key) {
  std::string made;
  const int type = MakeTermKey(table, word, code, index_type, &made);
  // MakeTermKey builds the untyped form; AddIndexType then appends the type byte and counts it in
  // L.
  if (type < 0 || !AddIndexType(type, &made)) return values::kKindNone;
  *key = std::move(made);
  return type;
}

int CompareTermBodies(const values::CharValueTable& table, int index_type, std::string_view a,
                      std::string_view b, std::size_t n) {
  n = std::min({n, a.size(), b.size()});
  const bool by_value = IsWordIndexType(index_type);
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]);
    const unsigned char y = static_cast<unsigned char>(b[i]);
    // Word types compare through table.Values, so bytes with equal values give d = 0. Value bodies
    // are big-endian, so comparing them as unsigned bytes orders them by value.
    const int d = by_value ? int{table.Values[x]} - int{table.Values[y]} : int{x} - int{y};
    if (d != 0) return d;
  }
  return 0;
}

}  // namespace search
