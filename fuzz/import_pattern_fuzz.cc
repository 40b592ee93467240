// Fuzzes the pattern compiler and matcher: the input's first line is the pattern, the rest the
// line searched. Whatever they hold, compiling never reads outside the pattern, a search ends in
// bounded work, and a match lies inside the line at or after where the search began.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "definitions/import_pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  const std::string_view pattern_text = input.substr(0, newline);
  const std::string_view line =
      newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  definitions::Pattern pattern;
  if (!definitions::CompilePattern(pattern_text, &pattern)) return 0;
  if (pattern.Elements.empty()) __builtin_trap();
  for (std::size_t from : {std::size_t{0}, line.size() / 2, line.size()}) {
    for (bool no_empty : {false, true}) {
      definitions::PatternMatch match;
      if (definitions::SearchPattern(line, from, pattern, no_empty, &match) !=
          definitions::PatternSearch::kFound) {
        continue;
      }
      if (match.Start < from || match.Start > match.End || match.End > line.size()) {
        __builtin_trap();
      }
      if (no_empty && match.Start == from && match.End == from) __builtin_trap();
    }
  }
  return 0;
}
