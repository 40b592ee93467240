/*
 * Carries out the run-time flag commands. SetFlag, ClearFlag and ToggleFlag each pass their
 * operation to ApplyFlag, which finds the group's row in kFlagGroups and changes that flags word
 * of Settings() in place through the row's member pointer. A change to the View word is then
 * reported through the hook set by SetViewFlagsHook.
 */
#include "app/flag_commands.h"

#include "app/option_keys.h"
#include "platform/profile.h"

namespace app {
namespace {

ViewFlagsHook g_view_hook = nullptr;

enum class FlagOp { kSet, kClear, kToggle };

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool ApplyFlag(FlagOp op, std::string_view group, std::string_view mask_text) {
  group = TrimBlanks(group);
  for (const FlagGroupRow& row : kFlagGroups) {
    if (!platform::EqualAsciiNoCase(row.Name, group)) continue;
    // Only the group is trimmed here; ParseUnsignedSetting skips the mask's own leading blanks and
    // stops at its first non-digit, so a mask with no digits is 0: the word stays as it was, yet
    // the call still gives true.
    const std::uint32_t mask = ParseUnsignedSetting(mask_text);
    std::uint32_t& word = Settings().*row.Word;
    switch (op) {
      case FlagOp::kSet:
        word |= mask;
        break;
      case FlagOp::kClear:
        word &= ~mask;
        break;
      case FlagOp::kToggle:
        word ^= mask;
        break;
    }
    // The hook gets the word after the change: ToggleFlag("view", "0x1000") on 0x1001 passes
    // 0x0001.
    if (row.Word == &SettingsData::ViewFlags && g_view_hook != nullptr) g_view_hook(word);
    return true;
  }
  return false;
}

}  // namespace

bool SetFlag(std::string_view group, std::string_view mask) {
  return ApplyFlag(FlagOp::kSet, group, mask);
}

bool ClearFlag(std::string_view group, std::string_view mask) {
  return ApplyFlag(FlagOp::kClear, group, mask);
}

bool ToggleFlag(std::string_view group, std::string_view mask) {
  return ApplyFlag(FlagOp::kToggle, group, mask);
}

void SetViewFlagsHook(ViewFlagsHook hook) { g_view_hook = hook; }

}  // namespace app
