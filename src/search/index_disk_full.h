// The disk-full question shared by the term file and the occurrence file.
#pragma once

namespace search {

// Asks with message 329 whether to retry a write that found the disk full; true on Retry.
// Cancel is the default button, so that a session with nobody to answer gives up instead of
// retrying for ever.
[[nodiscard]] bool AskRetryDiskFull();

// Whether the calling thread may ask: a thread with nobody to answer (a merge beside an import)
// gives up at once, without a message. True until set otherwise.
void SetDiskFullQuestions(bool ask);

}  // namespace search
