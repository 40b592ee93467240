// The disk-full question shared by the term file and the occurrence file.
#pragma once

namespace search {

// Asks with message 329 whether to retry a write that found the disk full; true on Retry.
// Cancel is the default button, so that a session with nobody to answer gives up instead of
// retrying for ever.
[[nodiscard]] bool AskRetryDiskFull();

}  // namespace search
