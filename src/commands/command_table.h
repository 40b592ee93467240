// The command table: one row per command name of the command language, sorted by name without
// regard to case so that LookupCommand can halve it at each step. Aliases are rows that share a
// handler. Names and menu identifiers reach command files, button bars and menus: never rename or
// renumber them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace commands {

// What a handler did. kNotBuilt marks a command whose owning capability does not exist yet: the
// line stops as for a failure, but nothing is shown and the reason stays recognisable.
enum class CommandResult : std::uint8_t { kFailed = 0, kDone = 1, kNotBuilt = 2 };

// A handler takes no parameters: it reads the argument slots of the dispatcher.
using CommandHandler = CommandResult (*)();

// Row flags.
inline constexpr std::uint32_t kHidden = 0x8000;    // not offered by the Insert Command list
inline constexpr std::uint32_t kNotBuiltYet = 0x1;  // the handler only reports kNotBuilt

// The capability that owns what a command does; for rows marked kNotBuiltYet, the capability
// whose arrival builds it.
enum class Owner : std::uint8_t {
  kCommandLanguage,
  kDatabaseFiles,
  kReindex,
  kImport,
  kExport,
  kPrint,
  kShutdown,
  kRecords,
  kKinship,
  kDefinitions,
  kSearch,
  kWordIndex,
  kHitLists,
  kSearchForms,
  kGlossary,
  kLayouts,
  kFieldEditor,
  kShell,
  kDataExchange,
  kDialling,
};

[[nodiscard]] std::string_view OwnerName(Owner owner);

struct CommandRow {
  std::string_view Name;  // as written in command lines, at most 23 characters
  std::int32_t MenuId;    // -1: no menu item
  CommandHandler Handler;
  std::uint32_t Flags;  // kHidden, kNotBuiltYet
  Owner Owned;
};

inline constexpr std::size_t kCommandCount = 232;
inline constexpr std::int32_t kNoMenu = -1;

// Every row, in table order (sorted without regard to case).
[[nodiscard]] std::span<const CommandRow> CommandTable();

// The row whose name equals `name` without regard to case (bytes through the lower-case table of
// the code page in use); nullptr when there is none.
[[nodiscard]] const CommandRow* LookupCommand(std::string_view name);
// The first row, in table order, that carries `menu_id`; nullptr when none does.
[[nodiscard]] const CommandRow* LookupMenuCommand(std::int32_t menu_id);

// ASCII order without case, as the table is sorted. Command names are ASCII, and for ASCII every
// code page's lower-case table agrees with this, so the compile-time check and the run-time
// lookup see one order.
[[nodiscard]] constexpr int CompareNamesIgnoringCase(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace commands
