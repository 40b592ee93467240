// The frame's menus and keyboard accelerators as tables of rows. Every item names a menu command
// identifier of the command table; choosing it runs that identifier (main_window.cc says which
// few open a chooser first). The accelerator keys and identifiers are the user's muscle memory:
// never change a row's key or identifier.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "commands/status_word.h"

namespace desktop {

struct MenuRow {
  std::string_view Menu;     // the menu bar title the item belongs to
  std::string_view Caption;  // "" for a separator
  std::int32_t Id;           // menu command identifier; 0 for a separator
  std::uint32_t Needs;       // status word bits that must all be set to enable it
};

struct AcceleratorRow {
  std::string_view Keys;  // QKeySequence text; "Num+" is a key of the numeric keypad
  std::int32_t Id;
};

[[nodiscard]] std::span<const MenuRow> MenuTable();
[[nodiscard]] std::span<const AcceleratorRow> AcceleratorTable();

}  // namespace desktop
