// The Autodial dialog: the number to dial, preset with the line of the current field that holds
// the caret. The core's Autodial hook.
#pragma once

#include <string>

namespace desktop {

[[nodiscard]] bool AskAutodialNumber(std::string* number);

}  // namespace desktop
