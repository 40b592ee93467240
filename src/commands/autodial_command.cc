// Autodial's arguments: the number, the port character, the DialFlags word, the dial type
// character and one more character (all optional). With a number the parameters are set from the
// arguments that are given and the number is dialled; without one the Autodial dialog asks,
// preset with the line of the current field that holds the caret.
#include "commands/autodial_command.h"

#include <cctype>

#include "app/settings.h"
#include "app/show_message.h"
#include "commands/argument_reader.h"
#include "commands/dispatcher.h"
#include "commands/shell_state.h"
#include "platform/process.h"

namespace commands {
namespace {

AutodialDialog& DialogSlot() {
  static AutodialDialog dialog = nullptr;
  return dialog;
}

// The current line of the current field, trimmed, as Run takes it.
std::string CurrentLine() {
  if (Hooks().CurrentFieldLine == nullptr) return {};
  std::string line = Hooks().CurrentFieldLine();
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  std::size_t start = 0;
  while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start]))) ++start;
  return line.substr(start);
}

// Appends the dialled characters of `text` to *out; *seen_digit tells whether a "+" may still
// stand for an international number.
void AppendDialled(std::string_view text, std::string* out, bool* seen_digit) {
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      out->push_back(c);
      *seen_digit = true;
    } else if (c == ',' || c == '*') {
      out->push_back(c);
    } else if (c == '#') {
      out->append("%23");
    } else if (c == '@') {
      out->append(",,,");
    } else if (c == '+' && !*seen_digit && out->empty()) {
      out->push_back(c);
    }
  }
}

void SetParameters() {
  app::SettingsData& settings = app::Settings();
  if (!Argument(2).empty()) settings.ModemPort = Argument(2).front();
  if (!Argument(3).empty())
    settings.DialFlags = static_cast<std::uint32_t>(IntegerArgument(Argument(3)));
  if (!Argument(4).empty()) settings.DialType = Argument(4).front();
}

}  // namespace

std::string TelLink(std::string_view number, std::string_view prefix, std::uint32_t flags) {
  std::string dialled;
  bool seen_digit = false;
  if ((flags & kDialWithPrefix) != 0) AppendDialled(prefix, &dialled, &seen_digit);
  AppendDialled(number, &dialled, &seen_digit);
  if (!seen_digit) return {};
  return "tel:" + dialled;
}

void SetAutodialDialog(AutodialDialog dialog) { DialogSlot() = dialog; }

namespace handlers {

CommandResult Autodial() {
  std::string number;
  if (HasArgument(1) && !Argument(1).empty()) {
    number = std::string(Argument(1));
    SetParameters();
  } else {
    number = CurrentLine();
    if (DialogSlot() == nullptr || !DialogSlot()(&number)) return CommandResult::kDone;
  }
  const app::SettingsData& settings = app::Settings();
  const std::string link = TelLink(number, settings.DialPrefix, settings.DialFlags);
  // Nothing that can be dialled: nothing happens, as for a command without its argument.
  if (link.empty()) return CommandResult::kDone;
  if (!platform::OpenLink(link)) {
    app::ShowMessage(app::kButtonOk, kMsgUnableToAutodial, {kDialHandler});
    return CommandResult::kFailed;
  }
  return CommandResult::kDone;
}

}  // namespace handlers
}  // namespace commands
