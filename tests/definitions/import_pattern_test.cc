#include "definitions/import_pattern.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace definitions {
namespace {

constexpr std::size_t kNo = static_cast<std::size_t>(-1);

struct SearchCase {
  std::string_view Pattern;
  std::string_view Line;
  std::size_t Start;  // kNo: not found
  std::size_t End;    // one past the last character taken
};

// Leftmost, then longest first; "End" is exclusive.
constexpr SearchCase kSearchCases[] = {
    // A tag anchored to the start of the line, and the same tag anywhere.
    {"^AU", "AU  - Smith", 0, 2},
    {"^AU", "  AU  - Smith", kNo, kNo},
    {"AU", "  AU  - Smith", 2, 4},
    {"^AU  - ", "AU  - Smith", 0, 6},
    // Digits and an escaped dot against a bare dot.
    {"[0-9]+\\.", "Chapter 12. Rain", 8, 11},
    {"[0-9]+\\.", "Chapter 12x Rain", kNo, kNo},
    {"[0-9]+.", "Chapter 12x Rain", 8, 11},
    {"[9-0]+", "ab 305", 3, 6},  // a range's ends in either order
    // Repetition: longest first, backing off as far as the rest needs.
    {"a*b", "xaaab", 1, 5},
    {"a*", "xaaab", 0, 0},  // leftmost wins even when it takes nothing
    {"a+", "xaaab", 1, 4},
    {".*:", "key: value: more", 0, 11},
    {"x.*y", "x12y34y", 0, 7},
    {"[a-z]*[0-9]", "abc", kNo, kNo},
    {"a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", kNo, kNo},
    // Anchors.
    {"$", "abc", 3, 3},
    {"c$", "abcabc", 5, 6},
    {"^$", "abc", kNo, kNo},
    {"^", "abc", 0, 0},
    {"b*$", "abb", 1, 3},
    // An empty line is matched by anchors alone.
    {"$", "", 0, 0},
    {"^", "", 0, 0},
    {"^$", "", 0, 0},
    {"a*", "", kNo, kNo},
    {".", "", kNo, kNo},
    {"[^x]", "", kNo, kNo},
    // Classes.
    {"[^ ]+", "  word  ", 2, 6},
    {"[-a]+", "x-a-y", 1, 4},  // "-" first is itself
    {"[a-]+", "x-a-y", 1, 4},  // and last
    {"[\\]]", "a]b", 1, 2},    // an escaped bracket inside a set
    {"[\\t ]+", "a \t b", 1, 4},
    {"[\\-z]", "a-z", 1, 2},  // an escaped "-" is no range
    {"[abc", "xxc", 2, 3},    // a set runs to the end of the pattern
    {"[]", "abc", kNo, kNo},
    {"[^]", "abc", 0, 1},
    // No grouping, alternation or optional element: these are literals.
    {"(a|b)?", "x(a|b)?y", 1, 7},
    {"a|b", "b", kNo, kNo},
    {"{2}", "a{2}", 1, 4},
    // Case matters; escapes give characters by name and by code.
    {"abc", "ABC abc", 4, 7},
    {"\\t", "a\tb", 1, 2},
    {"\\65\\66", "xAB", 1, 3},
    {"\\s-\\s", "a - b", 1, 4},
    {"\\\\", "a\\b", 1, 2},
    {"\\.", "a.b", 1, 2},
    {"\\^", "a^b", 1, 2},
    {"a\\$b", "a$b", 0, 3},
    {"x\\", "x\\", 0, 2},  // a backslash that ends the pattern is itself
};

TEST(ImportPattern, SearchCases) {
  for (const SearchCase& c : kSearchCases) {
    SCOPED_TRACE(std::string(c.Pattern) + " in '" + std::string(c.Line) + "'");
    Pattern pattern;
    ASSERT_TRUE(CompilePattern(c.Pattern, &pattern));
    PatternMatch match{99, 99};
    const PatternSearch found = SearchPattern(c.Line, 0, pattern, false, &match);
    if (c.Start == kNo) {
      EXPECT_EQ(PatternSearch::kNotFound, found);
      EXPECT_EQ(99u, match.Start);  // untouched
      continue;
    }
    ASSERT_EQ(PatternSearch::kFound, found);
    EXPECT_EQ(c.Start, match.Start);
    EXPECT_EQ(c.End, match.End);
  }
}

TEST(ImportPattern, IllegalPatterns) {
  constexpr std::string_view kIllegal[] = {
      "", "*a", "+a", "a$b", "$$", "a^", "^^", "^*", "^+", "a**", "a+*", "a*+", "a++", "$*",
  };
  for (std::string_view text : kIllegal) {
    SCOPED_TRACE(text);
    Pattern pattern;
    pattern.HasRepeat = true;
    EXPECT_FALSE(CompilePattern(text, &pattern));
    EXPECT_TRUE(pattern.Elements.empty() && pattern.HasRepeat);  // untouched
  }
  constexpr std::string_view kLegal[] = {"^", "$", "^$", "\\*a", "[*]+", "a\\$b$", "[$^]", "^a*$"};
  for (std::string_view text : kLegal) {
    SCOPED_TRACE(text);
    Pattern pattern;
    EXPECT_TRUE(CompilePattern(text, &pattern));
  }
}

TEST(ImportPattern, SearchStartsAtTheGivenPosition) {
  Pattern tag;
  ASSERT_TRUE(CompilePattern("AU", &tag));
  PatternMatch match;
  ASSERT_EQ(PatternSearch::kFound, SearchPattern("AU x AU", 1, tag, false, &match));
  EXPECT_EQ(5u, match.Start);
  Pattern anchored;
  ASSERT_TRUE(CompilePattern("^AU", &anchored));
  EXPECT_EQ(PatternSearch::kNotFound, SearchPattern("AU x AU", 1, anchored, false, &match));
  Pattern end;
  ASSERT_TRUE(CompilePattern("$", &end));
  ASSERT_EQ(PatternSearch::kFound, SearchPattern("abc", 3, end, false, &match));
  EXPECT_EQ(3u, match.Start);
}

TEST(ImportPattern, AnEmptyMatchIsNotTakenTwiceAtOnePlace) {
  Pattern any_a;
  ASSERT_TRUE(CompilePattern("a*", &any_a));
  PatternMatch match;
  // After an empty match at 0 the next one is at 1, and the character at 0 is not lost.
  ASSERT_EQ(PatternSearch::kFound, SearchPattern("xab", 0, any_a, true, &match));
  EXPECT_EQ(1u, match.Start);
  EXPECT_EQ(2u, match.End);
  Pattern start;
  ASSERT_TRUE(CompilePattern("^", &start));
  EXPECT_EQ(PatternSearch::kNotFound, SearchPattern("xab", 0, start, true, &match));
  Pattern end;
  ASSERT_TRUE(CompilePattern("$", &end));
  EXPECT_EQ(PatternSearch::kNotFound, SearchPattern("", 0, end, true, &match));
  // A match that takes characters at the same place is still taken.
  Pattern x;
  ASSERT_TRUE(CompilePattern("x", &x));
  EXPECT_EQ(PatternSearch::kFound, SearchPattern("xab", 0, x, true, &match));
}

// Patterns that backtrack badly in a plain backtracking matcher finish in bounded work here:
// either with the answer or with an error, never by running on.
TEST(ImportPattern, WorkIsBounded) {
  const std::string run(16383, 'a');
  struct Case {
    std::string_view Pattern;
    PatternSearch Expected;
  };
  const Case cases[] = {
      {"a*b", PatternSearch::kNotFound},
      {"a*a*a*a*a*a*a*a*b", PatternSearch::kNotFound},
      {".*.*.*.*x", PatternSearch::kNotFound},
      {"a*a*a*$", PatternSearch::kFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Pattern);
    Pattern pattern;
    ASSERT_TRUE(CompilePattern(c.Pattern, &pattern));
    PatternMatch match;
    const PatternSearch found = SearchPattern(run, 0, pattern, false, &match);
    EXPECT_TRUE(found == c.Expected || found == PatternSearch::kTooMuchWork);
  }
  // A long chain of repetitions over a long line runs into the step limit and says so.
  std::string many;
  for (int i = 0; i < 2000; ++i) many += "a*";
  many += "b";
  Pattern pattern;
  ASSERT_TRUE(CompilePattern(many, &pattern));
  PatternMatch match;
  const PatternSearch found = SearchPattern(run, 0, pattern, false, &match);
  EXPECT_NE(PatternSearch::kFound, found);
}

// The matching rule read literally: a plain recursive walk, each repetition trying its counts from
// the largest down. Exponential, so only for short lines; the matcher's remembered failures and
// skipped runs must never change its answer.
bool ElementMatches(const PatternElement& element, char c) {
  const auto byte = static_cast<unsigned char>(c);
  switch (element.Op) {
    case PatternOp::kAny:
      return true;
    case PatternOp::kLiteral:
      return element.Char == byte;
    case PatternOp::kClass:
      return element.Set.test(byte);
    case PatternOp::kNegatedClass:
      return !element.Set.test(byte);
    default:
      return false;
  }
}

bool WalkFrom(const Pattern& pattern, std::size_t i, std::string_view line, std::size_t pos,
              std::size_t* end) {
  if (i == pattern.Elements.size()) {
    *end = pos;
    return true;
  }
  const PatternElement& element = pattern.Elements[i];
  if (element.Repeated) {
    std::size_t most = 0;
    while (pos + most < line.size() && ElementMatches(element, line[pos + most])) ++most;
    for (std::size_t count = most + 1; count-- > 0;) {
      if (WalkFrom(pattern, i + 1, line, pos + count, end)) return true;
    }
    return false;
  }
  if (element.Op == PatternOp::kStart) return pos == 0 && WalkFrom(pattern, i + 1, line, pos, end);
  if (element.Op == PatternOp::kEnd) {
    return pos == line.size() && WalkFrom(pattern, i + 1, line, pos, end);
  }
  return pos < line.size() && ElementMatches(element, line[pos]) &&
         WalkFrom(pattern, i + 1, line, pos + 1, end);
}

bool ReferenceSearch(const Pattern& pattern, std::string_view line, std::size_t from,
                     bool no_empty_at_from, PatternMatch* match) {
  for (std::size_t start = from; start < line.size(); ++start) {
    std::size_t end = 0;
    if (!WalkFrom(pattern, 0, line, start, &end)) continue;
    if (no_empty_at_from && start == from && end == start) continue;
    *match = {start, end};
    return true;
  }
  if (!pattern.AnchorsOnly || (no_empty_at_from && from == line.size())) return false;
  if (pattern.Elements.front().Op == PatternOp::kStart && !line.empty()) return false;
  *match = {line.size(), line.size()};
  return true;
}

TEST(ImportPattern, AgreesWithTheRuleReadLiterally) {
  constexpr std::string_view kPieces[] = {"a", "b", "c", ".", "[ab]", "[^a]", "*", "+", "^", "$"};
  std::mt19937 random(20261213);
  int compared = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int pieces = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < pieces; ++i) text += kPieces[random() % std::size(kPieces)];
    Pattern pattern;
    if (!CompilePattern(text, &pattern)) continue;
    std::string line;
    const int length = static_cast<int>(random() % 10);
    for (int i = 0; i < length; ++i) line += "abc"[random() % 3];
    const std::size_t from = random() % (line.size() + 1);
    const bool no_empty = (random() & 1) != 0;
    SCOPED_TRACE(text + " in '" + line + "' from " + std::to_string(from) +
                 (no_empty ? " no empty" : ""));
    PatternMatch expected{};
    PatternMatch got{};
    const bool found = ReferenceSearch(pattern, line, from, no_empty, &expected);
    ASSERT_EQ(found ? PatternSearch::kFound : PatternSearch::kNotFound,
              SearchPattern(line, from, pattern, no_empty, &got));
    if (found) {
      ASSERT_EQ(expected.Start, got.Start);
      ASSERT_EQ(expected.End, got.End);
    }
    ++compared;
  }
  EXPECT_GT(compared, 5000);
}

}  // namespace
}  // namespace definitions
