// FileOptions. Its one argument is the FileFlags option bits (kFileOptionBits); the other bits of
// the word (the open dialog's Read Only box) are kept.
#include "commands/options_commands.h"

#include "app/settings.h"
#include "commands/argument_reader.h"
#include "commands/dispatcher.h"

namespace commands {
namespace {

struct OptionsSlots {
  OptionsDialog File = nullptr;
  OptionsDialog HitList = nullptr;
};
OptionsSlots& Slots() {
  static OptionsSlots slots;
  return slots;
}

}  // namespace

void SetFileOptionsDialog(OptionsDialog dialog) { Slots().File = dialog; }
void SetHitListOptionsDialog(OptionsDialog dialog) { Slots().HitList = dialog; }

bool AskHitListOptions(std::uint32_t* flags) {
  return Slots().HitList != nullptr && Slots().HitList(flags);
}

namespace handlers {

CommandResult FileOptions() {
  std::uint32_t& word = app::Settings().FileFlags;
  if (HasArgument(1) && !Argument(1).empty()) {
    const auto bits = static_cast<std::uint32_t>(IntegerArgument(Argument(1)));
    word = (word & ~kFileOptionBits) | (bits & kFileOptionBits);
    return CommandResult::kDone;
  }
  std::uint32_t asked = word;
  if (Slots().File == nullptr || !Slots().File(&asked)) return CommandResult::kDone;
  word = (word & ~kFileOptionBits) | (asked & kFileOptionBits);
  // A failed write has been logged; the options hold for this run either way.
  (void)app::WriteSettings();
  return CommandResult::kDone;
}

}  // namespace handlers
}  // namespace commands
