// The progress window of long operations (an import): the progress text and a Cancel button.
// The work runs on the one user-interface thread, so each report lets waiting events through;
// cancelling stops the work between records and keeps what was done.
#pragma once

#include <string_view>

namespace desktop {

// The definitions::ImportProgressHook of the desktop: shows `text` (code page bytes) in the
// progress window, opening it on the first report; false once the user pressed Cancel.
bool ReportProgress(std::string_view text);
// Closes the progress window when one is open (the operation ended).
void EndProgress();

}  // namespace desktop
