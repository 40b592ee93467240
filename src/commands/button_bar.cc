/*
 * Reads, caches, edits and writes button bars: one global bar found by GlobalBarPath, and one per
 * database kept in a map keyed by the database path. A bar file holds one line per slot (picture
 * number, commands and description separated by kSeparator), plus optional '!' and '=' lines for
 * the right and middle mouse commands. Loads happen on first request and are cached even when they
 * fail. ApplyButtonEdit marks a bar modified, and SaveButtonBar writes it back only then.
 * ResetButtonBars drops all cached bars without saving them.
 */
#include "commands/button_bar.h"

#include <map>
#include <optional>

#include "app/activity_log.h"
#include "app/home_directory.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/show_message.h"
#include "commands/dispatcher.h"
#include "definitions/text_source.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "storage/database.h"

namespace commands {
namespace {

constexpr char kSeparator = 0x7F;
constexpr unsigned kMsgBarProblem = 302;
constexpr unsigned kMsgBarOverwrite = 401;

struct Bars {
  bool GlobalRead = false;
  std::optional<ButtonBar> Global;
  // An empty optional records a database whose bar failed to load, so it is not read again.
  std::map<std::string, std::optional<ButtonBar>> ByDatabase;
  ModifyButtonDialog Dialog = nullptr;
  PickButtonSlot Pick = nullptr;
};

Bars& State() {
  static Bars bars;
  return bars;
}

std::uint32_t ParsePictureNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');  // wraps as the C reader
  }
  // A leading '-' negates in unsigned arithmetic: "-5" gives 4294967291.
  return negative ? 0u - value : value;
}

// The first existing file among the candidates, by name without regard to case.
std::string ExistingFile(std::string_view directory, std::string_view name) {
  const std::string path = platform::JoinPath(directory, name);
  if (platform::FileExists(path)) return path;
  const std::vector<std::string> found = platform::ListMatchingFiles(path);
  return found.empty() ? std::string() : found.front();
}

}  // namespace

void ParseButtonBar(std::string_view text, ButtonBar* bar, BarMouseLines* mouse,
                    std::vector<long>* damaged_lines) {
  bar->Slots = {};
  std::size_t slot = 0;
  long number = 0;
  for (std::string_view line : definitions::SplitTextLines(text)) {
    ++number;
    // Lines past the last slot are ignored; '!' and '=' lines take no slot, and the last of each
    // kind wins.
    if (slot >= kBarSlots) break;
    if (!line.empty() && line[0] == '!') {
      mouse->HasRight = true;
      mouse->Right = std::string(line.substr(1));
      continue;
    }
    if (!line.empty() && line[0] == '=') {
      mouse->HasMiddle = true;
      mouse->Middle = std::string(line.substr(1));
      continue;
    }
    BarButton& button = bar->Slots[slot++];
    const std::size_t first = line.find(kSeparator);
    const std::size_t second =
        first == std::string_view::npos ? first : line.find(kSeparator, first + 1);
    if (second == std::string_view::npos) {
      // A line lacking two separators still uses up its slot, left not Present. A blank line does
      // so silently, which keeps the slot positions; any other is reported by its 1-based line
      // number.
      if (!line.empty() && damaged_lines != nullptr) damaged_lines->push_back(number);
      continue;
    }
    button.Present = true;
    button.Picture = ParsePictureNumber(line.substr(0, first));
    button.Commands = std::string(line.substr(first + 1, second - first - 1));
    button.Description = std::string(line.substr(second + 1));
  }
}

std::string EncodeButtonBar(const ButtonBar& bar) {
  std::string out;
  for (const BarButton& button : bar.Slots) {
    if (button.Present) {
      out += std::to_string(button.Picture);
      out += kSeparator;
      out += button.Commands;
      out += kSeparator;
      out += button.Description;
    }
    // Every slot ends a line, empty ones too, so a reload puts each button back in the same slot.
    out += "\r\n";
  }
  return out;
}

std::string DatabaseBarPath(std::string_view tex_path) {
  std::string path(tex_path);
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  // Only an extension after the last slash is removed: "/a/b.tex" becomes "/a/b." plus the bar
  // extension, while "/a.d/b" keeps its whole name.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
  return path + "." + std::string(app::MessageText(app::kExtBar));
}

std::string GlobalBarPath() {
  const std::string ext = "." + std::string(app::MessageText(app::kExtBar));
  const std::string current = platform::CurrentDirectory();
  const std::string& home = app::HomeDirectory();
  // The first name is tried in the current and then the home directory before the second name is.
  // With no file found, the second name in the home directory is returned.
  for (std::string_view product : {"Orvalion", "qWin"}) {
    for (std::string_view directory : {std::string_view(current), std::string_view(home)}) {
      std::string found = ExistingFile(directory, std::string(product) + ext);
      if (!found.empty()) return found;
    }
  }
  return platform::JoinPath(home, "qWin" + ext);
}

bool LoadButtonBar(std::string_view path, ButtonBar* bar) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, &bytes)) {
    app::LogDiagnosticText(kDiagBarMissing, path);
    return false;
  }
  definitions::TextSource source;
  if (!definitions::OpenTextBytes(path, bytes, &source)) {
    app::LogDiagnosticText(kDiagBarMissing, path);
    return false;
  }
  ButtonBar read;
  BarMouseLines mouse;
  std::vector<long> damaged;
  ParseButtonBar(source.Text, &read, &mouse, &damaged);
  definitions::CloseTextSource(&source);
  read.Path = std::string(path);
  if (!damaged.empty()) {
    read.Damaged = true;
    // Only the first damaged line is named; the bar still loads, and Damaged makes a later save
    // ask first.
    app::ShowMessage(0, kMsgBarProblem,
                     {std::string(path) + ", line " + std::to_string(damaged.front())});
  }
  app::SettingsData& settings = app::Settings();
  // Mouse commands from the file fill only settings that are empty, so values already set are
  // kept.
  if (mouse.HasRight && settings.RightMouse.empty()) settings.RightMouse = mouse.Right;
  if (mouse.HasMiddle && settings.MiddleMouse.empty()) settings.MiddleMouse = mouse.Middle;
  *bar = std::move(read);
  return true;
}

bool SaveButtonBar(ButtonBar* bar) {
  if (!bar->Modified) return true;
  // Overwriting a damaged bar needs an explicit Yes, with No the default; refusing leaves Modified
  // set.
  if (bar->Damaged && app::ShowMessage(app::kButtonYes | app::kButtonNo | app::kDefaultSecond,
                                       kMsgBarOverwrite, {bar->Path}) != app::kButtonYes) {
    return false;
  }
  const std::string bytes =
      platform::CodePageToUtf8(EncodeButtonBar(*bar), platform::SystemCodePage());
  if (!platform::WriteWholeFile(bar->Path, bytes)) {
    app::LogDiagnosticText(kDiagBarNotWritten, bar->Path);
    return false;
  }
  bar->Modified = false;
  bar->Damaged = false;
  return true;
}

std::uint32_t ButtonPicture(std::uint32_t number, std::string* file) {
  file->clear();
  // Numbers in these two ranges are returned as they are, with no file. From kFirstPictureFile up,
  // a file "<number>.BMP" in the home directory is needed, and anything else gives
  // kDefaultPicture.
  if ((number >= 100 && number <= 183) || (number >= 200 && number <= 235)) return number;
  if (number >= kFirstPictureFile) {
    const std::string found = ExistingFile(app::HomeDirectory(), std::to_string(number) + ".BMP");
    if (!found.empty()) {
      *file = found;
      return number;
    }
  }
  return kDefaultPicture;
}

std::size_t SlotAt(std::int32_t x) {
  if (x < 1) return kBarSlots;
  // Each slot is kButtonPitch wide starting at x = 1, so x = 1 is slot 0. A position left of that
  // or past the last slot gives kBarSlots, which PressButton rejects.
  const auto slot = static_cast<std::size_t>((x - 1) / kButtonPitch);
  return slot < kBarSlots ? slot : kBarSlots;
}

bool PressButton(const ButtonBar& bar, std::size_t slot) {
  if (slot >= kBarSlots || !bar.Slots[slot].Present) return false;
  PostCommandLine(kNoWindow, bar.Slots[slot].Commands);
  return true;
}

ButtonBar* GlobalButtonBar() {
  Bars& bars = State();
  if (!bars.GlobalRead) {
    // Set before loading, so a missing or unreadable global bar is not retried until
    // ResetButtonBars.
    bars.GlobalRead = true;
    ButtonBar bar;
    if (LoadButtonBar(GlobalBarPath(), &bar)) bars.Global = std::move(bar);
  }
  return bars.Global ? &*bars.Global : nullptr;
}

ButtonBar* DatabaseButtonBar(const storage::Database& db) {
  Bars& bars = State();
  auto found = bars.ByDatabase.find(db.Path);
  if (found == bars.ByDatabase.end()) {
    ButtonBar bar;
    std::optional<ButtonBar> held;
    if (LoadButtonBar(DatabaseBarPath(db.Path), &bar)) held = std::move(bar);
    found = bars.ByDatabase.emplace(db.Path, std::move(held)).first;
  }
  return found->second ? &*found->second : nullptr;
}

bool SaveGlobalButtonBar() {
  Bars& bars = State();
  return !bars.Global || SaveButtonBar(&*bars.Global);
}

bool CloseDatabaseButtonBar(std::string_view tex_path) {
  Bars& bars = State();
  const auto found = bars.ByDatabase.find(std::string(tex_path));
  if (found == bars.ByDatabase.end()) return true;
  const bool saved = !found->second || SaveButtonBar(&*found->second);
  // The entry is dropped even when saving failed; the result only reports the failure.
  bars.ByDatabase.erase(found);
  return saved;
}

void ResetButtonBars() {
  Bars& bars = State();
  bars.GlobalRead = false;
  bars.Global.reset();
  bars.ByDatabase.clear();
}

void SetModifyButtonDialog(ModifyButtonDialog dialog) { State().Dialog = dialog; }
void SetPickButtonSlot(PickButtonSlot pick) { State().Pick = pick; }

ModifyButtonDialog InstalledModifyButtonDialog() { return State().Dialog; }
PickButtonSlot InstalledPickButtonSlot() { return State().Pick; }

void ApplyButtonEdit(ButtonBar* bar, std::size_t slot, const BarButton& edited, bool remove) {
  if (slot >= kBarSlots) return;
  if (remove) {
    bar->Slots[slot] = {};
    bar->Modified = true;
    return;
  }
  // An edit with no commands changes nothing; commands longer than kMaxButtonCommands are cut.
  if (edited.Commands.empty()) return;
  BarButton button = edited;
  button.Present = true;
  if (button.Commands.size() > kMaxButtonCommands) button.Commands.resize(kMaxButtonCommands);
  bar->Slots[slot] = std::move(button);
  bar->Modified = true;
}

}  // namespace commands
