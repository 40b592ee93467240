// The pattern dialect of import format files: a chain of one-character elements (literal, any,
// class, negated class), each optionally repeated zero or more times longest first, with a start
// anchor allowed first and an end anchor allowed last. There is no grouping, alternation or
// optional element, and matching is case-sensitive. The dialect is a contract with the format
// files users have written: it is not a general regular-expression language and must not grow.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace definitions {

enum class PatternOp : std::uint8_t {
  kStart,         // "^": consumes nothing, only at the start of the line
  kEnd,           // "$": consumes nothing, only at the end of the line
  kAny,           // ".": any one character
  kLiteral,       // one character, case-sensitively
  kClass,         // "[...]": one character of the set
  kNegatedClass,  // "[^...]": one character not in the set; never the end of the line
};

struct PatternElement {
  PatternOp Op = PatternOp::kLiteral;
  bool Repeated = false;   // zero or more of the element, longest first
  unsigned char Char = 0;  // kLiteral
  std::bitset<256> Set;    // kClass and kNegatedClass, as written (not yet negated)
};

struct Pattern {
  std::vector<PatternElement> Elements;  // never empty once compiled
  bool HasRepeat = false;
  bool AnchorsOnly = false;  // "^", "$" or "^$": the only patterns that match an empty line
};

// Compiles `text` (escape sequences decoded as files decode them; a backslash that ends the text
// is a literal backslash). Illegal, false with *pattern unchanged: an empty pattern, "*" or "+"
// first or after "^", "$" anywhere but last, "^" anywhere but first, and a repetition written
// directly after another ("a**", "a+*", "a*+").
[[nodiscard]] bool CompilePattern(std::string_view text, Pattern* pattern);

enum class PatternSearch : std::uint8_t {
  kFound,
  kNotFound,
  // The match would have taken more than kPatternStepLimit steps: the pattern and line are such
  // that the search gave up. Callers treat it as an error, never as "no match".
  kTooMuchWork,
};

// Steps one search may take. The matcher remembers which (element, position) continuations have
// failed, so that realistic patterns stay linear in the line; this bound is for the rest.
inline constexpr std::uint64_t kPatternStepLimit = 1u << 25;

struct PatternMatch {
  std::size_t Start = 0;
  std::size_t End = 0;  // one past the last character consumed; Start when nothing was consumed
};

// Searches `line` from `from` (at most line.size()): the leftmost position where the chain
// matches, the longest-first repetitions deciding the end. When `no_empty_at_from` is set, a
// match that consumes nothing at `from` itself is passed over: the import loops set it after an
// empty match there, so that scanning always moves on without dropping a character. When no
// position matches, a pattern of anchors alone matches at the end of the line ("^" only when the
// line is empty). *match is set only when found.
[[nodiscard]] PatternSearch SearchPattern(std::string_view line, std::size_t from,
                                          const Pattern& pattern, bool no_empty_at_from,
                                          PatternMatch* match);

}  // namespace definitions
