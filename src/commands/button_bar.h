// Button bars: up to 50 buttons, each a picture number, a command line and a description, kept
// in a button bar file ("bar") of one line per slot. The main window has the global bar, each
// database window may have its own; the shell draws them and calls PressButton.
//
// Bar files are written back only when a button was changed, with one line per slot so that an
// empty slot keeps the later buttons in their places.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace storage {
struct Database;
}

namespace commands {

inline constexpr std::size_t kBarSlots = 50;
inline constexpr std::size_t kMaxButtonCommands = 4095;
inline constexpr std::uint32_t kDefaultPicture = 100;
inline constexpr std::uint32_t kFirstPictureFile = 300;  // numbers from here name BMP files
inline constexpr std::int32_t kButtonPitch = 24;         // slot n stands at 4 + 24 n pixels
inline constexpr std::int32_t kButtonSize = 22;
inline constexpr std::int32_t kMaxBarWidth = 1204;

inline constexpr unsigned kDiagBarMissing = 90;
inline constexpr unsigned kDiagBarNotWritten = 127;

struct BarButton {
  bool Present = false;
  std::uint32_t Picture = kDefaultPicture;
  std::string Commands;  // the command line run when pressed
  std::string Description;
};

struct ButtonBar {
  std::string Path;  // of the bar file, at most 259 characters
  std::array<BarButton, kBarSlots> Slots;
  bool Modified = false;  // a button changed since the file was read or written
  // Lines of the file that were not buttons (text without the two 0x7F bytes) were read as
  // empty slots: writing the file over needs the user's word.
  bool Damaged = false;
};

// What a bar file gives besides its buttons: the lines beginning with "!" and "=".
struct BarMouseLines {
  bool HasRight = false;
  bool HasMiddle = false;
  std::string Right;
  std::string Middle;
};

// Parses a bar file's text (code-page bytes): one slot per line up to the 50th; a line without
// both 0x7F bytes leaves its slot empty, and when it is not empty its number (from 1) goes to
// *damaged_lines. Never fails.
void ParseButtonBar(std::string_view text, ButtonBar* bar, BarMouseLines* mouse,
                    std::vector<long>* damaged_lines = nullptr);
// The written form: 50 lines of "%u", 0x7F, commands, 0x7F, description (an empty line for an
// empty slot), each ended by CR LF. The mouse lines are not written.
[[nodiscard]] std::string EncodeButtonBar(const ButtonBar& bar);

// The bar file of the database whose tex file is `tex_path`.
[[nodiscard]] std::string DatabaseBarPath(std::string_view tex_path);
// The global bar file: "Orvalion.bar" in the current directory, then in the home directory,
// then "qWin.bar" in each; the last when none exists.
[[nodiscard]] std::string GlobalBarPath();

// Reads the bar file at `path` into *bar. False, with diagnostic 90 and *bar unchanged, when the
// file cannot be opened: there is then no bar. A "!" or "=" line fills the RightMouse or
// MiddleMouse setting when that setting is empty. Damaged lines show message 302 with the file
// and the first such line, and mark the bar Damaged.
[[nodiscard]] bool LoadButtonBar(std::string_view path, ButtonBar* bar);
// Writes the bar when it is modified, then clears the flag. A damaged bar first asks 401 "already
// exists ... overwrite" (No the default); No writes nothing. False, with diagnostic 127 and the
// path, when the file cannot be written, and false after No; the bar then stays modified.
[[nodiscard]] bool SaveButtonBar(ButtonBar* bar);

// The picture a button shows: a built-in number (100 to 183, 200 to 235), or the path of the
// picture file in the home directory for numbers from 300; kDefaultPicture when neither exists
// (then *file is empty).
[[nodiscard]] std::uint32_t ButtonPicture(std::uint32_t number, std::string* file);
// The slot under a click `x` pixels from the bar's left edge; kBarSlots when outside.
[[nodiscard]] std::size_t SlotAt(std::int32_t x);

// Queues a copy of the slot's command line to run after the current event. False for an empty
// slot or one outside the bar.
[[nodiscard]] bool PressButton(const ButtonBar& bar, std::size_t slot);

// The bars of the running program, read when first asked for. nullptr when the bar does not
// exist (no file).
[[nodiscard]] ButtonBar* GlobalButtonBar();
[[nodiscard]] ButtonBar* DatabaseButtonBar(const storage::Database& db);
// Writes the global bar when modified (when the global files are saved) and the bar of the
// database at `tex_path` (when its window closes, which also forgets it). False when a write
// failed.
[[nodiscard]] bool SaveGlobalButtonBar();
[[nodiscard]] bool CloseDatabaseButtonBar(std::string_view tex_path);
// Forgets every bar without writing. For tests and a fresh start.
void ResetButtonBars();

// ModifyButton's dialog, installed by the shell: edits *button (the slot's button, or an empty
// one) and returns true for OK; *remove set means "Delete Button". Without it (batch mode) the
// dialog is cancelled.
using ModifyButtonDialog = bool (*)(std::size_t slot, BarButton* button, bool* remove);
void SetModifyButtonDialog(ModifyButtonDialog dialog);
// Picks a slot with the mouse on the bar; false when cancelled. Installed by the shell.
using PickButtonSlot = bool (*)(std::size_t* slot);
void SetPickButtonSlot(PickButtonSlot pick);
// The hooks installed; nullptr when none.
[[nodiscard]] ModifyButtonDialog InstalledModifyButtonDialog();
[[nodiscard]] PickButtonSlot InstalledPickButtonSlot();

// What OK of the dialog does to a slot: empty command lines change nothing; otherwise the slot
// gets the button (picture 100 when none was chosen), its commands cut to 4095 characters, and
// the bar is modified. Delete empties the slot and modifies the bar.
void ApplyButtonEdit(ButtonBar* bar, std::size_t slot, const BarButton& edited, bool remove);

}  // namespace commands
