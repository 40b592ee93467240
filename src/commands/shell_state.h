// What the command language knows of the application shell: the main window's caption, place and
// show state, the removed menu items, and the hooks through which the shell shows windows, dialogs
// and the field editor. The library keeps the state; the shell applies it when told. A hook left
// empty means the shell has no such thing (batch mode): a dialog behaves as cancelled, a window
// change is only recorded, text from the editor or clipboard is empty.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace commands {

// Identifies a database window for queued command lines; kNoWindow runs the line wherever.
using WindowId = std::uint32_t;
inline constexpr WindowId kNoWindow = 0;

enum class WindowShow : std::uint8_t { kNormal, kMaximized, kMinimized };

struct WindowRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

inline constexpr std::size_t kMaxTitle = 63;

struct ShellState {
  std::string MainTitle;  // set by SetTitle, at most kMaxTitle characters
  bool MainRectSet = false;
  WindowRect MainRect;
  WindowShow MainShow = WindowShow::kNormal;
  WindowShow DatabaseShow = WindowShow::kNormal;  // of the active database window
  std::vector<std::int32_t> RemovedMenuIds;       // by DeleteMenu, in order
  std::string StatusLine;                         // the last text put on the status line
  bool Overtype = false;  // typed characters take the place of those at the caret (EditInsert)
};

// How WindowCascade and the WindowTile commands arrange the database windows.
enum class WindowArrangement : std::uint8_t { kCascade, kTileHorizontal, kTileVertical };

// The kinds of text dialog the commands ask for; each names its caption and label messages.
enum class TextPrompt : std::uint8_t {
  kCommand,        // 670 "Input Command", 671 "&Command(s):"
  kInsertText,     // 676 "Insert Text", 677 "&Text:"
  kRecordNumbers,  // 680 "Enter Record Numbers", 681 "&Number(s):"
};

struct ShellHooks {
  // Text of the clipboard ("" when it holds none).
  std::string (*ClipboardText)() = nullptr;
  // The selected text of the current field ("" when none).
  std::string (*SelectionText)() = nullptr;
  // The line of the current field that holds the caret ("" when no field).
  std::string (*CurrentFieldLine)() = nullptr;
  // Types text into the current field as if keyed.
  void (*TypeText)(std::string_view text) = nullptr;
  // Asks for a line of text of at most max_length characters; false when cancelled.
  bool (*AskText)(TextPrompt prompt, std::size_t max_length, std::string* answer) = nullptr;
  // The Insert Command list: offers the items, returns the chosen one; false when cancelled.
  bool (*ChooseCommand)(std::span<const std::string> items, std::string* chosen) = nullptr;
  // The activity log's options dialog over LogFlags; false when cancelled.
  bool (*EditLogFlags)(std::uint32_t* flags) = nullptr;
  // Whether the real Shift key is down, and whether an Escape press waits for the main window.
  bool (*ShiftHeld)() = nullptr;
  bool (*EscapePending)() = nullptr;
  // Dispatches the window messages that wait, between commands.
  void (*DispatchWaitingMessages)() = nullptr;
  // Asks the status bar to refresh after a command line or menu command.
  void (*RefreshStatusBar)() = nullptr;
  // Applies ShellState after a command changed it (caption, main window, menus, status line).
  void (*ShellStateChanged)() = nullptr;
  // Moves the window of the open database whose full tex path is `path`; false when none.
  bool (*MoveDatabaseWindow)(std::string_view path, WindowRect rect) = nullptr;
  // Activates a database window before a queued line runs; false when it no longer exists.
  bool (*ActivateWindow)(WindowId window) = nullptr;
  // Shows a dialog that only informs (database information, hit-list overview, word counts); the
  // batch shell writes its text to standard output. Without it nothing is shown.
  void (*ShowInformation)(std::string_view text) = nullptr;
  // Offers the words of a vocabulary or pick list, returns the chosen one; false when cancelled.
  bool (*ChooseWord)(std::span<const std::string> words, std::string* chosen) = nullptr;
  // Arranges the database windows; without it there are none to arrange.
  void (*ArrangeWindows)(WindowArrangement how) = nullptr;
  // The Find (replace false) or Replace dialog, preset with *what and *flags (EditFindFlags);
  // false when cancelled.
  bool (*AskFind)(bool replace, std::string* what, std::string* with,
                  std::uint32_t* flags) = nullptr;
  // Shows the About box; without it nothing is shown.
  void (*ShowAbout)() = nullptr;
  // The Exit menu item: closes the frame once the running command has ended (which shuts down).
  void (*CloseFrame)() = nullptr;
  // The view options dialog over the ViewFlags bits in *flags; false when cancelled.
  bool (*EditViewOptions)(std::uint32_t* flags) = nullptr;
  // The "Choose Record Type" chooser: offers the record types, *chosen preset with the
  // suggestion and receiving the pick (a name may also be typed); false when cancelled.
  bool (*ChooseRecordType)(std::span<const std::string> types, std::string* chosen) = nullptr;
};

[[nodiscard]] ShellState& Shell();
[[nodiscard]] ShellHooks& Hooks();
// Back to the start: empty state and no hooks. For the shell's start and for tests.
void ResetShell();

// Hook calls with the empty answers of a shell that lacks the hook.
[[nodiscard]] std::string ClipboardText();
[[nodiscard]] std::string SelectionText();
[[nodiscard]] bool ShiftHeld();
void NotifyShellStateChanged();
void SetStatusLine(std::string_view text);
void ShowInformation(std::string_view text);

}  // namespace commands
