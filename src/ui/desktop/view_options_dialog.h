// The View Options dialog: a check box for each ViewFlags bit of commands::kViewOptionBits.
#pragma once

#include <cstdint>

namespace desktop {

// The shell's EditViewOptions hook: shows the dialog preset with *flags; false when cancelled.
// Each box is named "viewOption" and its bit in hexadecimal ("viewOption1000").
bool EditViewOptions(std::uint32_t* flags);

}  // namespace desktop
