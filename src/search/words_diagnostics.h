// Diagnostic codes of word breaking and term sets: internal conditions with no message of their
// own, written to the activity log as "Extended Message %04u.". Never renumber them.
#pragma once

namespace search {

inline constexpr unsigned kDiagRecordTermRefused = 2101;  // a record's term set is full
inline constexpr unsigned kDiagStopwordRefused = 2102;    // the stopword set is full

}  // namespace search
