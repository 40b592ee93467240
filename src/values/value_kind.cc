// The names of the value kinds, as definition files and format files write them.
#include <array>
#include <string_view>

#include "app/activity_log.h"
#include "values/case_table.h"
#include "values/value_key.h"

namespace values {
namespace {

// Indexed by kind number.
constexpr std::array<std::string_view, kKindCount> kKindNames = {
    "(text)", "(date)", "(time)", "(number)", "(currency)", "(type)", "(name)", "(integer)"};

constexpr unsigned kUnknownKindDiagnostic = 116;

}  // namespace

int ValueKindByName(std::string_view name) {
  for (std::size_t kind = 0; kind < kKindNames.size(); ++kind) {
    if (EqualNoCase(name, kKindNames[kind])) return static_cast<int>(kind);
  }
  app::LogDiagnostic(kUnknownKindDiagnostic);
  return kKindNone;
}

std::string_view ValueKindName(int kind) {
  if (kind < 0 || kind >= kKindCount) return {};
  return kKindNames[static_cast<std::size_t>(kind)];
}

}  // namespace values
