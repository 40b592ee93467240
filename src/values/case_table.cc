/*
 * Keeps the process-wide choice of case tables and maps and compares bytes through it. g_system
 * starts on the 1252 tables and changes only through SelectCaseTables, after which every ToUpper,
 * ToLower and comparison uses the new maps. Code pages other than 1250 and 1256 get the 1252
 * tables.
 */
#include "values/case_table.h"

#include "values/case_table_data.h"

namespace values {
namespace {

CaseTables g_system = {&kUpper1252, &kLower1252};

}  // namespace

CaseTables CaseTablesFor(unsigned code_page) {
  switch (code_page) {
    case 1250:
      return {&kUpper1250, &kLower1250};
    case 1256:
      return {&kUpper1256, &kLower1256};
    default:
      return {&kUpper1252, &kLower1252};
  }
}

void SelectCaseTables(unsigned code_page) { g_system = CaseTablesFor(code_page); }

CaseTables SystemCaseTables() { return g_system; }

unsigned char ToUpper(unsigned char c) { return (*g_system.Upper)[c]; }
unsigned char ToLower(unsigned char c) { return (*g_system.Lower)[c]; }

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(ToUpper(static_cast<unsigned char>(c)));
  return out;
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(ToLower(static_cast<unsigned char>(c)));
  return out;
}

// Bytes are compared after lowering, and a text that is a prefix of the other sorts first: "AB"
// against "abc" gives -1.
int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int x = ToLower(static_cast<unsigned char>(a[i]));
    const int y = ToLower(static_cast<unsigned char>(b[i]));
    if (x != y) return x - y;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// The size test comes first, so texts of unequal length skip the comparison.
bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

}  // namespace values
