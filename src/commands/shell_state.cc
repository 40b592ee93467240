/*
 * Keeps the single ShellState and ShellHooks as function-local statics created on first use. The
 * wrappers call a hook only when it is set and give an empty string or false otherwise. ResetShell
 * replaces both objects whole, so every hook must be installed again afterwards.
 */
#include "commands/shell_state.h"

namespace commands {

ShellState& Shell() {
  static ShellState state;
  return state;
}

ShellHooks& Hooks() {
  static ShellHooks hooks;
  return hooks;
}

void ResetShell() {
  Shell() = ShellState{};
  Hooks() = ShellHooks{};
}

std::string ClipboardText() {
  return Hooks().ClipboardText != nullptr ? Hooks().ClipboardText() : std::string();
}

std::string SelectionText() {
  return Hooks().SelectionText != nullptr ? Hooks().SelectionText() : std::string();
}

bool ShiftHeld() { return Hooks().ShiftHeld != nullptr && Hooks().ShiftHeld(); }

void NotifyShellStateChanged() {
  if (Hooks().ShellStateChanged != nullptr) Hooks().ShellStateChanged();
}

void SetStatusLine(std::string_view text) {
  Shell().StatusLine = std::string(text);
  NotifyShellStateChanged();
}

void ShowInformation(std::string_view text) {
  if (Hooks().ShowInformation != nullptr) Hooks().ShowInformation(text);
}

}  // namespace commands
