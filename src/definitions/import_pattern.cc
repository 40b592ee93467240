// The pattern dialect's compiler and matcher. Matching is a walk along the chain with a stack of
// repeated elements to back up to; a continuation (element, position) that has failed once fails
// always (there are no captures), so failures are remembered for the rest of the search.
#include "definitions/import_pattern.h"

#include <utility>

#include "definitions/escape_sequences.h"

namespace definitions {
namespace {

// Bits of failure memory one search may use (4 MB); a longer pattern over a longer line runs
// without it, under the step limit alone.
constexpr std::size_t kMemoBitLimit = std::size_t{1} << 25;

// The next character of a set or a literal, escape sequences decoded; *raw says whether it was
// written as itself (so that an escaped "-" is never a range).
unsigned char TakeChar(std::string_view text, std::size_t* pos, bool* raw) {
  if (text[*pos] != '\\') {
    *raw = true;
    return static_cast<unsigned char>(text[(*pos)++]);
  }
  *raw = false;
  std::string one;
  DecodeEscapeAt(text, pos, &one, EscapeRules::kFiles);
  return static_cast<unsigned char>(one.empty() ? '\\' : one.front());
}

// Reads a set after its "[" (and "^") up to the next "]" or the end of the pattern.
void ReadSet(std::string_view text, std::size_t* pos, std::bitset<256>* set) {
  struct Item {
    unsigned char Char;
    bool Dash;  // a "-" written as itself
  };
  std::vector<Item> items;
  while (*pos < text.size() && text[*pos] != ']') {
    bool raw = false;
    const unsigned char c = TakeChar(text, pos, &raw);
    items.push_back({c, raw && c == '-'});
  }
  if (*pos < text.size()) ++*pos;  // the "]"
  for (std::size_t i = 0; i < items.size(); ++i) {
    // A dash joins the items either side of it; first, last or after a range it is itself.
    if (i + 2 < items.size() && items[i + 1].Dash) {
      unsigned lo = items[i].Char;
      unsigned hi = items[i + 2].Char;
      if (lo > hi) std::swap(lo, hi);
      for (unsigned c = lo; c <= hi; ++c) set->set(c);
      i += 2;
      continue;
    }
    set->set(items[i].Char);
  }
}

bool Matches(const PatternElement& element, unsigned char c) {
  switch (element.Op) {
    case PatternOp::kAny:
      return true;
    case PatternOp::kLiteral:
      return element.Char == c;
    case PatternOp::kClass:
      return element.Set.test(c);
    case PatternOp::kNegatedClass:
      return !element.Set.test(c);
    case PatternOp::kStart:
    case PatternOp::kEnd:
      return false;
  }
  return false;
}

// One repeated element met on the walk: where its repetitions began and how many it holds now.
struct Frame {
  std::size_t Element;
  std::size_t Base;
  std::size_t Count;
};

struct Matcher {
  Matcher(std::string_view line, const Pattern& chain) : Line(line), Chain(chain) {}

  std::string_view Line;
  const Pattern& Chain;
  std::vector<bool> Failed;  // (element, position) continuations known to fail; empty: unused
  std::vector<Frame> Stack;
  std::uint64_t Steps = 0;
  bool Exhausted = false;
  std::size_t FirstRun = 0;  // repetitions the first element took when it is repeated

  std::size_t Slot(std::size_t element, std::size_t pos) const {
    return element * (Line.size() + 1) + pos;
  }
  bool KnownToFail(std::size_t element, std::size_t pos) const {
    return !Failed.empty() && Failed[Slot(element, pos)];
  }
  void NoteFailure(std::size_t element, std::size_t pos) {
    if (!Failed.empty()) Failed[Slot(element, pos)] = true;
  }

  // The walk from `start`: true with the position after the match, false when no way through
  // the chain exists (or the step limit was reached: Exhausted).
  bool Attempt(std::size_t start, std::size_t* end) {
    const std::vector<PatternElement>& elements = Chain.Elements;
    Stack.clear();
    std::size_t i = 0;
    std::size_t pos = start;
    FirstRun = 0;
    for (;;) {
      bool ok = true;
      while (i < elements.size()) {
        if (++Steps > kPatternStepLimit) {
          Exhausted = true;
          return false;
        }
        if (KnownToFail(i, pos)) {
          ok = false;
          break;
        }
        const PatternElement& element = elements[i];
        if (element.Repeated) {
          std::size_t count = 0;
          while (pos + count < Line.size() &&
                 Matches(element, static_cast<unsigned char>(Line[pos + count]))) {
            ++count;
          }
          Steps += count;
          if (i == 0) FirstRun = count;
          Stack.push_back({i, pos, count});
          pos += count;
          ++i;
          continue;
        }
        if (element.Op == PatternOp::kStart) {
          ok = pos == 0;
        } else if (element.Op == PatternOp::kEnd) {
          ok = pos == Line.size();
        } else {
          ok = pos < Line.size() && Matches(element, static_cast<unsigned char>(Line[pos]));
          if (ok) ++pos;
        }
        if (!ok) break;
        ++i;
      }
      if (ok) {
        *end = pos;
        return true;
      }
      // Back up to the latest repetition that can give a character back.
      for (;;) {
        if (Stack.empty()) return false;
        Frame& frame = Stack.back();
        NoteFailure(frame.Element + 1, frame.Base + frame.Count);
        if (frame.Count > 0) {
          --frame.Count;
          i = frame.Element + 1;
          pos = frame.Base + frame.Count;
          break;
        }
        NoteFailure(frame.Element, frame.Base);
        Stack.pop_back();
      }
    }
  }
};

}  // namespace

bool CompilePattern(std::string_view text, Pattern* pattern) {
  if (text.empty()) return false;
  Pattern out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '*' || c == '+') {
      if (out.Elements.empty()) return false;
      PatternElement& last = out.Elements.back();
      if (last.Op == PatternOp::kStart || last.Op == PatternOp::kEnd || last.Repeated) {
        return false;
      }
      if (c == '+') {
        // "a+" is two elements, the second repeated: a repetition written after the "+" then
        // finds a repeated neighbour and is refused, as after "*".
        PatternElement again = last;
        again.Repeated = true;
        out.Elements.push_back(again);
      } else {
        last.Repeated = true;
      }
      out.HasRepeat = true;
      ++pos;
      continue;
    }
    PatternElement element;
    if (c == '^') {
      if (pos != 0) return false;
      element.Op = PatternOp::kStart;
      ++pos;
    } else if (c == '$') {
      if (pos + 1 != text.size()) return false;
      element.Op = PatternOp::kEnd;
      ++pos;
    } else if (c == '.') {
      element.Op = PatternOp::kAny;
      ++pos;
    } else if (c == '[') {
      ++pos;
      element.Op = PatternOp::kClass;
      if (pos < text.size() && text[pos] == '^') {
        element.Op = PatternOp::kNegatedClass;
        ++pos;
      }
      ReadSet(text, &pos, &element.Set);
    } else {
      bool raw = false;
      element.Op = PatternOp::kLiteral;
      element.Char = TakeChar(text, &pos, &raw);
    }
    out.Elements.push_back(element);
  }
  out.AnchorsOnly = true;
  for (const PatternElement& element : out.Elements) {
    if (element.Op != PatternOp::kStart && element.Op != PatternOp::kEnd) out.AnchorsOnly = false;
  }
  *pattern = std::move(out);
  return true;
}

PatternSearch SearchPattern(std::string_view line, std::size_t from, const Pattern& pattern,
                            bool no_empty_at_from, PatternMatch* match) {
  if (pattern.Elements.empty() || from > line.size()) return PatternSearch::kNotFound;
  Matcher matcher(line, pattern);
  if (pattern.HasRepeat) {
    const std::size_t bits = (pattern.Elements.size() + 1) * (line.size() + 1);
    if (bits <= kMemoBitLimit) matcher.Failed.assign(bits, false);
  }
  const bool anchored = pattern.Elements.front().Op == PatternOp::kStart;
  for (std::size_t start = from; start < line.size();) {
    if (anchored && start > 0) break;
    std::size_t end = 0;
    if (matcher.Attempt(start, &end)) {
      if (end == start && start == from && no_empty_at_from) {
        ++start;
        continue;
      }
      *match = {start, end};
      return PatternSearch::kFound;
    }
    if (matcher.Exhausted) return PatternSearch::kTooMuchWork;
    // A repeated first element that took n characters here would take a tail of the same run
    // from each of the next n positions, and every way on from that run has just failed.
    start += matcher.FirstRun + 1;
  }
  if (pattern.AnchorsOnly && !(no_empty_at_from && from == line.size())) {
    const bool start_ok = pattern.Elements.front().Op != PatternOp::kStart || line.empty();
    if (start_ok) {
      *match = {line.size(), line.size()};
      return PatternSearch::kFound;
    }
  }
  return PatternSearch::kNotFound;
}

}  // namespace definitions
