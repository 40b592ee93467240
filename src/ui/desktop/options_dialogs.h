// The options dialogs of searching (SearchOptions), hit lists (HitListOptions) and files
// (FileOptions): check boxes and choices over the bits of one settings flags word. Each changes
// only its own bits of *flags; false when cancelled. They are the core's options dialog hooks.
#pragma once

#include <cstdint>

namespace desktop {

[[nodiscard]] bool AskSearchOptions(std::uint32_t* flags);
[[nodiscard]] bool AskHitListOptions(std::uint32_t* flags);
[[nodiscard]] bool AskFileOptions(std::uint32_t* flags);

}  // namespace desktop
