// The Find and Replace dialogs of EditFind and EditReplace: the text (and the replacement), and
// the EditFindFlags options as check boxes. The search itself is the core's.
#pragma once

#include <cstdint>
#include <string>

namespace desktop {

// Shows the dialog preset with *what and *flags; on OK stores the answers (code page text) and
// returns true, false when cancelled.
bool AskFind(bool replace, std::string* what, std::string* with, std::uint32_t* flags);

}  // namespace desktop
